#!/usr/bin/env python3
"""Checks tests/data/seeded_deviates.csv, the first deviates of the sampling
exports after VRAXSETSEED(1), without the library:

- every REAL's decimal value is the float of its bit pattern;
- every cited golden line holds the same bit pattern (or INTEGER);
- every row whose route is "derived" is recomputed by an independent route:
  the Lehmer recurrence x' = 16807 x mod (2^31 - 1) in exact integers, each
  state x mapped to the float nearest to x (2^-31 - 2^-55) (exact rationals),
  then inversion of the distribution function in exact or 50-digit mpmath
  arithmetic, with each result required to lie clear of the float rounding
  boundaries, so that the library's double arithmetic cannot round it the
  other way.

Usage: python3 tests/data/derive_seeded_deviates.py
"""
import csv
import os
import struct
import sys
from fractions import Fraction

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "tools"))
from mpmath_setup import mpmath_at  # noqa: E402 (tools/ is on the path now)

mp = mpmath_at(50)
TABLE = os.path.join(ROOT, "tests", "data", "seeded_deviates.csv")
MODULUS = 2 ** 31 - 1
# A derived value must lie this many float ulps clear of a rounding midpoint
# (or an inversion's integer or threshold): far above the double rounding
# errors of the library's evaluation, about 2^-29 ulps.
CLEARANCE = Fraction(1, 2 ** 20)


def f32_of_bits(text):
    return struct.unpack("<f", struct.pack("<I", int(text, 16)))[0]


def bits_of(value):
    return "%08x" % struct.unpack("<I", struct.pack("<f", value))[0]


def f32(value):
    return struct.unpack("<f", struct.pack("<f", value))[0]


def nearest_float(x):
    """The float nearest to the positive exact value x (a Fraction, or an
    mpf turned into one), after checking that x is clear of a midpoint."""
    x = Fraction(x) if not isinstance(x, Fraction) else x
    assert 2 ** -126 <= x < 2 ** 128
    e = x.numerator.bit_length() - x.denominator.bit_length()
    if Fraction(2) ** e > x:
        e -= 1
    ulp = Fraction(2) ** (e - 23)
    scaled = x / ulp  # in [2^23, 2^24)
    low = scaled.numerator // scaled.denominator
    fraction = scaled - low
    assert abs(fraction - Fraction(1, 2)) > CLEARANCE, "too near a rounding midpoint: %s" % float(x)
    n = low + 1 if fraction > Fraction(1, 2) else low
    return float(n * ulp)


def as_mpf(fraction):
    return mp.mpf(fraction.numerator) / fraction.denominator


def exact(value):
    """An mpf as a Fraction."""
    man, exp = mp.mpf(value).man_exp
    return Fraction(man) * Fraction(2) ** exp


def uniforms(count, seed=1):
    """The first `count` deviates of the stream from `seed`, as exact Fractions
    of the floats the generator returns."""
    out, x = [], seed
    for _ in range(count):
        x = 16807 * x % MODULUS
        out.append(Fraction(nearest_float(Fraction(x * (2 ** 24 - 1), 2 ** 55))))
    return out


def clear_of(value, edge, what):
    assert abs(Fraction(value) - Fraction(edge)) > CLEARANCE * 2 ** -24, "too near " + what


def geometric(u, p):
    # The number of trials up to the first success: 1 + floor(ln U / ln(1 - P)),
    # with ln(1 - P) held as float as the set-up keeps it.
    log_q = f32(float(mp.log(1 - mp.mpf(p))))
    t = mp.log(as_mpf(u)) / log_q
    clear_of(exact(t - mp.floor(t)), 0, "an integer")
    clear_of(exact(t - mp.floor(t)), 1, "an integer")
    return int(mp.floor(t)) + 1


def yes_no(u, p):
    # One Bernoulli trial by inversion: P up to 1/2 succeeds when U > 1 - P
    # (1 - P held as float); a larger P is folded to 1 - P and the outcome
    # complemented, so it succeeds when U <= P.
    p = Fraction(p)
    threshold = Fraction(f32(float(1 - p))) if p <= Fraction(1, 2) else p
    clear_of(u, threshold, "the trial's threshold")
    return int(u > threshold) if p <= Fraction(1, 2) else int(u <= threshold)


def derive(export, args, us):
    """(value, uniforms used) of one call from the uniforms `us`."""
    if export == "VRAXUNIFORM":
        a, b = (Fraction(f32(x)) for x in args)
        return nearest_float(a + (b - a) * us[0]), 1
    if export == "VRAXTRIANG":
        a, c, b = (Fraction(f32(x)) for x in args)
        f = (c - a) / (b - a)
        u = us[0]
        clear_of(u, f, "the mode's probability")
        if u < f:
            root = mp.sqrt(as_mpf((b - a) * (c - a) * u))
            return nearest_float(a + exact(root)), 1
        root = mp.sqrt(as_mpf((b - c) * (b - a) * (1 - u)))
        return nearest_float(b - exact(root)), 1
    if export == "VRAXBETA":
        p, q = (f32(x) for x in args)
        assert p == 1 or q == 1, "only the inversion case is derived"
        # Inversion: X = U^(1/P) for Q = 1, X = 1 - U^(1/Q) for P = 1 (1 - U is
        # uniform too), the exponent held as float.
        power = mp.power(as_mpf(us[0]), f32(1.0 / (p if q == 1 else q)))
        x = nearest_float(exact(power if q == 1 else 1 - power))
        assert 2.0 ** -24 <= x <= 1 - 2.0 ** -23, "a clamped value"
        return x, 1
    if export == "VRAXGEOMETRIC":
        return geometric(us[0], f32(args[0])), 1
    if export == "VRAXYESNO":
        return yes_no(us[0], f32(args[0])), 1
    raise ValueError("no independent route for " + export)


def golden_line(reference):
    path, line = reference.rsplit(":", 1)
    with open(os.path.join(ROOT, path)) as f:
        return f.read().splitlines()[int(line) - 1]


def main():
    with open(TABLE, newline="") as f:
        rows = list(csv.DictReader(f))
    faults = []
    stream = uniforms(64)
    used = {}  # uniforms drawn since the seed, per case
    for row in rows:
        name = "%s #%s" % (row["case"], row["draw"])
        real = row["bits"] != ""
        if real and bits_of(f32(float(row["value"]))) != row["bits"]:
            faults.append("%s: %s is not the float %s" % (name, row["value"], row["bits"]))
        if row["golden"]:
            mark = "[%s]" % row["bits"] if real else "= %s" % row["value"]
            if not golden_line(row["golden"]).endswith(mark):
                faults.append("%s: %s does not hold %s" % (name, row["golden"], mark))
        if row["route"] == "derived":
            start = used.get(row["case"], 0)
            value, count = derive(row["export"], [float(a) for a in row["arguments"].split()], stream[start:])
            used[row["case"]] = start + count
            expected = bits_of(value) if real else str(value)
            if expected != (row["bits"] if real else row["value"]):
                faults.append("%s: derived %s, the table has %s" % (name, expected, row["bits"] or row["value"]))
            if used[row["case"]] != int(row["uniforms"]):
                faults.append("%s: %d uniforms derived, the table has %s" % (name, used[row["case"]], row["uniforms"]))
    for fault in faults:
        print(fault)
    print("%d rows checked, %d derived, %d faults" % (len(rows), sum(r["route"] == "derived" for r in rows),
                                                      len(faults)))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
