"""The reference values of the special functions' tests, from mpmath: the laws' tails, their
quantiles' roots and the constants the tests pin, each as the tests' comments say it was made.

Used by pinned_rows.py (which recomputes the rows the tests pin) and score.py (which scores a
build). All arguments are exact: a double given to a test is the mpf of that double.
"""
import mpmath as mp

DBL_MIN = mp.mpf(2) ** -1022
DBL_MAX = mp.mpf(2) ** 1024 * (1 - mp.mpf(2) ** -53)


# ---- Numbers -----------------------------------------------------------------------------------

def literal(text):
    """The exact value of a C++ floating literal: a double's for a double, the decimal itself for a
    long double (suffix L), whose rows are written to more digits than a double holds."""
    t = text.strip()
    if t.endswith(('L', 'l')):
        return mp.mpf(t[:-1])
    if t.lower().lstrip('-+').startswith('0x'):
        return mp.mpf(float.fromhex(t))
    return mp.mpf(float(t))


def nearest_double(v):
    """The double nearest v (ties to even), subnormals included; inf beyond the largest double."""
    v = mp.mpf(v)
    if v == 0:
        return 0.0
    sign = -1.0 if v < 0 else 1.0
    a = abs(v)
    if a < DBL_MIN:
        n = int(mp.nint(a * mp.mpf(2) ** 1074))
        return sign * n * 2.0 ** -1074
    m, e = mp.frexp(a)  # a = m 2^e, m in [1/2, 1)
    n = int(mp.nint(m * mp.mpf(2) ** 53))
    if e - 53 + n.bit_length() > 1024:
        return sign * float('inf')
    return sign * float(mp.ldexp(n, e - 53))


def significant_digits(text):
    """The number of significant digits a decimal literal is written with."""
    t = text.strip().rstrip('Ll').lower().lstrip('+-')
    mantissa = t.split('e')[0].replace('.', '').lstrip('0')
    return max(len(mantissa), 1)


def agrees(text, value):
    """Whether the literal TEXT is VALUE as the tests write it: the double nearest it for a
    hexadecimal literal; a decimal one rounded to the literal's own significant digits, or, for
    one of at most 17 digits, naming the double nearest it (the shortest decimal of that double)."""
    t = text.strip()
    if t.lower().lstrip('-+').startswith('0x'):
        return float.fromhex(t) == nearest_double(value)
    k = significant_digits(t)
    if mp.mpf(t.rstrip('Ll')) == mp.mpf(mp.nstr(value, k)):
        return True
    if t.endswith(('L', 'l')):
        return False
    # The double nearest the value, as its shortest decimal or written out to k digits.
    near = nearest_double(value)
    return float(t) == near and (k <= 17 or mp.mpf(t) == mp.mpf(mp.nstr(mp.mpf(near), k)))


# ---- Tails -------------------------------------------------------------------------------------

def _beta_fraction(a, b, x, eps):
    """The continued fraction of I_x(a, b) (modified Lentz), times a; None if it does not settle."""
    tiny = mp.mpf(10) ** (-mp.mp.dps * 3)
    qab, qap, qam = a + b, a + 1, a - 1
    c, d = mp.mpf(1), 1 - qab * x / qap
    if abs(d) < tiny:
        d = tiny
    d = 1 / d
    h = d
    for m in range(1, 400000):
        m2 = 2 * m
        aa = m * (b - m) * x / ((qam + m2) * (a + m2))
        d = 1 + aa * d
        d = tiny if abs(d) < tiny else d
        c = 1 + aa / c
        c = tiny if abs(c) < tiny else c
        d = 1 / d
        h *= d * c
        aa = -(a + m) * (qab + m) * x / ((a + m2) * (qap + m2))
        d = 1 + aa * d
        d = tiny if abs(d) < tiny else d
        c = 1 + aa / c
        c = tiny if abs(c) < tiny else c
        d = 1 / d
        delta = d * c
        h *= delta
        if abs(delta - 1) < eps:
            return h
    return None


def _ln_beta(a, b):
    return mp.loggamma(a) + mp.loggamma(b) - mp.loggamma(a + b)


def beta_tails(a, b, x, y=None):
    """(I_x(a, b), 1 - I_x(a, b)), the smaller one by the continued fraction on the side where it
    converges quickly, the other its complement. Y: 1 - x where the caller has it exactly."""
    a, b, x = mp.mpf(a), mp.mpf(b), mp.mpf(x)
    y = 1 - x if y is None else mp.mpf(y)
    if x <= 0:
        return mp.mpf(0), mp.mpf(1)
    if y <= 0:
        return mp.mpf(1), mp.mpf(0)
    eps = mp.mpf(10) ** (-mp.mp.dps + 5)
    with mp.extraprec(64):
        if x * (a + b + 2) < a + 1:
            h = _beta_fraction(a, b, x, eps)
            if h is None:
                lower = mp.betainc(a, b, 0, x, regularized=True)
            else:
                lower = mp.exp(a * mp.log(x) + b * mp.log(y) - _ln_beta(a, b)) * h / a
            return +lower, +(1 - lower)
        h = _beta_fraction(b, a, y, eps)
        if h is None:
            upper = mp.betainc(b, a, 0, y, regularized=True)
        else:
            upper = mp.exp(b * mp.log(y) + a * mp.log(x) - _ln_beta(a, b)) * h / b
        return +(1 - upper), +upper


