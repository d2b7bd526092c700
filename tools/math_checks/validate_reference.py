#!/usr/bin/env python3
"""Checks the quadruple-precision reference of the math checks against
mpmath: reads the sample written by `vrax_math_random --sample FILE` (lines
"function x y rounded", hexadecimal doubles), recomputes each correctly
rounded result at 50 digits and counts the disagreements.

Usage: python3 tools/math_checks/validate_reference.py FILE
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from mpmath_setup import mpmath_at, binary_exponent  # noqa: E402 (tools/ is on the path now)

mp = mpmath_at(50)


def rounded(v):
    """The double nearest to v, ties to even, subnormals included."""
    if v == 0:
        return 0.0
    sign = -1.0 if v < 0 else 1.0
    a = abs(v)
    e = binary_exponent(a)
    if e > 1023:
        return sign * float("inf")
    q = max(e - 52, -1074)
    scaled = a / mp.ldexp(1, q)
    n = int(mp.floor(scaled))
    frac = scaled - n
    if frac > 0.5 or (frac == 0.5 and n % 2 == 1):
        n += 1
    if n == 2 ** 53 and q == 971:
        return sign * float("inf")
    return sign * float(mp.ldexp(n, q))


FUNCTIONS = {
    "log": lambda x, y: mp.log(x),
    "exp": lambda x, y: mp.exp(x),
    "pow": lambda x, y: mp.power(x, y),
    "sin": lambda x, y: mp.sin(x),
    "cos": lambda x, y: mp.cos(x),
}


def main():
    count = wrong = 0
    with open(sys.argv[1]) as f:
        for line in f:
            name, x, y, r = line.split()
            x, y, r = float.fromhex(x), float.fromhex(y), float.fromhex(r)
            expected = rounded(FUNCTIONS[name](mp.mpf(x), mp.mpf(y)))
            count += 1
            if expected != r and not (expected != expected and r != r):
                wrong += 1
                print("%s(%r, %r): quad gives %r, mpmath %r" % (name, x, y, r, expected))
    print("%d results checked, %d disagree" % (count, wrong))
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main())
