"""The number of uniforms between two states of the generator.

The generator is x -> 16807 x mod (2^31 - 1), and 16807 generates the whole
multiplicative group, whose order 2^31 - 2 = 2 * 3^2 * 7 * 11 * 31 * 151 * 331
has only small prime factors.  So the distance d with b = a * 16807^d is a
discrete logarithm that the Pohlig-Hellman method finds at once: d modulo
each prime power from a table of that many powers, then the Chinese
remainder theorem.  A spawned stream uses it to count the uniforms that a
sampler with a variable number of uniforms per deviate has taken.
"""

from typing import Dict, Tuple

MODULUS = 2147483647
PERIOD = MODULUS - 1
MULTIPLIER = 16807
_PRIME_POWERS = (2, 9, 7, 11, 31, 151, 331)

# Per prime power m: the cofactor PERIOD / m, the logarithms of the powers
# of an element of order m, and the Chinese remainder coefficient.
_Table = Tuple[int, Dict[int, int], int]


def _tables() -> Tuple[_Table, ...]:
    tables = []
    for m in _PRIME_POWERS:
        cofactor = PERIOD // m
        root = pow(MULTIPLIER, cofactor, MODULUS)  # of order m
        logarithms: Dict[int, int] = {}
        power = 1
        for j in range(m):
            logarithms[power] = j
            power = power * root % MODULUS
        crt = cofactor * pow(cofactor, -1, m) % PERIOD
        tables.append((cofactor, logarithms, crt))
    return tuple(tables)


_TABLES = _tables()


def distance(a: int, b: int) -> int:
    """The d in [0, 2^31 - 2) with b = a * 16807^d mod (2^31 - 1): the number
    of uniforms that lead from state a to state b."""
    x = b * pow(a, -1, MODULUS) % MODULUS
    d = 0
    for cofactor, logarithms, crt in _TABLES:
        d += logarithms[pow(x, cofactor, MODULUS)] * crt
    return d % PERIOD
