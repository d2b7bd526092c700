#!/usr/bin/env python3
"""Reference values of the double-precision incomplete beta function, its
inverse, and Student's t distribution function and quantile, with mpmath.

Writes tests/special/data/
  beta_f64.inc           {region, a, b, x, I_x(a, b), 1 - I_x(a, b)}
  inverse_beta_f64.inc   {region, a, b, p, lower, x}: I_x = p (lower = 1) or
                         1 - I_x = p (lower = 0)
  t_cdf_f64.inc          {region, df, t, P(T <= t)}
  t_quantile_f64.inc     {region, df, p, t with P(T <= t) = p}

Usage: python3 tools/gen_beta_f64_tables.py [--out DIR] [--only beta inverse cdf quantile]

Every argument is a double, written in its shortest round-trip form, and the
reference is the function at that exact double, at 40 significant digits
plus the digits of a + b (so that ln B(a, b) of a, b near 2^31 and beyond
keeps 40 after the point); it is printed to 21 digits.  The incomplete beta
function is mpmath.betainc(regularized=True), its complement I_(1-x)(b, a)
(1 - x exact); where a and b both exceed 100 the hypergeometric series of
betainc does not converge, and the smaller tail is its continued fraction
(modified Lentz) where that converges within 5000 terms, and near the mean
the integral of the beta density by tanh-sinh quadrature on intervals laid
out from x toward 0 (or 1) in steps that grow from a quarter of the
density's scale length.
Roots (the inverse and the quantile) are found by bisection and then
Newton's method at the working precision.
"""
import argparse
import os

from mpmath_setup import mpmath_at

mp = mpmath_at(40)
ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BASE_DIGITS = 40


def digits_for(*values):
    return BASE_DIGITS + int(mp.log10(sum(abs(mp.mpf(v)) for v in values) + 1))


# ---------------------------------------------------------------------------
# The incomplete beta function.

def tail_by_quadrature(a, b, x):
    """I_x(a, b) for x at or below the mode of the density (a, b > 1)."""
    ln_beta = mp.loggamma(a) + mp.loggamma(b) - mp.loggamma(a + b)

    def log_density(t):
        return (a - 1) * mp.log(t) + (b - 1) * mp.log1p(-t) - ln_beta

    slope = (a - 1) / x - (b - 1) / (1 - x)
    sd = mp.sqrt(a * b / ((a + b) ** 2 * (a + b + 1)))
    scale = min(1 / slope, sd) if slope > 0 else sd
    top = log_density(x)
    points, k = [x], mp.mpf(1) / 4
    while True:
        p = x - k * scale
        if p <= 0:
            points.append(mp.mpf(0))
            break
        points.append(p)
        if log_density(p) < top - 200:
            break
        k *= mp.mpf(1.6)
    return mp.quad(lambda t: mp.exp(log_density(t)), points[::-1])


def tail_by_fraction(a, b, x, most=5000):
    """I_x(a, b) for x below the mode from its continued fraction (modified
    Lentz), or None where it needs more than `most` terms (near the mean of
    large a and b)."""
    ln_beta = mp.loggamma(a) + mp.loggamma(b) - mp.loggamma(a + b)
    front = mp.exp(a * mp.log(x) + b * mp.log1p(-x) - ln_beta) / a

    def d(m):
        k = m // 2
        if m % 2 == 0:
            return k * (b - k) * x / ((a + 2 * k - 1) * (a + 2 * k))
        return -(a + k) * (a + b + k) * x / ((a + 2 * k) * (a + 2 * k + 1))

    tol = mp.mpf(10) ** (-(mp.mp.dps - 3))
    f, c, dd = mp.mpf(1), mp.mpf(1), mp.mpf(0)
    for m in range(1, most):
        dd = 1 / (1 + d(m) * dd)
        c = 1 + d(m) / c
        f *= c * dd
        if abs(c * dd - 1) < tol:
            return front / f
    return None


def lower_tail(a, b, x):
    v = tail_by_fraction(a, b, x)
    return tail_by_quadrature(a, b, x) if v is None else v