def _gamma_series(a, x, eps):
    """P(a, x) by its series x^a e^-x / Gamma(a + 1) sum_k x^k / ((a + 1) ... (a + k))."""
    term, total, k = mp.mpf(1), mp.mpf(1), 0
    while True:
        k += 1
        term *= x / (a + k)
        total += term
        if term < eps * total:
            return mp.exp(a * mp.log(x) - x - mp.loggamma(a + 1)) * total


def _gamma_fraction(a, x, eps):
    """Q(a, x) by Legendre's continued fraction (modified Lentz)."""
    tiny = mp.mpf(10) ** (-mp.mp.dps * 3)
    b = x + 1 - a
    c, d = 1 / tiny, 1 / b
    h = d
    for i in range(1, 10 ** 7):
        an = -i * (i - a)
        b += 2
        d = an * d + b
        d = tiny if abs(d) < tiny else d
        c = b + an / c
        c = tiny if abs(c) < tiny else c
        d = 1 / d
        delta = d * c
        h *= delta
        if abs(delta - 1) < eps:
            break
    return mp.exp(a * mp.log(x) - x - mp.loggamma(a)) * h


def gamma_tails(a, x):
    """(P(a, x), Q(a, x)), regularized, by mpmath's gammainc (its own series and fraction where
    that does not settle); beyond shape 500 below the mean P by its series
    x^a e^-x / Gamma(a + 1) 1F1(1; a + 1; x) and Q its complement."""
    a, x = mp.mpf(a), mp.mpf(x)
    if x <= 0:
        return mp.mpf(0), mp.mpf(1)
    eps = mp.mpf(10) ** (-mp.mp.dps - 5)
    with mp.extraprec(64):
        try:
            if a > 500 and x < a:
                p = mp.exp(a * mp.log(x) - x - mp.loggamma(a + 1)) * mp.hyp1f1(1, a + 1, x)
                return +p, +(1 - p)
            if x < a + 1:
                p = mp.gammainc(a, 0, x, regularized=True)
                return +p, +(1 - p)
            q = mp.gammainc(a, x, mp.inf, regularized=True)
            return +(1 - q), +q
        except mp.libmp.NoConvergence:
            if x < a + 1:
                p = _gamma_series(a, x, eps)
                return +p, +(1 - p)
            q = _gamma_fraction(a, x, eps)
            return +(1 - q), +q


def chi_tails(df, x):
    return gamma_tails(mp.mpf(df) / 2, mp.mpf(x) / 2)


def f_tails(n, m, f):
    """(P(F <= f), P(F > f)) through the beta variable n f / (m + n f), its complement exact."""
    n, m, f = mp.mpf(n), mp.mpf(m), mp.mpf(f)
    den = m + n * f
    return beta_tails(n / 2, m / 2, n * f / den, m / den)


def t_two_sided(df, t):
    """(P(|T| <= |t|), P(|T| > |t|))."""
    df, t = mp.mpf(df), mp.mpf(t)
    den = df + t * t
    inner, outer = beta_tails(mp.mpf(1) / 2, df / 2, t * t / den, df / den)
    return inner, outer


def t_tails(df, t):
    """(P(T <= t), P(T > t))."""
    inner, outer = t_two_sided(df, t)
    far = outer / 2
    near = 1 - far
    return (far, near) if t < 0 else (near, far)


def normal_tails(x):
    x = mp.mpf(x)
    with mp.extraprec(64):
        upper = mp.erfc(x / mp.sqrt(2)) / 2
        lower = mp.erfc(-x / mp.sqrt(2)) / 2
    return +lower, +upper


def kolmogorov_tail(x):
    """Q(x) = 2 sum_k>=1 (-1)^(k-1) e^(-2 k^2 x^2); below 1 from Jacobi's form of 1 - Q."""
    x = mp.mpf(x)
    with mp.extraprec(64):
        if x < 1:
            s = mp.nsum(lambda k: mp.exp(-(2 * k - 1) ** 2 * mp.pi ** 2 / (8 * x * x)), [1, mp.inf])
            return +(1 - mp.sqrt(2 * mp.pi) / x * s)
        return +(2 * mp.nsum(lambda k: (-1) ** (k - 1) * mp.exp(-2 * k * k * x * x), [1, mp.inf]))


