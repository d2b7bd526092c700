#!/usr/bin/env python3
"""Prints scipy's largest relative errors on the reference points of the
double-precision gamma-family tests (tests/special/data/*_f64.inc, mpmath),
region by region as tests/special/gamma_f64_test.cpp measures the library's
own (`VRAX_PRINT_ACCURACY=1 build/native/bin/vrax_special_tests
--gtest_filter='GammaF64Accuracy.*'` prints those): scipy.special's gammaln,
gammainc / gammaincc, gammaincinv / gammainccinv and scipy.stats.chi2's ppf
and isf.  A comparison for the notes, not a test.

Usage: python3 tools/compare_gamma_f64_scipy.py
"""
import math
import os
import sys

try:
    import numpy as np
    import scipy
    from scipy import special, stats
except ImportError:  # pragma: no cover
    sys.exit("scipy is needed: install python3-scipy (Debian)")

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DATA = os.path.join(ROOT, 'tests', 'special', 'data')


def rows(name):
    out = []
    with open(os.path.join(DATA, name)) as f:
        for line in f:
            line = line.strip()
            if not line.startswith('{'):
                continue
            fields = line.strip('{},').split(',')
            out.append([math.inf if v.strip() == 'kInf' else float.fromhex(v.strip()) for v in fields])
    return out


def error(got, hi, lo):
    if hi == 0.0 or math.isinf(hi):
        return 0.0 if got == hi else math.inf
    if not math.isfinite(got):
        return math.inf
    return abs((got - hi) - lo) / abs(hi)


class Table:
    def __init__(self, names):
        self.names = names
        self.worst = [0.0] * len(names)
        self.where = [''] * len(names)
        self.count = [0] * len(names)

    def add(self, r, e, where):
        self.count[r] += 1
        if not e <= self.worst[r]:
            self.worst[r], self.where[r] = e, where

    def show(self):
        for n, w, c, where in zip(self.names, self.worst, self.count, self.where):
            print('%-52s %5d cases %10.3g  %s' % (n, c, w, where))


def main():
    print('scipy %s, numpy %s' % (scipy.__version__, np.__version__))
    t = Table(['lngamma: 0 < x < 0.75', 'lngamma: 0.75 <= x < 2.5', 'lngamma: 2.5 <= x < 10', 'lngamma: 10 <= x'])
    for x, hi, lo in rows('log_gamma_f64.inc'):
        if x <= 0:
            continue
        r = 0 if x < 0.75 else 1 if x < 2.5 else 2 if x < 10 else 3
        t.add(r, error(float(special.gammaln(x)), hi, lo), 'x = %r' % x)
    t.show()

    t = Table(['P, Q: a < 1, x < 3/4', 'P, Q: a < 20', 'P, Q: 20 <= a <= 1e5, |x - a| <= 4 sqrt(a)',
               'P, Q: 1e5 < a <= 1e10, |x - a| <= 30 sqrt(a)', 'P, Q: a >= 20 elsewhere',
               'P, Q: the smaller tail below 1e-100'])
    for a, x, phi, plo, qhi, qlo in rows('incomplete_gamma_f64.inc'):
        if min(phi, qhi) < 1e-100:
            r = 5
        elif a < 1 and x < 0.75:
            r = 0
        elif a < 20:
            r = 1
        elif a <= 1e5 and abs(x - a) <= 4 * math.sqrt(a):
            r = 2
        elif a > 1e5:
            r = 3
        else:
            r = 4
        where = '(a, x) = (%r, %r)' % (a, x)
        if phi >= 2.0 ** -1022:
            t.add(r, error(float(special.gammainc(a, x)), phi, plo), where + ': P')
        if qhi >= 2.0 ** -1022:
            t.add(r, error(float(special.gammaincc(a, x)), qhi, qlo), where + ': Q')
    t.show()

    t = Table(['P^-1, Q^-1: a < 1 (error times a)', 'P^-1, Q^-1: 1 <= a'])
    for a, p, q, p_given, hi, lo in rows('inverse_gamma_f64.inc'):
        lower = p_given == 1.0
        got = float(special.gammaincinv(a, p) if lower else special.gammainccinv(a, q))
        e = error(got, hi, lo)
        t.add(0 if a < 1 else 1, e * a if a < 1 else e, '%s^-1(a = %r, %r)' % ('P' if lower else 'Q', a, p if lower else q))
    t.show()

    t = Table(['chi-square quantile: df <= 100', 'chi-square quantile: df > 100'])
    for df, tail, upper, hi, lo in rows('chi_square_quantile_f64.inc'):
        got = float(stats.chi2.isf(tail, df) if upper == 1.0 else stats.chi2.ppf(tail, df))
        t.add(0 if df <= 100 else 1, error(got, hi, lo),
              '%s quantile(%r, df = %r)' % ('upper' if upper == 1.0 else 'lower', tail, df))
    t.show()


if __name__ == '__main__':
    main()