def beta_pair(a, b, x, y=None):
    """(I_x(a, b), 1 - I_x(a, b)) at the working precision, y = 1 - x (given
    where x is a rounded value next to 1).  The hypergeometric series behind
    betainc converges slowly next to 1, so each tail is taken at the argument
    below 1/2 where it can be, and as 1 minus the other unless that other is
    within 10^-10 of 1 (where the subtraction would cost more than ten of the
    working digits)."""
    a, b, x = mp.mpf(a), mp.mpf(b), mp.mpf(x)
    y = 1 - x if y is None else mp.mpf(y)
    if min(a, b) > 100:
        mode = (a - 1) / (a + b - 2)
        if x <= mode:
            v = lower_tail(a, b, x)
            return v, 1 - v
        w = lower_tail(b, a, y)
        return 1 - w, w
    if x <= 0.5:
        v = mp.betainc(a, b, 0, x, regularized=True)
        return v, (1 - v if v < 1 - mp.mpf("1e-10") else mp.betainc(b, a, 0, y, regularized=True))
    w = mp.betainc(b, a, 0, y, regularized=True)
    return (1 - w if w < 1 - mp.mpf("1e-10") else mp.betainc(a, b, 0, x, regularized=True)), w


def beta_points():
    """(region, a, b, x): the regions of the methods."""
    out = []
    for a in [1e-3, 0.01, 0.1, 0.5, 0.9, 1.0]:
        for b in [1e-3, 0.1, 0.5, 0.9, 1.0]:
            for x in [1e-10, 1e-3, 0.1, 0.3, 0.5, 0.7, 0.9, 0.999]:
                out.append(("small", a, b, x))
    for a in [0.2, 0.7]:
        for b in [2.5, 30.0, 1e4]:
            for x in [1e-6, 1e-3, 0.05, 0.3, 0.7]:
                out.append(("one small", a, b, x))
                out.append(("one small", b, a, 1 - x))
    for a in [1.5, 2.0, 3.7, 10.0, 25.0, 39.0]:
        for b in [1.5, 2.5, 7.0, 15.0, 39.0]:
            for x in [1e-5, 0.05, 0.2, 0.4, 0.5, 0.6, 0.8, 0.95, 0.9999]:
                out.append(("moderate", a, b, x))
    for a in [50.0, 1e3, 1e5, 1e7, 2.0 ** 31, 1e15]:
        for b in [0.1, 0.5, 1.0, 3.5, 20.0]:
            for k in [0.1, 0.5, 1, 2, 5, 10, 30]:
                y = k * b / a
                if y < 1:
                    out.append(("large a, small b", a, b, 1 - y))
    for a in [200.0, 1e4, 1e6, 2.0 ** 31, 1e12]:
        for r in [1.0, 1.5, 10.0]:
            b = a * r
            m = a / (a + b)
            sd = (a * b / ((a + b) ** 2 * (a + b + 1))) ** 0.5
            for k in [-0.2, 0, 0.2, 1, -1, 3, -3]:
                out.append(("a, b large, near the mean", a, b, m + k * sd))
            for k in [-30, -8, 8, 30]:
                x = m + k * sd
                if 0 < x < 1:
                    out.append(("a, b large, tails", a, b, x))
    return out


# ---------------------------------------------------------------------------
# Roots at the working precision.

def root(g, dg, lo, hi, increasing=True):
    """The zero of a monotone g(s), s in [lo, hi]: bisection to 10^-4, then
    Newton's method kept inside the bracket (a step that leaves it is a
    bisection), until the step is below 10^-(digits - 5)."""
    def below(s):
        return (g(s) < 0) == increasing

    for _ in range(200):
        mid = (lo + hi) / 2
        if below(mid):
            lo = mid
        else:
            hi = mid
        if hi - lo < mp.mpf("1e-4") * max(1, abs(mid)):
            break
    s = (lo + hi) / 2
    tol = mp.mpf(10) ** (-(mp.mp.dps - 5))
    for _ in range(300):
        value = g(s)
        if (value < 0) == increasing:
            lo = s
        else:
            hi = s
        step = value / dg(s)
        nxt = s - step
        if not lo < nxt < hi:
            nxt = (lo + hi) / 2
        if abs(nxt - s) <= tol * max(1, abs(s)):
            return nxt
        s = nxt
    return s


def inverse_beta_points():
    """(region, a, b, p, lower)."""
    out = []
    probabilities = [1e-300, 1e-30, 1e-8, 1e-3, 0.05, 0.3, 0.5, 0.7, 0.95, 1 - 1e-6]
    for region, pairs in [("small", [(0.1, 0.1), (0.5, 0.9), (1e-3, 0.5), (1.0, 0.2)]),
                          ("moderate", [(1.5, 2.5), (3.7, 39.0), (25.0, 7.0), (2.0, 2.0)]),
                          ("large a, small b", [(1e5, 0.5), (2.0 ** 31, 0.5), (1e7, 3.5)]),
                          ("a, b large", [(1e4, 1.5e4), (2.0 ** 30, 2.0 ** 30)])]:
        for a, b in pairs:
            for p in probabilities:
                if region.startswith(("a, b large", "large a")) and p < 1e-8:
                    continue  # beyond the reach of betainc's series and of the quadrature
                for lower in (1, 0):
                    out.append((region, a, b, p, lower))
    return out


