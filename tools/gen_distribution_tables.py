#!/usr/bin/env python3
"""Reference values of the risk toolkit's distributions (vrax_dist_*) with
mpmath at 60 digits, for tests/risk/distributions_test.cpp.

Writes tests/risk/data/distributions.inc: rows {kind, {p0, p1, p2, p3},
function, argument, value} where function is 0 F(x), 1 1 - F(x), 2 the
quantile of a probability, 3 the quantile of an upper-tail probability.
The laws are the standardised ones (location 0, scale 1) of every
continuous kind and a few Poisson, binomial and geometric laws, whose
quantiles are exact integers (rows where the probability lies within
1e-15 of a step of F are left out).
Quantiles are found by bisection of the exact distribution function (in
ln x, on both half-lines for the laws of the whole line) to 1e-32 relative; rows whose quantile is
below DBL_MIN in magnitude, or infinite, are left out.  The arguments of
F and 1 - F are doubles next to the quantiles of the probabilities below.

Usage: python3 tools/gen_distribution_tables.py [--out DIR]   (DIR replaces the tree's root)
"""
import argparse
import os
import sys

from mpmath_setup import mpmath_at

mp = mpmath_at(60)
ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DBL_MIN = mp.ldexp(1, -1022)

# The kinds of include/vrax.h.
UNIFORM, TRIANGULAR, PERT, NORMAL, LOGNORMAL, EXPONENTIAL, GAMMA, BETA, WEIBULL, STUDENT_T = range(1, 11)
POISSON, BINOMIAL, GEOMETRIC = range(11, 14)


def beta_cdf(a, b, x):
    return mp.betainc(a, b, 0, x, regularized=True)


def beta_sf(a, b, x):
    return mp.betainc(a, b, x, 1, regularized=True)


def law_functions(kind, p):
    """(F, S, lower end, upper end, positive) of the law."""
    p = [mp.mpf(v) for v in p]
    if kind == UNIFORM:
        lo, hi = p[0], p[1]
        return (lambda x: (x - lo) / (hi - lo), lambda x: (hi - x) / (hi - lo), lo, hi, False)
    if kind == TRIANGULAR:
        a, c, b = p[0], p[1], p[2]
        f = lambda x: (x - a) ** 2 / ((b - a) * (c - a)) if x <= c else 1 - (b - x) ** 2 / ((b - a) * (b - c))
        s = lambda x: (b - x) ** 2 / ((b - a) * (b - c)) if x >= c else 1 - (x - a) ** 2 / ((b - a) * (c - a))
        return (f, s, a, b, False)
    if kind in (PERT, BETA):
        if kind == PERT:
            lo, mode, hi, lam = p
            sa, sb = 1 + lam * (mode - lo) / (hi - lo), 1 + lam * (hi - mode) / (hi - lo)
        else:
            sa, sb, lo, hi = p
        w = hi - lo
        return (lambda x: beta_cdf(sa, sb, (x - lo) / w), lambda x: beta_sf(sa, sb, (x - lo) / w), lo, hi, False)
    if kind == NORMAL:
        return (lambda x: mp.ncdf((x - p[0]) / p[1]), lambda x: mp.ncdf(-(x - p[0]) / p[1]), -mp.inf, mp.inf, False)
    if kind == LOGNORMAL:
        return (lambda x: mp.ncdf((mp.log(x) - p[0]) / p[1]), lambda x: mp.ncdf(-(mp.log(x) - p[0]) / p[1]),
                0, mp.inf, True)
    if kind == EXPONENTIAL:
        return (lambda x: -mp.expm1(-p[0] * x), lambda x: mp.exp(-p[0] * x), 0, mp.inf, True)
    if kind == GAMMA:
        a, th = p[0], p[1]
        return (lambda x: mp.gammainc(a, 0, x / th, regularized=True),
                lambda x: mp.gammainc(a, x / th, mp.inf, regularized=True), 0, mp.inf, True)
    if kind == WEIBULL:
        k, lam = p[0], p[1]
        return (lambda x: -mp.expm1(-(x / lam) ** k), lambda x: mp.exp(-(x / lam) ** k), 0, mp.inf, True)
    if kind == STUDENT_T:
        df = p[0]

        def lower(t):  # P(T <= t) for t <= 0
            return beta_cdf(df / 2, mp.mpf(1) / 2, df / (df + t * t)) / 2

        f = lambda x: lower(x) if x <= 0 else 1 - lower(-x)
        s = lambda x: lower(-x) if x >= 0 else 1 - lower(x)
        return (f, s, -mp.inf, mp.inf, False)
    raise ValueError(kind)


