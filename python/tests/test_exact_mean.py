"""Tests of the mean of ``statistics``: the exact mean of the values,
correctly rounded (derived here with fractions), on sets whose sums cancel
or overflow, in any order, for float64 and float32 data; and the IEEE
results of infinite values."""

import math
import unittest
import warnings
from fractions import Fraction

import numpy as np

import vraxdll


def exact_mean(x):
    """The mean of the values as given, correctly rounded to float64."""
    values = [Fraction(float(v)) for v in x]
    return float(sum(values) / len(values))


class ExactMeanTest(unittest.TestCase):
    def test_cancelling_and_overflowing_sets(self):
        rng = np.random.default_rng(20270104)
        cases = {
            "1e17, -1e17, 1": [1e17, -1e17, 1.0],
            "1e16, -1e16, 1, 1": [1e16, -1e16, 1.0, 1.0],
            "normals and +-1e12": list(rng.normal(size=10)) + [1e12, -1e12],
            "a sum beyond the float64 range": [1e308, 1e308, -1e307],
            "a mean of 1e15 against a spread of 2": [1e15 + 1, 1e15 + 2, 1e15 + 3, 1e15 + 5],
        }
        for name, x in cases.items():
            with self.subTest(name):
                self.assertEqual(vraxdll.statistics(np.array(x)).mean, exact_mean(x))
        x32 = np.array([1e30, -1e30, 1.0], dtype=np.float32)
        self.assertEqual(vraxdll.statistics(x32).mean, exact_mean(x32))

    def test_the_mean_does_not_depend_on_the_order(self):
        rng = np.random.default_rng(7)
        v = rng.normal(size=2000) * 10.0 ** rng.integers(-30, 30, size=2000)
        x = np.concatenate([v, -v, [3.0]])
        for _ in range(5):
            rng.shuffle(x)
            self.assertEqual(vraxdll.statistics(x).mean, 3.0 / x.size)

    def test_infinite_values_give_the_ieee_results(self):
        inf = math.inf
        with warnings.catch_warnings():
            # An infinite mean has no coefficient of variation: the library warns.
            warnings.simplefilter("ignore", vraxdll.LibraryWarning)
            self.assertEqual(vraxdll.statistics([1, inf, 2]).mean, inf)
            self.assertEqual(vraxdll.statistics([1, -inf, 2]).mean, -inf)
            self.assertTrue(math.isnan(vraxdll.statistics([inf, 1, -inf]).mean))
            r = vraxdll.statistics(np.array([1, inf, 2], dtype=np.float32))
            self.assertEqual(r.mean, inf)
            for value in (r.variance, r.sd, r.skewness, r.kurtosis):
                self.assertTrue(math.isnan(value))
            self.assertTrue(math.isnan(vraxdll.convergence([1.0, 2.0, 3.0, 4.0, inf], left_out=1)))


if __name__ == "__main__":
    unittest.main()