def inverse_beta(a, b, p, lower):
    """The x with I_x(a, b) = p (lower) or 1 - I_x(a, b) = p, by bisection on
    the logit s of x, x = 1 / (1 + e^-s), then Newton's method."""
    A, B, P = mp.mpf(a), mp.mpf(b), mp.mpf(p)
    x_of = lambda s: 1 / (1 + mp.exp(-s))
    y_of = lambda s: 1 / (1 + mp.exp(s))
    if lower:
        g = lambda s: beta_pair(A, B, x_of(s), y_of(s))[0] - P
    else:
        g = lambda s: P - beta_pair(A, B, x_of(s), y_of(s))[1]
    ln_beta = mp.loggamma(A) + mp.loggamma(B) - mp.loggamma(A + B)
    # d I / ds = x^a y^b / B(a, b), ln x = -ln(1 + e^-s), ln y = -ln(1 + e^s).
    dg = lambda s: mp.exp(-A * mp.log1p(mp.exp(-s)) - B * mp.log1p(mp.exp(s)) - ln_beta)
    if min(A, B) > 100:
        m = A / (A + B)
        sd = mp.sqrt(A * B / ((A + B) ** 2 * (A + B + 1)))
        lo, hi = mp.log((m - 40 * sd) / (1 - m + 40 * sd)), mp.log((m + 40 * sd) / (1 - m - 40 * sd))
    elif max(A, B) > 100:
        # About the mean, where betainc's series converge for one large
        # parameter: the tails of 1e-8 lie within these bounds.
        centre = mp.log(A / B)
        lo, hi = (centre - 8, centre + 80) if A > B else (centre - 80, centre + 8)
    else:
        lo, hi = mp.mpf(-7000), mp.mpf(7000)
    return x_of(root(g, dg, lo, hi))


# ---------------------------------------------------------------------------
# Student's t.

def t_upper_tail(u, df):
    """P(T > u) for u > 0: I_x(df/2, 1/2) / 2, x = df / (df + u^2); above 100
    degrees of freedom and for u^2 < df, where betainc's series cancel, the
    integral of the density by tanh-sinh quadrature on [u, u + 1/4,
    u + 1/2, ..., u + 64, inf]."""
    s = u * u
    if df > 100 and s < df:
        points = [u] + [u + mp.mpf(2) ** k for k in range(-2, 7)] + [mp.inf]
        return mp.quad(lambda t: t_density(t, df), points)
    return beta_pair(df / 2, mp.mpf(1) / 2, df / (df + s), s / (df + s))[0] / 2


def t_cdf(t, df):
    t, df = mp.mpf(t), mp.mpf(df)
    if t == 0:
        return mp.mpf(1) / 2
    tail = t_upper_tail(abs(t), df)
    return tail if t < 0 else 1 - tail


def t_density(t, df):
    t, df = mp.mpf(t), mp.mpf(df)
    return mp.exp(mp.loggamma((df + 1) / 2) - mp.loggamma(df / 2) - mp.log(mp.pi * df) / 2
                  - (df + 1) / 2 * mp.log1p(t * t / df))


def t_quantile(p, df):
    """By bisection and Newton's method on ln P(T > u) against ln u."""
    P, DF = mp.mpf(p), mp.mpf(df)
    if P == mp.mpf(1) / 2:
        return mp.mpf(0)
    tail = min(P, 1 - P)
    g = lambda s: mp.log(t_upper_tail(mp.exp(s), DF) / tail)
    dg = lambda s: -mp.exp(s) * t_density(mp.exp(s), DF) / t_upper_tail(mp.exp(s), DF)
    if DF <= 100:
        lo, hi = mp.mpf(-60), mp.mpf(1500)
    else:
        # Within a few per cent of the normal deviate z, t = z (1 + (z^2 + 1) / (4 df) + ...).
        z = -mp.sqrt(2) * mp.erfinv(2 * tail - 1)
        lo, hi = mp.log(z) - mp.mpf("0.01"), mp.log(z) + mp.log1p((z * z + 1) / DF) + mp.mpf("0.01")
    u = mp.exp(root(g, dg, lo, hi, increasing=False))
    return -u if P < mp.mpf(1) / 2 else u


T_DF = [1.0, 1.5, 2.0, 2.5, 3.0, 4.0, 5.0, 7.0, 10.0, 30.0, 100.0, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8,
        2.0 ** 31 - 2]


