#!/usr/bin/env python3
"""Computes the Chebyshev coefficient tables of the special functions and the
high-precision reference values of their accuracy tests, with mpmath.

Writes
  src/special/chebyshev_tables.h (the tables, constexpr)
  tests/special/data/*.inc  (reference values, 30 significant digits)

Usage: python3 tools/gen_special_tables.py [--check FILE] [--tables-only] [--out DIR]
  --out DIR     writes into DIR in place of the tree's root
  --check FILE  compares the tables with a file of float tables, one line per
                table: "name count: c1 c2 ...", and fails on any difference.

Each coefficient c(k), k = 1..M, multiplies T(k-1)(t) in the series
c(1)/2 + c(2) T1(t) + ...; it is the integral (2/pi) int_0^pi f(cos th) cos((k-1) th) dth,
computed by Gauss-Chebyshev quadrature (nodes off the interval ends) at 60
digits, doubling the node count until no coefficient changes, and then rounded
once, directly from the high-precision value, to IEEE single precision.
"""
import argparse
import os
import struct
import sys

from mpmath_setup import mpmath_at, binary_exponent

mp = mpmath_at(60)
ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


# ---------------------------------------------------------------------------
# Rounding to IEEE single precision and printing floats.

def round_to_float32(v):
    """Returns (sign, mantissa, exponent) with v ~ sign * mantissa * 2^exponent,
    mantissa a 24-bit integer (normal floats) or smaller (subnormals), rounded to
    nearest, ties to even, and the distance of v from the nearest rounding
    midpoint in ulps (to flag near-ties)."""
    v = mp.mpf(v)
    if v == 0:
        return 1, 0, 0, mp.mpf(0.5)
    sign = -1 if v < 0 else 1
    a = abs(v)
    e = binary_exponent(a)
    e = max(e, -126)
    scaled = a / mp.ldexp(1, e - 23)
    low = int(mp.floor(scaled))
    frac = scaled - low
    if frac > 0.5 or (frac == 0.5 and low % 2 == 1):
        low += 1
    exponent = e - 23
    if low == 1 << 24:
        low >>= 1
        exponent += 1
    if exponent + 23 > 127:
        raise ValueError("overflows float: %s" % mp.nstr(v, 20))
    return sign, low, exponent, abs(frac - 0.5)


def float32_value(v):
    sign, m, e, _ = round_to_float32(v)
    return sign * m * 2.0 ** e  # exact in a Python float (double)


def hex_float(v):
    """C++ hexadecimal float literal (with the f suffix) of v rounded to float."""
    sign, m, e, _ = round_to_float32(v)
    if m == 0:
        return "0.0f"
    s = "-" if sign < 0 else ""
    if m < (1 << 23):  # subnormal: print with the exponent of its value
        return "%s0x%xp%+df" % (s, m, e)
    frac = (m - (1 << 23)) << 1  # 23 fraction bits as six hexadecimal digits
    return "%s0x1.%06xp%+df" % (s, frac, e + 23)


def decimal9(v):
    return "%.9g" % float32_value(v)


# ---------------------------------------------------------------------------
# Chebyshev coefficients by Gauss-Chebyshev quadrature.

def chebyshev_coefficients(f, count, tolerance=mp.mpf("1e-45")):
    """f(t, t_plus_1) is the function on [-1, 1]; t + 1 is passed as
    2 cos^2(th/2) so that maps singular at t = -1 keep their accuracy."""
    nodes = 64
    previous = None
    while True:
        values = []
        for j in range(nodes):
            th = mp.pi * (j + mp.mpf(0.5)) / nodes
            t = mp.cos(th)
            tp1 = 2 * mp.cos(th / 2) ** 2
            values.append((th, f(t, tp1)))
        coeffs = []
        for k in range(count):
            s = mp.fsum(v * mp.cos(k * th) for th, v in values)
            coeffs.append(2 * s / nodes)
        if previous is not None and all(abs(a - b) <= tolerance for a, b in zip(coeffs, previous)):
            return coeffs
        previous = coeffs
        nodes *= 2
        if nodes > 4096:
            raise RuntimeError("Chebyshev coefficients do not settle")


def scaled_erfc_times_y(y):
    """y exp(y^2) erfc(y) for y > 0; for large y through the confluent
    hypergeometric form erfc(y) = exp(-y^2) U(1/2, 1/2, y^2)/sqrt(pi), which
    needs no huge intermediate exponentials."""
    if y < 20:
        return y * mp.exp(y * y) * mp.erfc(y)
    return y * mp.hyperu(mp.mpf(0.5), mp.mpf(0.5), y * y) / mp.sqrt(mp.pi)


