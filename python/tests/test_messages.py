"""The first line of every ValueError for a bad argument: the function, the
argument and what is wrong, then the library's report where the library
made the check, also kept as the exception's ``report``."""

import unittest

import numpy as np

import vraxdll
from vraxdll import legacy

NAN = float("nan")

# call, the first line, whether the library's report follows
CASES = [
    # The samplers: each refused parameter by name, as given.
    (lambda s: s.uniform(NAN, 1.0), "Stream.uniform: low must not be NaN, got nan", True),
    (lambda s: s.normal(0.0, NAN, size=3), "Stream.normal: sd must not be NaN, got nan", True),
    (lambda s: s.triangular(90, 55, 40, size=3),
     "Stream.triangular: the limits must not be in reverse order, low <= mode <= high, "
     "got low=90.0, mode=55.0, high=40.0", True),
    (lambda s: s.triangular(0, 2, 1),
     "Stream.triangular: the mode must lie between the limits, low <= mode <= high, "
     "got low=0.0, mode=2.0, high=1.0", True),
    (lambda s: s.lognormal(mean=5, sd=0), "Stream.lognormal: sd must not be 0, got 0.0", True),
    (lambda s: s.beta(2, -1.5, size=(2, 2)), "Stream.beta: q must be positive, got -1.5", True),
    (lambda s: s.beta(1e-50, 1), "Stream.beta: p must be positive, got 1e-50 "
     "(0.0 in single precision)", True),
    (lambda s: s.geometric(np.float32(1.0)), "Stream.geometric: p must lie in (0, 1), got 1.0",
     True),
    (lambda s: s.yes_no(0.99999999),
     "Stream.yes_no: p must lie in (0, 1), got 0.99999999 (1.0 in single precision)", True),
    (lambda s: s.correlated_normals(0, 0, 0, 1, 0.5),
     "Stream.correlated_normals: sd1 = 0 needs corr * sd2 = 0, got corr=0.5 and sd2=1.0", True),
    (lambda s: s.triangular(0, 1, 10**400),
     "Stream.triangular: high is beyond the range of a float, got 100000000000...000000 "
     "(401 digits)", False),
    # Sizes, seeds, jumps and blocks.
    (lambda s: s.uniform(size=-5),
     "Stream.uniform: size must not have negative dimensions, got -5", False),
    (lambda s: s.uniform(size=2**31),
     "Stream.uniform: size must make at most 2147483647 deviates, got 2147483648", True),
    (lambda s: s.normal(size=2**400),
     "Stream.normal: size must make at most 2147483647 deviates, got 258224987808...493376 "
     "(121 digits)", False),
    (lambda s: vraxdll.Stream(0), "Stream: seed must lie in 1..2147483646, got 0", True),
    (lambda s: vraxdll.Stream(-2**200),
     "Stream: seed must lie in 1..2147483646, got -16069380442...301376 (61 digits)", False),
    (lambda s: vraxdll.Stream.from_key(-1), "Stream.from_key: key must lie in 0..2**64 - 1, "
     "got -1", False),
    (lambda s: vraxdll.Stream(1).spawn(1, 10)[0].jumped(11), "Stream.jumped: k must lie in 0..10, what is left "
     "of this spawned stream's block, got 11", False),
    (lambda s: s.spawn(3, 2**30), "Stream.spawn: n * spacing must be at most the period, "
     "2147483646, got 3221225472", False),
    # The reductions.
    (lambda s: vraxdll.quantiles([1.0, 2.0, 3.0], [0.5, 1.0]),
     "quantiles: proportions must lie in (0, 1), got 1.0", True),
    (lambda s: vraxdll.quantiles(np.ones(3, np.float32), [[0.5, -0.25]]),
     "quantiles: proportions must lie in (0, 1), got -0.25", True),
    (lambda s: vraxdll.quantiles([], [0.5]),
     "quantiles: x must hold at least one value, got an empty array", True),
    (lambda s: vraxdll.quantiles([1.0], []), "quantiles: p must hold at least one proportion, "
     "got none", True),
    (lambda s: vraxdll.statistics(np.zeros((0, 2))),
     "statistics: x must hold at least one row, got 0", True),
    (lambda s: vraxdll.statistics([1.0, 2.0], confidence=95),
     "statistics: confidence must be a fraction, 0 < confidence < 1, or None for no limits, "
     "got 95; for 95 % give confidence=0.95", False),
    (lambda s: vraxdll.histogram([1.0, 2.0], 5, 1, 4),
     "histogram: low must be less than high, got low=5.0, high=1.0", True),
    (lambda s: vraxdll.histogram([1.0, 2.0], 0, 1, 2),
     "histogram: classes must be at least 3 (both open classes included), got 2", True),
    (lambda s: vraxdll.histogram([1.0, NAN], 0, 1, 4),
     "histogram: x must not contain NaN (a missing value has no class)", True),
    (lambda s: vraxdll.histogram(np.ones(2, np.float32), 0, 1e39, 4),
     "histogram: high must be finite in single precision, as the float32 data are, got inf",
     True),
    (lambda s: vraxdll.histogram([1.0], 0, float("inf"), 4),
     "histogram: high must be finite, got inf", False),
    (lambda s: vraxdll.sort([]), "sort: x must hold at least one value, got an empty array",
     True),
    (lambda s: vraxdll.spearman([1, 2, 3], [1, 2]),
     "spearman: x and y must have the same length, got 3 and 2", False),
    (lambda s: vraxdll.convergence([1.0, 2.0, 3.0], 3),
     "convergence: left_out must lie in 0..2, len(x) - 1, got 3", True),
    (lambda s: vraxdll.convergence([1.0, 2.0, 3.0], 2**70),
     "convergence: left_out is beyond the range of a 64-bit integer, got 1180591620717411303424",
     False),
    # The exports' module.
    (lambda s: legacy.beta(0, 2), "legacy.beta: p must be positive, got 0.0", True),
    (lambda s: legacy.quantiles([1, 2], [0.5, 1.0]),
     "legacy.quantiles: proportions must lie in (0, 1), got 1.0", True),
    (lambda s: legacy.histogram([1, 2], low=5, high=1, classes=4),
     "legacy.histogram: low must be less than high, got low=5.0, high=1.0", True),
]


class FirstLines(unittest.TestCase):
    def test_each_bad_argument_is_named_with_what_is_wrong(self):
        for call, headline, reported in CASES:
            with self.subTest(headline):
                stream = vraxdll.Stream(42)
                with self.assertRaises(vraxdll.ArgumentError) as raised:
                    call(stream)
                error = raised.exception
                self.assertIsInstance(error, ValueError)
                first, *rest = str(error).splitlines()
                self.assertEqual((first, error.headline), (headline, headline))
                if reported:
                    self.assertIn("***", error.report)
                    self.assertEqual(rest, error.report.lstrip("\n").splitlines())
                else:
                    self.assertEqual((rest, error.report), ([], ""))
                self.assertEqual(stream.state, 42)


if __name__ == "__main__":
    unittest.main()
