#!/usr/bin/python3
"""Writes tests/modern/data/moments_reference.txt: data sets on which the
moments are hard to get right (a mean large against the spread, a constant
plus tiny noise, a skewed shape) and their exact mean, variance, skewness
and excess kurtosis.

The sets are drawn with the library's vrax_normal fill, which gives the same
bits on every build, so tests/modern/moments_accuracy_test.cpp makes the same
values: from the stream of `seed`, the float sets are vrax_normal(center,
scale) ("normal") and the double sets center + scale z with z the float
deviates of vrax_normal(0, 1) ("normal") or center + scale z^2 ("square"),
evaluated in double, or the "normal" values with the first two replaced by
center + 1e6 scale and center - 1e6 scale ("outliers").  The moments are computed from the values as rationals
(every double is k 2^-E for integers k and a common E) and printed to 25
significant digits; a checksum (FNV-1a of the values' bytes) lets the test
confirm that it has the same data.

Usage: tools/gen_moment_reference.py [LIBRARY], by default the native build's
build/native/lib/libvraxdll.so.
"""
import ctypes
import os
import sys
from fractions import Fraction

import numpy as np

from mpmath_setup import mpmath_at

mpmath = mpmath_at(50)

SETS = [
    # name, type, n, seed, center, scale, shape
    ("offset_normal_f32", "f32", 1000000, 1, 1.0e5, 2.0, "normal"),
    ("offset_normal_f64", "f64", 1000000, 2, 1.0e5, 2.0, "normal"),
    ("tiny_noise_f32", "f32", 100000, 3, 1000.0, 1.0e-4, "normal"),
    ("tiny_noise_f64", "f64", 100000, 4, 1.0, 1.0e-12, "normal"),
    ("skewed_f64", "f64", 100000, 5, 10.0, 1.0, "square"),
    ("centred_f32", "f32", 10000, 6, 0.0, 1.0, "normal"),
    # Seeds whose samples have an excess kurtosis (-6.2e-6) and a skewness
    # (-5.2e-6) near zero, where only an absolute bound can hold.
    ("flat_kurtosis_f32", "f32", 100000, 442, 0.0, 1.0, "normal"),
    ("flat_skewness_f64", "f64", 100000, 2186, 5.0, 3.0, "normal"),
    # Two values far out on both sides, whose cubes cancel: a skewness near
    # zero whose error the rounding of those two cubes would set.
    ("outliers_f64", "f64", 10000, 7, 0.0, 1.0, "outliers"),
]

MASK = (1 << 64) - 1


class Stream(ctypes.Structure):
    _fields_ = [("state", ctypes.c_int32)]


def normal_deviates(library, seed, n, mean, sd):
    s = Stream()
    assert library.vrax_stream_init(ctypes.byref(s), seed) == 0
    out = np.empty(n, dtype=np.float32)
    fill = library.vrax_normal
    fill.argtypes = [ctypes.POINTER(Stream), ctypes.c_int64, ctypes.c_float, ctypes.c_float,
                     ctypes.POINTER(ctypes.c_float)]
    assert fill(ctypes.byref(s), n, mean, sd, out.ctypes.data_as(ctypes.POINTER(ctypes.c_float))) == 0
    return out


def values(library, n, seed, center, scale, shape, kind):
    if kind == "f32":
        return normal_deviates(library, seed, n, center, scale)
    z = normal_deviates(library, seed, n, 0.0, 1.0).astype(np.float64)
    x = center + scale * (z * z if shape == "square" else z)
    if shape == "outliers":
        x[0], x[1] = center + scale * 1e6, center - scale * 1e6
    return x


def fnv1a(data):
    h = 0xCBF29CE484222325
    for b in data.tobytes():
        h = ((h ^ b) * 0x100000001B3) & MASK
    return h


def exact_moments(x):
    ratios = [Fraction(float(v)) for v in x]
    e = max(f.denominator for f in ratios).bit_length() - 1
    k = [f.numerator * ((1 << e) // f.denominator) for f in ratios]
    n = len(k)
    s1 = sum(k)
    d = [n * ki - s1 for ki in k]
    p2 = sum(di * di for di in d)
    p3 = sum(di * di * di for di in d)
    p4 = sum((di * di) * (di * di) for di in d)
    scale = Fraction(1, 1 << e)
    mean = Fraction(s1, n) * scale
    var = Fraction(p2, n * n * (n - 1)) * scale * scale
    skew = mpmath.mpf(p3) * mpmath.sqrt(n) / mpmath.mpf(p2) ** mpmath.mpf(1.5)
    kurt = Fraction(n * p4, p2 * p2) - 3
    as_mp = lambda f: mpmath.mpf(f.numerator) / f.denominator
    return [as_mp(mean), as_mp(var), skew, as_mp(kurt)]


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    path = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "build", "native", "lib", "libvraxdll.so")
    library = ctypes.CDLL(path)
    out = os.path.join(root, "tests", "modern", "data", "moments_reference.txt")
    lines = [
        "# Written by tools/gen_moment_reference.py: data sets (see there) and the",
        "# exact mean, variance, skewness and excess kurtosis of their values.",
        "# name type n seed center scale shape fnv1a mean variance skewness kurtosis",
    ]
    for name, kind, n, seed, center, scale, shape in SETS:
        x = values(library, n, seed, center, scale, shape, kind)
        m = exact_moments(x)
        fields = [name, kind, str(n), str(seed), repr(center), repr(scale), shape, "%016x" % fnv1a(x)]
        fields += [mpmath.nstr(v, 25, min_fixed=-1, max_fixed=-1) for v in m]
        lines.append(" ".join(fields))
        print(name, "done", file=sys.stderr)
    with open(out, "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
