#!/usr/bin/env python3
"""Writes special/qxNormalQuantileTable.h: the segments of the standard normal quantile.

Each segment holds z, the upper quantile (1 - Phi(z) = Q), as a polynomial of degree 11 in
t = v - c, v the segment's variable and c its centre: Q itself from Q = 2^-11 to 1/2 (eight
segments a binade; the last one centred at 1/2, where z is 0), s = -ln Q below (eight a binade of
s, from 4 to 1024). The polynomial interpolates z at the Chebyshev points of the segment, z found
by Newton's method on ln(erfc(z / sqrt 2) / 2) = -s at 60 digits; its value and first
coefficient are kept as two doubles each (the coefficient's first of 26 bits), the rest rounded
to doubles.

Usage: python3 tools/normal_quantile_table.py > special/qxNormalQuantileTable.h  (needs mpmath)
"""
from mpmath import mp, mpf, erfc, exp, log, sqrt, pi, cos, matrix, lu_solve

mp.dps = 60
DEGREE = 11
PER_BINADE = 8


def upper_root(s):
    """z with ln(1 - Phi(z)) = -s."""
    x = sqrt(2 * s) if s > 1 else mpf(0)
    for _ in range(300):
        q = erfc(x / sqrt(2)) / 2
        dx = (log(q) + s) / (-exp(-x * x / 2) / sqrt(2 * pi) / q)
        x -= dx
        if abs(dx) <= mpf(10) ** -55 * max(abs(x), mpf(10) ** -30):
            return x
    raise RuntimeError("no root at s = %s" % s)


def fit(f, a, b, c, degree):
    """Monomial coefficients in t = v - c of f's interpolant at the Chebyshev points of [a, b]."""
    h = (b - a) / 2
    m = (a + b) / 2
    nodes = [m + h * cos(pi * (2 * k + 1) / (2 * (degree + 1))) for k in range(degree + 1)]
    A = matrix(degree + 1, degree + 1)
    for i, v in enumerate(nodes):
        for j in range(degree + 1):
            A[i, j] = ((v - c) / h) ** j
    co = lu_solve(A, matrix([f(v) for v in nodes]))
    return [co[j] / h ** j for j in range(degree + 1)]


def pair(x):
    hi = float(x)
    return hi, float(x - mpf(hi))


def short_pair(x, bits):
    """x as Hi of at most `bits` significant bits and Lo the rest rounded."""
    if x == 0:
        return 0.0, 0.0
    e = mp.floor(mp.log(abs(x), 2))
    hi = float(mp.nint(x * mpf(2) ** (bits - 1 - e)) * mpf(2) ** (e - bits + 1))
    return hi, float(x - mpf(hi))


def segment(centre, coefficients):
    zhi, zlo = pair(coefficients[0])
    # A1Hi of 26 bits: its products by the halves of t's split are exact.
    a1hi, a1lo = short_pair(coefficients[1], 26)
    def text(values):
        return ", ".join(v.hex() if v != 0 else "0.0" for v in values)

    rest = [float(a) for a in coefficients[2:]]
    return "    {" + text([centre, zhi, zlo, a1hi, a1lo]) + ", {" + text(rest) + "}},"


def z_of_q(q):
    return upper_root(-log(q))


def main():
    near, far = [], []
    # Q in [2^-11, 1/2): binades 2^-(k + 1) to 2^-k, k = 1..10; the last segment below 1/2 centred
    # at 1/2, where z is 0 (z = t g(t) there, so that its value at 1/2 is exactly 0).
    for k in range(1, 11):
        lo = mpf(2) ** -(k + 1)
        w = lo / PER_BINADE
        for j in range(PER_BINADE):
            a = lo + j * w
            if k == 1 and j == PER_BINADE - 1:
                c = mpf(1) / 2
                coefficients = [mpf(0)] + fit(lambda v: z_of_q(v) / (v - c), a, a + w, c, DEGREE - 1)
            else:
                c = a + w / 2
                coefficients = fit(z_of_q, a, a + w, c, DEGREE)
            near.append(segment(float(c), coefficients))
    # s = -ln Q in [4, 1024): binades 2^m to 2^(m + 1), m = 2..9.
    for m in range(2, 10):
        lo = mpf(2) ** m
        w = lo / PER_BINADE
        for j in range(PER_BINADE):
            a = lo + j * w
            c = a + w / 2
            far.append(segment(float(c), fit(upper_root, a, a + w, c, DEGREE)))
    print("// Written by tools/normal_quantile_table.py: do not edit.")
    print("#pragma once\n")
    print("// One segment: z = (ZHi + ZLo) + (A1Hi + A1Lo) t + A[0] t^2 + ... + A[%d] t^%d." % (DEGREE - 2, DEGREE))
    print("struct TNormalSegment {")
    print("  double Centre, ZHi, ZLo, A1Hi, A1Lo;")
    print("  double A[%d];" % (DEGREE - 1))
    print("};\n")
    for name, rows, what in (
        ("NearSegments", near, "Q in [2^-11, 1/2), by t = Q - c"),
        ("FarSegments", far, "s = -ln Q in [4, 1024), by t = s - c"),
    ):
        print("// %s." % what)
        print("// clang-format off")
        print("inline constexpr TNormalSegment %s[%d] = {" % (name, len(rows)))
        print("\n".join(rows))
        print("};")
        print("// clang-format on\n")


if __name__ == "__main__":
    main()
