#!/usr/bin/env python3
"""Scores a build of the special functions against mpmath: at a fixed sample of points for each
public probability and quantile (shapes and degrees of freedom from 0.05 to 1e5, the middle of
each law and its far tails), the distance of the build's double from the exact value in units of
the last place, and how often it is the correctly rounded double.

Run: python3 tests/special/reference/score.py BUILD/tests/special_grid [points-per-function]
(special_grid --eval evaluates the calls; mpmath gives the exact values at 40 digits).
"""
import math
import os
import random
import subprocess
import sys

import mpmath as mp

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import mpref as R  # noqa: E402


def log_uniform(rng, lo, hi):
    return math.exp(rng.uniform(math.log(lo), math.log(hi)))


def beta_point(rng, a, b):
    c = a + b
    mean, sd = a / c, math.sqrt(a * b / (c * c * (c + 1)))
    for _ in range(100):
        x = mean + rng.uniform(-12.0, 12.0) * sd if rng.random() < 0.7 else math.exp(-log_uniform(rng, 1e-3, 300))
        if 0.0 < x < 1.0:
            return x
    return mean


def points(n):
    """(call, reference) pairs: call the line special_grid --eval reads, reference a function
    giving the exact value."""
    rng = random.Random(20261218)
    out = []
    for _ in range(n):
        a, b = log_uniform(rng, 0.05, 1e5), log_uniform(rng, 0.05, 1e5)
        x = beta_point(rng, a, b)
        up = rng.random() < 0.5
        out.append(('BetaProb %r %r %r %d' % (x, a, b, up), lambda x=x, a=a, b=b, up=up: R.tail('beta', up, x, a, b)))
        n1, n2 = 2 * log_uniform(rng, 0.05, 1e5), 2 * log_uniform(rng, 0.05, 1e5)
        xb = beta_point(rng, n1 / 2, n2 / 2)
        f = n2 / n1 * (xb / (1 - xb))
        out.append(('FDistProb %r %r %r %d' % (f, n1, n2, up), lambda f=f, n1=n1, n2=n2, up=up: R.tail('f', up, f, n1, n2)))
        df = log_uniform(rng, 0.05, 1e6)
        t = rng.uniform(-12, 12) if rng.random() < 0.6 else (1 if rng.random() < 0.5 else -1) * log_uniform(rng, 1, 1e100)
        out.append(('TDistProb %r %r 1 %d' % (t, df, up), lambda t=t, df=df, up=up: R.tail('t', up, t, df)))
        dfc = log_uniform(rng, 0.05, 1e6)
        xc = dfc + rng.uniform(-20, 40) * math.sqrt(2 * dfc)
        if xc <= 0:
            xc = dfc * math.exp(-log_uniform(rng, 1e-3, 300))
        out.append(('ChiSqrProb %r %r %d' % (xc, dfc, up), lambda xc=xc, dfc=dfc, up=up: R.tail('chi', up, xc, dfc)))
        z = rng.uniform(-38, 38)
        out.append(('NormalProb %r %d' % (z, up), lambda z=z, up=up: R.tail('normal', up, z)))
        e = rng.uniform(-5, 26)
        out.append(('Erfc %r' % e, lambda e=e: mp.erfc(e)))
        k = rng.uniform(0.2, 27)
        out.append(('KolmogorovProb %r' % k, lambda k=k: R.kolmogorov_tail(k)))
    # The quantiles: fewer points, each root a search in mpmath.
    for _ in range(max(n // 5, 4)):
        p = log_uniform(rng, 1e-100, 0.5)
        up = rng.random() < 0.5
        a, b = log_uniform(rng, 0.1, 1e4), log_uniform(rng, 0.1, 1e4)
        out.append(('BetaQuantile %r %r %r %d' % (p, a, b, up), lambda p=p, a=a, b=b, up=up: R.quantile('beta', up, p, a, b)))
        n1, n2 = 2 * log_uniform(rng, 0.1, 1e4), 2 * log_uniform(rng, 0.1, 1e4)
        out.append(('FDistQuantile %r %r %r %d' % (p, n1, n2, up),
                    lambda p=p, n1=n1, n2=n2, up=up: R.quantile('f', up, p, n1, n2)))
        df = log_uniform(rng, 0.1, 1e5)
        out.append(('TDistQuantile %r %r %d 1' % (p, df, up), lambda p=p, df=df, up=up: R.quantile('t', up, p, df)))
        out.append(('ChiSqrQuantile %r %r %d' % (p, df, up), lambda p=p, df=df, up=up: R.quantile('chi', up, p, df)))
        out.append(('NormalQuantile %r %d' % (p, up), lambda p=p, up=up: R.quantile('normal', up, p)))
    return out


def ulps_off(ours, exact):
    """|ours - exact| in units of the last place of the double nearest exact."""
    near = R.nearest_double(exact)
    if math.isinf(near):
        return 0.0 if math.isinf(ours) or ours == -1e16 else float('inf')
    m = abs(near)
    spacing = 2.0 ** -1074 if m < 2.0 ** -1021 else math.ulp(m)
    return float(abs(mp.mpf(ours) - exact) / spacing)


def main():
    grid = sys.argv[1]
    n = int(sys.argv[2]) if len(sys.argv) > 2 else 500
    calls = points(n)
    proc = subprocess.run([grid, '--eval'], input='\n'.join(c for c, _ in calls) + '\n', capture_output=True,
                          text=True, check=True)
    lines = proc.stdout.split('\n')
    stats = {}
    with mp.workdps(40):
        for (call, exact_of), line in zip(calls, lines):
            name, value, status = line.split()
            ours = float(value)
            exact = exact_of()
            if exact is None:
                continue
            s = stats.setdefault(name, {'n': 0, 'max': 0.0, 'sum': 0.0, 'rounded': 0, 'one': 0, 'worst': ''})
            u = ulps_off(ours, exact)
            s['n'] += 1
            s['sum'] += min(u, 1e6)
            s['rounded'] += ours == R.nearest_double(exact)
            s['one'] += u <= 1.0
            if u > s['max']:
                s['max'], s['worst'] = u, call
    print('%-16s %6s %10s %10s %12s %10s' % ('function', 'points', 'max ulps', 'mean ulps', 'correctly', 'within 1'))
    for name, s in stats.items():
        print('%-16s %6d %10.3f %10.4f %11.1f%% %9.1f%%' % (name, s['n'], s['max'], s['sum'] / s['n'],
                                                         100.0 * s['rounded'] / s['n'], 100.0 * s['one'] / s['n']))
    for name, s in stats.items():
        if s['max'] > 1.0:
            print('worst %s: %s (%.3g ulps)' % (name, s['worst'], s['max']))


if __name__ == '__main__':
    main()
