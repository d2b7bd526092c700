#!/usr/bin/env python3
"""Prints scipy's largest relative errors on the reference points of the
double-precision incomplete beta and Student t tests
(tests/special/data/beta_f64.inc, inverse_beta_f64.inc, t_cdf_f64.inc,
t_quantile_f64.inc, by mpmath), region by region as
tests/special/beta_f64_test.cpp measures the library's own
(`VRAX_PRINT_ACCURACY=1 build/native/bin/vrax_special_tests
--gtest_filter='BetaF64.*'` prints those): scipy.special's betainc (the
complement as betainc(b, a, 1 - x)), betaincinv, stdtr and stdtrit.  A
comparison for the notes, not a test.

Usage: python3 tools/compare_beta_f64_scipy.py
"""
import math
import os
import re
import sys

try:
    import numpy as np
    import scipy
    from scipy import special
except ImportError:  # pragma: no cover
    sys.exit("scipy is needed: install python3-scipy (Debian)")

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DATA = os.path.join(ROOT, "tests", "special", "data")


def rows(name):
    """The rows of a data file: the region, then the numbers."""
    out = []
    with open(os.path.join(DATA, name)) as f:
        for line in f:
            line = re.sub(r"/\*.*?\*/", "", line).strip()  # the true value of a 0.0 below the doubles
            if not line.startswith("{"):
                continue
            region, rest = line[1:].split('", ', 1)
            out.append([region.strip('"')] + [float(v) for v in rest.rstrip("},").split(",")])
    return out


def relative(got, exact):
    if exact == 0.0:
        return 0.0 if got == 0.0 else math.inf
    if not math.isfinite(got):
        return math.inf
    return abs(got - exact) / abs(exact)


class Worst:
    def __init__(self, table):
        self.table, self.regions = table, {}

    def add(self, region, e, where):
        count, worst, at = self.regions.get(region, (0, 0.0, ""))
        if not e <= worst:
            worst, at = e, where
        self.regions[region] = (count + 1, worst, at)

    def show(self):
        for region, (count, worst, at) in sorted(self.regions.items()):
            print("%-16s %-28s %4d cases  max rel %.2e  at %s" % (self.table, region, count, worst, at))


def main():
    print("scipy %s" % scipy.__version__)
    with np.errstate(all="ignore"):
        # scipy 1.10 has no complement of its own: betainc(b, a, 1 - x), with
        # 1 - x rounded, is the nearest a user of it has.
        w, wc = Worst("incomplete beta"), Worst("complement")
        for region, a, b, x, v, c in rows("beta_f64.inc"):
            if v >= 1e-300:
                w.add(region, relative(float(special.betainc(a, b, x)), v), "%r, %r, %r" % (a, b, x))
            if c >= 1e-300:
                wc.add(region, relative(float(special.betainc(b, a, 1.0 - x)), c), "%r, %r, %r" % (a, b, x))
        w.show()
        wc.show()
        # In units of the inverse's condition max(1, |d ln x / d ln p|), as
        # the test measures the library's: p y B(a, b) / (x^a y^b).
        w = Worst("inverse beta")
        for region, a, b, p, lower, x in rows("inverse_beta_f64.inc"):
            got = special.betaincinv(a, b, p) if lower else 1.0 - special.betaincinv(b, a, p)
            y = 1.0 - x
            ln_beta = math.lgamma(a) + math.lgamma(b) - math.lgamma(a + b)
            condition = math.exp(math.log(p) + math.log(y) + ln_beta - a * math.log(x) - b * math.log1p(-x))
            w.add(region, relative(float(got), x) / max(1.0, condition),
                  "%r, %r, %r%s" % (a, b, p, "" if lower else " (upper)"))
        w.show()
        w = Worst("t distribution")
        for region, df, t, p in rows("t_cdf_f64.inc"):
            w.add(region, relative(float(special.stdtr(df, t)), p), "%r, %r" % (df, t))
        w.show()
        w = Worst("t quantile")
        for region, df, p, t in rows("t_quantile_f64.inc"):
            w.add(region, relative(float(special.stdtrit(df, p)), t), "%r, %r" % (df, p))
        w.show()


if __name__ == "__main__":
    main()