def tail(kind, tail_upper, x, a=None, b=None):
    """One tail of a law: kind 'beta' (shapes a, b), 'f' (degrees of freedom a, b), 'chi' (a),
    'gamma' (shape a), 't' (a; one-sided), 't2' (a; Lower P(|T| <= |t|), Upper P(|T| > |t|)),
    'normal'."""
    if kind == 'beta':
        pair = beta_tails(a, b, x)
    elif kind == 'f':
        pair = f_tails(a, b, x)
    elif kind == 'chi':
        pair = chi_tails(a, x)
    elif kind == 'gamma':
        pair = gamma_tails(a, x)
    elif kind == 't':
        pair = t_tails(a, x)
    elif kind == 't2':
        pair = t_two_sided(a, x)
    elif kind == 'normal':
        pair = normal_tails(x)
    else:
        raise ValueError(kind)
    return pair[1] if tail_upper else pair[0]


# ---- Roots -------------------------------------------------------------------------------------

def solve(f, p, lo, hi, rising):
    """u in (lo, hi) with f(u) = p, f monotone (rising or falling) and positive: bisection on
    ln f - ln p, then the Illinois steps of regula falsi until u settles to the working
    precision."""
    lnp = mp.log(p)

    def g(u):
        v = f(u)
        if v <= 0:
            return -mp.mpf(10) ** 6 if rising else mp.mpf(10) ** 6
        return mp.log(v) - lnp

    glo, ghi = g(lo), g(hi)
    if glo * ghi > 0:
        return None
    for _ in range(60):
        mid = (lo + hi) / 2
        gm = g(mid)
        if gm == 0:
            return mid
        if (gm < 0) == (glo < 0):
            lo, glo = mid, gm
        else:
            hi, ghi = mid, gm
    side = 0
    tol = mp.mpf(10) ** (-mp.mp.dps + 8)
    for _ in range(200):
        u = (lo * ghi - hi * glo) / (ghi - glo)
        gu = g(u)
        if gu == 0 or abs(hi - lo) <= tol * max(abs(u), 1):
            return u
        if (gu < 0) == (glo < 0):
            lo, glo = u, gu
            if side == -1:
                ghi /= 2
            side = -1
        else:
            hi, ghi = u, gu
            if side == 1:
                glo /= 2
            side = 1
    return (lo + hi) / 2


def quantile(kind, tail_upper, p, a=None, b=None):
    """The root of tail(kind, tail_upper, q, a, b) = p, the smaller tail solved (p above 1/2 as
    1 - p of the other tail, the tail of an exact double p). None where there is none."""
    p = mp.mpf(p)
    if p > mp.mpf(1) / 2 and kind not in ('t2',):
        p, tail_upper = 1 - p, not tail_upper
    if kind in ('beta', 'f'):
        # On the logit of the beta variable: x = 1 / (1 + e^-u).
        def at(u):
            x = 1 / (1 + mp.exp(-u))
            y = 1 / (1 + mp.exp(u))
            if kind == 'beta':
                pair = beta_tails(a, b, x, y)
            else:
                pair = beta_tails(mp.mpf(a) / 2, mp.mpf(b) / 2, x, y)
            return pair[1] if tail_upper else pair[0]
        u = solve(at, p, mp.mpf(-2000), mp.mpf(2000), not tail_upper)
        if u is None:
            return None
        if kind == 'beta':
            return 1 / (1 + mp.exp(-u))
        return mp.mpf(b) / mp.mpf(a) * mp.exp(u)  # F = (m / n) x / (1 - x)
    if kind in ('chi', 'gamma'):
        shape = mp.mpf(a) / 2 if kind == 'chi' else mp.mpf(a)
        scale = 2 if kind == 'chi' else 1

        def at(u):
            pair = gamma_tails(shape, mp.exp(u))
            return pair[1] if tail_upper else pair[0]
        u = solve(at, p, mp.mpf(-3000), mp.mpf(60), not tail_upper)
        return None if u is None else scale * mp.exp(u)
    if kind == 't':
        # On asinh(t).
        def at(u):
            return tail('t', tail_upper, mp.sinh(u), a)
        u = solve(at, p, mp.mpf(-1500), mp.mpf(1500), not tail_upper)
        return None if u is None else mp.sinh(u)
    if kind == 't2':
        # |t| with P(|T| > |t|) = p (Upper) or P(|T| <= |t|) = p (Lower), on ln |t|.
        def at(u):
            return tail('t2', tail_upper, mp.exp(u), a)
        u = solve(at, p, mp.mpf(-1500), mp.mpf(1500), not tail_upper)
        return None if u is None else mp.exp(u)
    if kind == 'normal':
        def at(u):
            return tail('normal', tail_upper, u, None)
        return solve(at, p, mp.mpf(-40), mp.mpf(40), not tail_upper)
    raise ValueError(kind)