def bisect_log(g, target, increasing, top):
    """The x in (0, e^top] with g(x) = target, g monotone, by bisection in
    ln x to 1e-32 relative."""
    a, b = mp.mpf(-2000), mp.mpf(top)
    lt = mp.log(target)
    for _ in range(600):
        m = (a + b) / 2
        v = g(mp.exp(m))
        below = (v <= 0 or mp.log(v) < lt) if increasing else (v > 0 and mp.log(v) > lt)
        if below:
            a = m
        else:
            b = m
        if b - a <= mp.mpf(10) ** -32:
            break
    return mp.exp((a + b) / 2)


def quantile(f, s, lo, hi, upper, u):
    """The x with F(x) = u (upper false) or S(x) = u (upper true).  Laws on
    the whole line are symmetric about 0 here: F(-x) = S(x)."""
    if lo == -mp.inf:
        if (u < 0.5) != upper:
            return -bisect_log(s if not upper else f, u, upper, 800)
        return bisect_log(f if not upper else s, u, not upper, 800)
    top = 800 if hi == mp.inf else mp.log(hi)
    return bisect_log(s if upper else f, u, not upper, top)


PROBABILITIES = ["1e-300", "1e-200", "1e-100", "1e-50", "1e-20", "1e-10", "1e-5", "0.001", "0.05", "0.25",
                 "0.5", "0.75", "0.95", "0.999", "0.9999999"]

LAWS = [
    (UNIFORM, [0, 1, 0, 0]),
    (TRIANGULAR, [0, 0.3, 1, 0]),
    (PERT, [0, 0.3, 1, 4]),
    (NORMAL, [0, 1, 0, 0]),
    (LOGNORMAL, [0, 1, 0, 0]),
    (EXPONENTIAL, [1, 0, 0, 0]),
    (GAMMA, [0.5, 1, 0, 0]),
    (GAMMA, [2.5, 1, 0, 0]),
    (GAMMA, [100, 1, 0, 0]),
    (BETA, [2, 3, 0, 1]),
    (BETA, [0.5, 0.5, 0, 1]),
    (WEIBULL, [0.5, 1, 0, 0]),
    (WEIBULL, [2.5, 1, 0, 0]),
    (STUDENT_T, [1, 0, 1, 0]),
    (STUDENT_T, [3, 0, 1, 0]),
    (STUDENT_T, [30, 0, 1, 0]),
]


def rows_of(kind, p):
    f, s, lo, hi, positive = law_functions(kind, p)
    rows = []
    for text in PROBABILITIES + ["1 - 2^-53"]:
        u = mp.mpf(1) - mp.ldexp(1, -53) if text == "1 - 2^-53" else mp.mpf(float(text))
        ud = float(u)
        for function in (2, 3):
            if function == 3 and text == "1 - 2^-53":
                continue
            x = quantile(f, s, lo, hi, function == 3, u)
            if abs(x) < DBL_MIN or not mp.isfinite(x):
                continue
            rows.append((function, ud, x))
            xd = float(x)
            if xd == 0 or abs(xd) < 1e-300 or not (float(lo) <= xd <= float(hi)):
                continue
            rows.append((0, xd, f(mp.mpf(xd))))
            rows.append((1, xd, s(mp.mpf(xd))))
    return rows