def erf_series(t, tp1):
    x = mp.sqrt(tp1 / 2)  # t = 2x^2 - 1, 0 < x < 1
    return mp.erf(x) / x - 1


def erfc_middle_series(t, tp1):
    y = mp.sqrt(8 / (3 * t + 5))  # t = (8/y^2 - 5)/3, 1 < y < 2
    return scaled_erfc_times_y(y) - mp.mpf(0.5)


def erfc_tail_series(t, tp1):
    y = mp.sqrt(8 / tp1)  # t = 8/y^2 - 1, y > 2
    return scaled_erfc_times_y(y) - mp.mpf(0.5)


def inverse_erf_series(t, tp1):
    y = mp.sqrt(9 * tp1 / 32)  # t = 32 y^2/9 - 1, 0 < y < 0.75
    return mp.erfinv(y) / y - 1


def gamma_series(t, tp1):
    y = tp1 / 2  # t = 2y - 1
    return mp.gamma(1 + y) - mp.mpf("0.9375")


def log_gamma_correction_series(t, tp1):
    x = 10 / mp.sqrt(tp1 / 2)  # t = 2 (10/x)^2 - 1, x > 10
    with mp.workdps(120):  # the difference cancels about 2 log10(x) + 1 digits
        x = mp.mpf(x)
        return x * (mp.loggamma(x) - ((x - mp.mpf(0.5)) * mp.log(x) - x + mp.log(mp.sqrt(2 * mp.pi))))


# The log-gamma correction table keeps the values long in use: only its first
# two terms are ever used, and its last three, which are not the exact
# coefficients (they look cut at 16 decimals), are kept as they are.
LOG_GAMMA_CORRECTION_IN_USE = ["0.16663896", "-1.3849482e-5", "9.8108259e-9",
                               "-1.8091200e-11", "6.2200001e-14", "-3.0000001e-16"]

# name in the check file, C++ name, function, coefficient count, comment
SERIES = [
    ("erf", "kErfSeries", erf_series, 13,
     "erf(x)/x - 1 on 0 <= x <= 1, t = 2x^2 - 1"),
    ("erfc-middle", "kErfcMiddleSeries", erfc_middle_series, 23,
     "y exp(y^2) erfc(y) - 1/2 on 1 < y <= 2, t = (8/y^2 - 5)/3"),
    ("erfc-tail", "kErfcTailSeries", erfc_tail_series, 24,
     "y exp(y^2) erfc(y) - 1/2 on y > 2, t = 8/y^2 - 1"),
    ("inverse-erf", "kInverseErfSeries", inverse_erf_series, 22,
     "erfinv(y)/y - 1 on 0 <= y < 0.75, t = 32y^2/9 - 1"),
    ("gamma", "kGammaSeries", gamma_series, 23,
     "gamma(1 + y) - 0.9375 on 0 <= y <= 1, t = 2y - 1"),
]


def compute_tables():
    tables = {}
    for name, cname, f, count, comment in SERIES:
        coeffs = chebyshev_coefficients(f, count)
        for k, c in enumerate(coeffs, 1):
            near = round_to_float32(c)[3]
            if near < mp.mpf("1e-6"):
                raise RuntimeError("%s c(%d) is too close to a rounding midpoint" % (name, k))
        tables[name] = (cname, coeffs, comment)
    exact = chebyshev_coefficients(log_gamma_correction_series, 6)
    tables["log-gamma-correction-exact"] = ("", exact, "")
    in_use = [mp.mpf(s) for s in LOG_GAMMA_CORRECTION_IN_USE]
    # The values in use agree with the exact coefficients in the terms used.
    for k in range(2):
        if decimal9(in_use[k]) != decimal9(exact[k]):
            raise RuntimeError("log-gamma correction c(%d) differs from its exact value" % (k + 1))
    tables["log-gamma-correction"] = (
        "kLogGammaCorrectionSeries", in_use,
        "x (ln gamma(x) - ((x - 1/2) ln x - x + ln sqrt(2 pi))) on x >= 10, t = 2 (10/x)^2 - 1; "
        "the values in use, c(4) to c(6) not the exact coefficients")
    return tables


