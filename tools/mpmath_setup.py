"""The set-up shared by the reference-value generators: mpmath at a given
working precision (with a clear message where it is missing), and the binary
exponent of a positive mpmath value, found exactly.

A generator in tools/ imports it directly; one in a subfolder puts tools/ on
sys.path first.
"""
import sys

try:
    import mpmath as mp
except ImportError:  # pragma: no cover - only where mpmath is absent
    sys.exit("mpmath is needed: install python3-mpmath (Debian) or `pip install mpmath`")


def mpmath_at(digits):
    """mpmath with its working precision set to `digits` decimal digits."""
    mp.mp.dps = digits
    return mp


def binary_exponent(a):
    """The integer e with 2^e <= a < 2^(e + 1), for a positive mpmath value:
    the rounded base-2 logarithm, corrected by exact comparisons."""
    e = int(mp.floor(mp.log(a, 2)))
    while mp.ldexp(1, e) > a:
        e -= 1
    while mp.ldexp(1, e + 1) <= a:
        e += 1
    return e