DISCRETE_LAWS = [
    (POISSON, [3.5, 0, 0, 0]),
    (POISSON, [1000, 0, 0, 0]),
    (BINOMIAL, [20, 0.3, 0, 0]),
    (BINOMIAL, [2000, 0.01, 0, 0]),
    (GEOMETRIC, [0.2, 0, 0, 0]),
    (GEOMETRIC, [1e-6, 0, 0, 0]),
]


def discrete_functions(kind, p):
    """(F, S, least value, greatest value) of a law of integers at integers k."""
    if kind == POISSON:
        lam = mp.mpf(p[0])
        return (lambda k: mp.gammainc(k + 1, lam, mp.inf, regularized=True),
                lambda k: mp.gammainc(k + 1, 0, lam, regularized=True), 0, mp.inf)
    if kind == BINOMIAL:
        n, q = int(p[0]), mp.mpf(p[1])
        mass = [mp.binomial(n, j) * q ** j * (1 - q) ** (n - j) for j in range(n + 1)]
        f = lambda k: mp.fsum(mass[:int(k) + 1])
        s = lambda k: mp.fsum(mass[int(k) + 1:])
        return (f, s, 0, n)
    q = mp.mpf(p[0])
    return (lambda k: -mp.expm1(k * mp.log1p(-q)), lambda k: mp.exp(k * mp.log1p(-q)), 1, mp.inf)


def least_k(holds, start):
    """The least integer k >= start with holds(k), holds monotone."""
    hi, step = start, 1
    while not holds(hi):
        hi += step
        step *= 2
    lo = start - 1
    while hi - lo > 1:
        mid = (lo + hi) // 2
        if holds(mid):
            hi = mid
        else:
            lo = mid
    return hi


def discrete_rows(kind, p):
    """Quantiles of both tails where the probability lies farther than 1e-15
    (relative) from every step of F, and F and 1 - F at and below them."""
    f, s, least, most = discrete_functions(kind, p)
    rows = []
    for text in PROBABILITIES:
        u = mp.mpf(float(text))
        for function in (2, 3):
            if function == 2:
                k = least_k(lambda j: f(j) >= u, least)
                steps = [f(k), f(k - 1) if k > least else mp.mpf(0)]
            else:
                k = least_k(lambda j: s(j) <= u, least)
                steps = [s(k), s(k - 1) if k > least else mp.mpf(1)]
            if any(abs(v - u) <= mp.mpf(1e-15) * u for v in steps):
                continue
            rows.append((function, float(u), mp.mpf(k)))
            for j in (k - 1, k):
                if j >= least:
                    rows.append((0, float(j), f(j)))
                    rows.append((1, float(j), s(j)))
    return rows


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--out", default=ROOT, help="root of the tree to write into")
    args = parser.parse_args()
    path = os.path.join(args.out, "tests", "risk", "data", "distributions.inc")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    lines = ["// Generated by tools/gen_distribution_tables.py (mpmath at 60 digits); do not edit.",
             "// {kind, {p0, p1, p2, p3}, function, argument, value}"]
    seen = set()
    for kind, p in LAWS:
        for function, x, v in rows_of(kind, p):
            key = (kind, tuple(p), function, x)
            if key in seen:
                continue
            seen.add(key)
            params = ", ".join(repr(float(v)) for v in p)
            lines.append(f"{{{kind}, {{{params}}}, {function}, {x!r}, {mp.nstr(v, 22, strip_zeros=False)}}},")
        print(f"kind {kind} {p}: done", file=sys.stderr)
    for kind, p in DISCRETE_LAWS:
        for function, x, v in discrete_rows(kind, p):
            key = (kind, tuple(p), function, x)
            if key in seen:
                continue
            seen.add(key)
            params = ", ".join(repr(float(v)) for v in p)
            lines.append(f"{{{kind}, {{{params}}}, {function}, {x!r}, {mp.nstr(v, 22, strip_zeros=False)}}},")
        print(f"kind {kind} {p}: done", file=sys.stderr)
    with open(path, "w") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