def write_chebyshev_files(tables, root=ROOT):
    order = [s[0] for s in SERIES] + ["log-gamma-correction"]
    h = ["// Generated by tools/gen_special_tables.py; do not edit.  "
         "Regenerate with: python3 tools/gen_special_tables.py\n",
         "// Chebyshev coefficient tables of the special functions, rounded to float.\n",
         "// The series is c(1)/2 + c(2) T1(t) + c(3) T2(t) + ... (Clenshaw, CSEVL).\n",
         "#pragma once\n\n#include <array>\n\nnamespace vrax::detail {\n"]
    for name in order:
        cname, coeffs, comment = tables[name]
        h.append("\n// %s\ninline constexpr std::array<float, %d> %s = {\n" % (comment, len(coeffs), cname))
        for v in coeffs:
            h.append("    %s,  // %s\n" % (hex_float(v), decimal9(v)))
        h.append("};\n")
    h.append("\n}  // namespace vrax::detail\n")
    path = os.path.join(root, "src/special/chebyshev_tables.h")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as out:
        out.write("".join(h))


def check_tables(tables, path):
    failures = 0
    with open(path) as f:
        for line in f:
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            head, values = line.split(":", 1)
            name, count = head.split()
            expected = values.split()
            if name not in tables:
                print("not generated: %s" % name)
                failures += 1
                continue
            got = [float32_value(v) for v in tables[name][1]]
            if len(got) != int(count) or len(expected) != int(count):
                print("%s: count %d, expected %s" % (name, len(got), count))
                failures += 1
                continue
            for k, (g, e) in enumerate(zip(got, expected), 1):
                # Nine significant digits identify a float uniquely.
                if "%.8e" % g != "%.8e" % float(e):
                    print("%s c(%d): %.8e, expected %s" % (name, k, g, e))
                    failures += 1
    print("check against %s: %s" % (path, "ok" if failures == 0 else "%d differences" % failures))
    return failures == 0


# ---------------------------------------------------------------------------
# Reference values for the accuracy tests: exactly representable float
# arguments and the function values at 30 significant digits.

def f32(v):
    """The float nearest to v, as a Python float."""
    return struct.unpack("<f", struct.pack("<f", float(v)))[0]


def f32_step(v, steps):
    """The float `steps` places above (below, for negative steps) the float v."""
    bits = struct.unpack("<i", struct.pack("<f", v))[0]
    key = bits if bits >= 0 else -(bits & 0x7FFFFFFF)
    key += steps
    bits = key if key >= 0 else (-key) | -0x80000000
    return struct.unpack("<f", struct.pack("<i", bits))[0]


def around(v, width=2):
    """v rounded to float and its neighbours, `width` places on each side."""
    c = f32(v)
    return [f32_step(c, k) for k in range(-width, width + 1)]


def grid(lo, hi, n):
    return [f32(lo + (hi - lo) * i / (n - 1)) for i in range(n)]


def geometric(lo, hi, n):
    return [f32(lo * (hi / lo) ** (i / (n - 1))) for i in range(n)]


def ref_erfce(x):
    if x > 5:
        return mp.hyperu(mp.mpf(0.5), mp.mpf(0.5), x * x) / mp.sqrt(mp.pi)
    return mp.exp(x * x) * mp.erfc(x)


def ref_erfcinv(x):
    with mp.workdps(120):
        return +mp.erfinv(1 - mp.mpf(x))


def bisect(below, lo, hi, steps=150, geometric_steps=False):
    """The point where the predicate below(x) (true below the root, false
    above it) changes, by bisection of [lo, hi], in log space if asked."""
    lo, hi = mp.mpf(lo), mp.mpf(hi)
    for _ in range(steps):
        mid = mp.sqrt(lo * hi) if geometric_steps else (lo + hi) / 2
        if below(mid):
            lo = mid
        else:
            hi = mid
    return (lo + hi) / 2


def ref_beta_quantile(p, a, b):
    p, a, b = mp.mpf(p), mp.mpf(a), mp.mpf(b)
    if p < 0.5:
        below = lambda x: mp.betainc(a, b, 0, x, regularized=True) < p
    else:
        below = lambda x: mp.betainc(a, b, x, 1, regularized=True) > 1 - p
    return bisect(below, 0, 1)


def ref_chi_square_cdf(x, df):
    return mp.gammainc(mp.mpf(df) / 2, 0, mp.mpf(x) / 2, regularized=True)


def ref_chi_square_quantile(p, df):
    p, a = mp.mpf(p), mp.mpf(df) / 2
    if p < 0.5:
        below = lambda x: mp.gammainc(a, 0, x / 2, regularized=True) < p
    else:
        below = lambda x: mp.gammainc(a, x / 2, mp.inf, regularized=True) > 1 - p
    return bisect(below, mp.mpf("1e-40"), mp.mpf("1e6"), 200, geometric_steps=True)