def t_region(df):
    if df <= 2.5:
        return "df <= 2.5"
    if df <= 100:
        return "3 <= df <= 100"
    if df <= 1e6:
        return "1e3 <= df <= 1e6"
    return "df >= 1e7"


def t_cdf_points():
    out = []
    for df in T_DF:
        for t in [-1e6, -40.0, -6.5, -2.0, -1.0, -0.3, -1e-9, 1e-9, 0.3, 1.0, 1.96, 3.0, 6.5, 40.0]:
            out.append((t_region(df), df, t))
    return out


def t_quantile_points():
    """The two-sided confidences 50 % to 99.999999 %, each as both tails, and
    the far tails and the neighbourhood of 1/2."""
    ps = []
    for c in [0.5, 0.8, 0.9, 0.95, 0.99, 0.999, 0.9999, 0.99999, 0.999999, 0.9999999, 0.99999999]:
        ps += [(1 - c) / 2, 1 - (1 - c) / 2]
    ps += [1e-300, 1e-30, 1e-12, 0.5 - 1e-10, 0.5 + 1e-10, 0.3, 0.7]
    out = []
    for df in T_DF:
        for p in ps:
            if p <= 1e-30 and df > 100:
                continue  # far beyond the normal range: t of order sqrt(df)
            out.append((t_region(df), df, p))
    return out


# ---------------------------------------------------------------------------

def num(v):
    return repr(float(v))


def ref(v):
    """21 digits; a value below the doubles (2^-1075) is an exact 0.0 with the
    true value in a comment."""
    if v == 0:
        return "0.0"
    text = mp.nstr(v, 21, min_fixed=0, max_fixed=0)
    if abs(v) < mp.ldexp(1, -1075):
        return "0.0 /* %s */" % text
    return text


def write(path, header, rows):
    with open(path, "w") as f:
        f.write("// Generated by tools/gen_beta_f64_tables.py; do not edit.  "
                "Regenerate with: python3 tools/gen_beta_f64_tables.py\n")
        f.write("// " + header + "\n")
        for r in rows:
            f.write("{" + ", ".join(r) + "},\n")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--out", default=ROOT)
    parser.add_argument("--only", nargs="*", choices=["beta", "inverse", "cdf", "quantile"],
                        help="writes only these tables")
    args = parser.parse_args()
    wanted = set(args.only or ["beta", "inverse", "cdf", "quantile"])
    data = os.path.join(args.out, "tests", "special", "data")
    os.makedirs(data, exist_ok=True)

    if "beta" in wanted:
        write_beta(data)
    if "inverse" in wanted:
        write_inverse(data)
    if "cdf" in wanted:
        write_cdf(data)
    if "quantile" in wanted:
        write_quantile(data)


def write_beta(data):
    rows = []
    for region, a, b, x in beta_points():
        mp.mp.dps = digits_for(a, b)
        v, w = beta_pair(a, b, x)
        rows.append(['"%s"' % region, num(a), num(b), num(x), ref(v), ref(w)])
    write(os.path.join(data, "beta_f64.inc"), "Incomplete beta: {region, a, b, x, I_x(a, b), 1 - I_x(a, b)}.", rows)


def write_inverse(data):
    rows = []
    for region, a, b, p, lower in inverse_beta_points():
        mp.mp.dps = digits_for(a, b)
        x = inverse_beta(a, b, p, lower)
        if x < mp.mpf("1e-300") or 1 - x < mp.mpf("1e-15"):
            continue  # below the doubles, or a root that rounds to 1
        rows.append(['"%s"' % region, num(a), num(b), num(p), str(lower), ref(x)])
    write(os.path.join(data, "inverse_beta_f64.inc"),
          "Inverse incomplete beta: {region, a, b, p, lower, x}: I_x(a, b) = p (lower) or 1 - I_x(a, b) = p.", rows)


def write_cdf(data):
    rows = []
    for region, df, t in t_cdf_points():
        mp.mp.dps = digits_for(df)
        rows.append(['"%s"' % region, num(df), num(t), ref(t_cdf(t, df))])
    write(os.path.join(data, "t_cdf_f64.inc"), "Student t distribution: {region, df, t, P(T <= t)}.", rows)


def write_quantile(data):
    rows = []
    for region, df, p in t_quantile_points():
        mp.mp.dps = digits_for(df)
        rows.append(['"%s"' % region, num(df), num(p), ref(t_quantile(p, df))])
    write(os.path.join(data, "t_quantile_f64.inc"), "Student t quantile: {region, df, p, t}.", rows)


if __name__ == "__main__":
    main()
