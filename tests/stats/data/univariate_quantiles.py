#!/usr/bin/env python3
"""Writes univariate_quantiles.txt: Student's t and chi-square quantiles at the
probabilities that 95 % confidence limits use, for the degrees of freedom of
the accuracy tests, to 20 digits with mpmath.  The probabilities are the
float values the library forms: P = 95 * 0.005 + 0.5 for t, and
a = (95 * -0.01 + 1) * 0.5, b = 1 - a for chi-square, each operation rounded
to float.  Run: python3 univariate_quantiles.py > univariate_quantiles.txt"""
import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools"))
from mpmath_setup import mpmath_at  # noqa: E402 (tools/ is on the path now)

mp = mpmath_at(40)
DEGREES = [1, 2, 3, 6, 15, 49, 199, 999, 4999, 32766]


def f32(x):
    return struct.unpack("<f", struct.pack("<f", x))[0]


P = f32(f32(f32(95.0) * f32(0.005)) + f32(0.5))
A = f32(f32(f32(f32(95.0) * f32(-0.01)) + f32(1.0)) * f32(0.5))
B = f32(f32(1.0) - A)


def bisect(cdf, p, lo, hi):
    p = mp.mpf(p)
    while cdf(hi) < p:
        hi *= 2
    for _ in range(200):
        mid = (lo + hi) / 2
        if cdf(mid) < p:
            lo = mid
        else:
            hi = mid
    return (lo + hi) / 2


def t_quantile(p, df):
    df = mp.mpf(df)
    cdf = lambda t: 1 - mp.betainc(df / 2, mp.mpf(1) / 2, 0, df / (df + t * t), regularized=True) / 2
    return bisect(cdf, p, mp.mpf(0), mp.mpf(16))


def chi_quantile(p, df):
    df = mp.mpf(df)
    cdf = lambda x: mp.gammainc(df / 2, 0, x / 2, regularized=True)
    return bisect(cdf, p, mp.mpf(0), df + 10 * mp.sqrt(df) + 10)


print("# df, t quantile at P, chi-square quantiles at b and at a (univariate_quantiles.py)")
print("# P = %.9g, a = %.9g, b = %.9g" % (P, A, B))
for df in DEGREES:
    print(df, mp.nstr(t_quantile(P, df), 20), mp.nstr(chi_quantile(B, df), 20),
          mp.nstr(chi_quantile(A, df), 20))