def ref_t_quantile(p, df):
    p, df = mp.mpf(p), mp.mpf(df)
    if p == 0.5:
        return mp.mpf(0)
    half_tail = p if p < 0.5 else 1 - p  # P(T > t) for the positive quantile t
    if df <= 1000:
        # P(T > t) = I_x(df/2, 1/2)/2 with x = df/(df + t^2).
        tail = lambda t: mp.betainc(df / 2, mp.mpf(0.5), 0, df / (df + t * t), regularized=True) / 2
        t = bisect(lambda t: tail(t) > half_tail, mp.mpf("1e-20"), mp.mpf("1e20"), 200, geometric_steps=True)
    else:
        # Newton's method on the upper tail, integrated directly; from the
        # normal quantile, below the root, the tail's convexity keeps every
        # step below it.
        c = mp.gamma((df + 1) / 2) / (mp.sqrt(df * mp.pi) * mp.gamma(df / 2))
        density = lambda s: c * (1 + s * s / df) ** (-(df + 1) / 2)
        t = -mp.sqrt(2) * mp.erfinv(2 * half_tail - 1)
        for _ in range(60):
            step = (mp.quad(density, [t, t + 10, mp.inf]) - half_tail) / density(t)
            t += step
            if abs(step) < mp.mpf(10) ** (-mp.mp.dps + 5) * t:
                break
    return -t if p < 0.5 else t


def erfc_arguments():
    xs = grid(-4.5, 9.5, 141) + grid(-1, 1, 41)
    for edge in (-4.00794, -2, -1, 1, 2, 3.4527e-4, -3.4527e-4, 9.18490):
        xs += around(edge)
    xs += [0.0, 1e-10, -1e-10, 1e-30, 2 ** -126]
    return xs


def erfce_arguments():
    xs = grid(-9.37, 9.5, 120) + grid(-1, 1, 21)
    for edge in (-9.37237, -4.00794, -2, -1, 1, 2, 3.4527e-4):
        xs += around(edge)
    xs += geometric(10, 4.7e37, 40) + around(4.74e37, 1)
    return xs


def erfci_arguments():
    xs = geometric(2 ** -149, 0.25, 60) + grid(0.25, 1.75, 61)
    xs += [f32(2 - v) for v in geometric(2 ** -23, 0.25, 40)]
    for edge in (0.25, 1.75, 1.9999912, 1.0):
        xs += around(edge)
    return xs


def anordf_arguments():
    xs = grid(-12.9, 9.0, 120) + grid(-3, 3, 61)
    for edge in (-12.99, -5.668, -2.828, -1.414, 1.414, 2.828):
        xs += around(edge)
    return xs


def anorin_arguments():
    ps = geometric(2 ** -149, 0.1, 60) + grid(0.1, 0.9, 33)
    ps += [f32(1 - v) for v in geometric(2 ** -24, 0.1, 40)]
    for edge in (0.125, 0.875, 0.5, 0.9999956):
        ps += around(edge)
    return ps


def gamma_arguments():
    xs = grid(0.01, 10, 100) + grid(10, 35.03, 60) + grid(-10, -0.01, 100) + grid(-33.9, -10, 60)
    xs += around(10) + around(-10) + around(1) + around(2) + around(0.5)
    xs += geometric(1.2e-38, 0.01, 20) + around(35.0307) + around(-33.9625)
    # Negative integers and their closest neighbours are poles or warnings.
    return [x for x in xs if not (x < 0 and abs(x - round(x)) < 1e-3 * max(1, abs(x)))]


T_DF = [1, 1.0000001, 1.01, 1.1, 1.5, 1.9, 1.99, 1.9999999, 2, 2.0000002, 2.01, 2.5, 3, 4, 4.9, 5,
        5.1, 10, 30, 64, 65, 66, 100, 1000, 32766]
T_P = [1e-6, 0.001, 0.01, 0.025, 0.05, 0.1, 0.25, 0.4, 0.6, 0.75, 0.9, 0.95, 0.975, 0.99, 0.999, 0.9999]
CHI_DF = [0.5, 0.75, 1, 1.5, 2, 3, 5, 10, 25, 26, 30, 50, 64, 65, 65.5, 66, 100, 200, 1000]
CHI_P = [0.001, 0.01, 0.025, 0.05, 0.1, 0.25, 0.5, 0.75, 0.9, 0.95, 0.975, 0.99, 0.999]
BETA_AB = [0.5, 0.75, 1, 2, 5, 10]
BETA_P = [0.001, 0.01, 0.05, 0.2, 0.5, 0.8, 0.95, 0.99, 0.999]
CHIDF_DF = [0.5, 1, 2, 3, 5, 10, 25, 26, 30, 50, 64, 65, 66, 100, 300]


def chidf_arguments():
    pairs = []
    for df in CHIDF_DF:
        df = f32(df)
        xs = geometric(1e-6, 199, 30) + [2 * max(df / 4, 13)] + around(26) + around(200, 1)
        xs += [f32(df * k) for k in (0.25, 0.5, 0.8, 1, 1.25, 1.5, 2)]
        pairs += [(x, df) for x in xs]
    return pairs


def fmt_in(v):
    text = "%.9g" % v
    if not any(ch in text for ch in ".e"):
        text += ".0"
    return text + "f"


def fmt_out(v):
    """The reference to 30 digits; one that rounds to 0 in double (below
    2^-1075) is written as an exact 0 with its true value in a comment, so the
    table compiles without an overflow warning to the same value."""
    text = mp.nstr(mp.mpf(v), 30, min_fixed=1, max_fixed=0, strip_zeros=False)
    if v != 0 and float(text) == 0.0:
        return "0.0 /* below the double range: %s */" % text
    return text


def write_inc(path, title, columns, rows):
    with open(path, "w") as out:
        out.write("// Generated by tools/gen_special_tables.py; do not edit.  "
                  "Regenerate with: python3 tools/gen_special_tables.py\n")
        out.write("// %s: {%s}, reference at 30 digits.\n" % (title, ", ".join(columns)))
        seen = set()
        for args, value in rows:
            if args in seen:
                continue
            seen.add(args)
            out.write("{%s, %s},\n" % (", ".join(fmt_in(a) for a in args), fmt_out(value)))


def write_references(folder):
    os.makedirs(folder, exist_ok=True)
    mp.mp.dps = 40
    mpf = mp.mpf
    write_inc(os.path.join(folder, "erfc.inc"), "erfc(x)", ["x", "erfc"],
              [((x,), mp.erfc(mpf(x))) for x in sorted(set(erfc_arguments()))])
    write_inc(os.path.join(folder, "erfce.inc"), "exp(x^2) erfc(x)", ["x", "erfce"],
              [((x,), ref_erfce(mpf(x))) for x in sorted(set(erfce_arguments()))])
    write_inc(os.path.join(folder, "erfci.inc"), "the y with erfc(y) = x", ["x", "erfcinv"],
              [((x,), ref_erfcinv(x)) for x in sorted(set(erfci_arguments())) if 0 < x < 2])
    write_inc(os.path.join(folder, "anordf.inc"), "standard normal distribution function", ["x", "phi"],
              [((x,), mp.erfc(-mpf(x) / mp.sqrt(2)) / 2) for x in sorted(set(anordf_arguments()))])
    write_inc(os.path.join(folder, "anorin.inc"), "inverse standard normal distribution", ["p", "z"],
              [((p,), -mp.sqrt(2) * ref_erfcinv(2 * mpf(p))) for p in sorted(set(anorin_arguments()))
               if 0 < p < 1])
    write_inc(os.path.join(folder, "gamma.inc"), "gamma(x)", ["x", "gamma"],
              [((x,), mp.gamma(mpf(x))) for x in sorted(set(gamma_arguments()))])
    write_inc(os.path.join(folder, "tin.inc"), "Student t quantile", ["p", "df", "t"],
              [((f32(p), f32(df)), ref_t_quantile(f32(p), f32(df))) for df in T_DF for p in T_P])
    write_inc(os.path.join(folder, "chiin.inc"), "chi-square quantile", ["p", "df", "x"],
              [((f32(p), f32(df)), ref_chi_square_quantile(f32(p), f32(df))) for df in CHI_DF for p in CHI_P])
    write_inc(os.path.join(folder, "betin.inc"), "beta quantile", ["p", "pin", "qin", "x"],
              [((f32(p), f32(a), f32(b)), ref_beta_quantile(f32(p), mpf(f32(a)), mpf(f32(b))))
               for a in BETA_AB for b in BETA_AB for p in BETA_P])
    write_inc(os.path.join(folder, "chidf.inc"), "chi-square distribution function", ["chsq", "df", "p"],
              [((x, df), ref_chi_square_cdf(mpf(x), mpf(df))) for x, df in chidf_arguments()])


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--check", metavar="FILE")
    parser.add_argument("--tables-only", action="store_true", help="skip the reference values")
    parser.add_argument("--out", default=ROOT, help="root of the tree to write into")
    args = parser.parse_args()
    tables = compute_tables()
    write_chebyshev_files(tables, args.out)
    ok = True
    if args.check:
        ok = check_tables(tables, args.check)
    if not args.tables_only:
        write_references(os.path.join(args.out, "tests/special/data"))
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
