"""Tests of the reductions: results against numpy and scipy on samples
beyond the exports' 32767 values, the named statistics and their array, the
dtypes taken and refused, NaN as missing, warnings, and the edge cases of
each reduction."""

import unittest
import warnings

import numpy as np
import pandas as pd
from scipy import stats as sps

import vraxdll

RNG = np.random.default_rng(20240611)
LARGE = 1e5 + RNG.normal(0, 2, 200_000)  # a mean large against the spread


def moments(x):
    """Mean, variance (n - 1), skewness and excess kurtosis (n), in extended
    precision: accurate far beyond the float64 formulas of numpy and scipy
    on data whose mean is large against their spread."""
    x = np.asarray(x, dtype=np.longdouble)
    n = x.size
    d = x - x.mean()
    d -= d.mean()
    m2, m3, m4 = (d ** 2).mean(), (d ** 3).mean(), (d ** 4).mean()
    return tuple(float(v) for v in (x.mean(), m2 * n / (n - 1), m3 / m2 ** 1.5, m4 / m2 ** 2 - 3))


class Statistics(unittest.TestCase):
    def test_against_numpy_and_scipy(self):
        for name, x in [("float64", LARGE), ("float32", LARGE.astype(np.float32)),
                        ("int32", RNG.integers(-50, 50, 70_000).astype(np.int32))]:
            with self.subTest(name):
                r = vraxdll.statistics(x)
                exact = x.astype(np.float64)
                n = exact.size
                self.assertEqual(r.count, n)
                mean, variance, skewness, kurtosis = moments(x)
                for got, expected in [(r.mean, mean), (r.variance, variance),
                                      (r.sd, np.sqrt(variance)), (r.skewness, skewness),
                                      (r.kurtosis, kurtosis), (r.cv, np.sqrt(variance) / mean)]:
                    self.assertAlmostEqual(got, expected, delta=1e-11 * abs(expected) + 1e-14)
                self.assertAlmostEqual(r.skewness, sps.skew(exact), delta=1e-6)
                self.assertEqual((r.min, r.max, r.range),
                                 (exact.min(), exact.max(), exact.max() - exact.min()))
                t = sps.t.ppf(0.975, n - 1) * exact.std(ddof=1) / np.sqrt(n)
                np.testing.assert_allclose(r.mean_limits, (exact.mean() - t, exact.mean() + t),
                                           rtol=1e-6)
                # The double chi-square quantiles: as close as the variance itself.
                chi = sps.chi2.ppf([0.975, 0.025], n - 1)
                np.testing.assert_allclose(r.variance_limits, (n - 1) * exact.var(ddof=1) / chi,
                                           rtol=1e-10)

    def test_fields_and_the_fifteen_rows(self):
        x = RNG.normal(size=(500, 3)) * [1, 10, 100]
        r = vraxdll.statistics(x, confidence=0.9)
        table = np.asarray(r)
        self.assertEqual((table.shape, table.dtype), ((15, 3), np.float64))
        rows = [r.mean, r.variance, r.sd, r.skewness, r.kurtosis, r.min, r.max, r.range, r.cv,
                r.count, *r.mean_limits, *r.variance_limits]
        for i, row in enumerate(rows):
            np.testing.assert_array_equal(table[i], row)
            np.testing.assert_array_equal(r[i], row)
        self.assertTrue(np.all(np.isnan(table[14])))
        self.assertEqual(r.count.dtype, np.int64)
        self.assertEqual(r.confidence, 0.9)
        for j in range(3):  # each column is the statistics of that variable alone
            np.testing.assert_array_equal(table[:, j], np.asarray(vraxdll.statistics(x[:, j], 0.9)))
        one = vraxdll.statistics(x[:, 0])
        self.assertIsInstance(one.mean, float)
        self.assertIsInstance(one.count, int)
        self.assertEqual(np.asarray(one).shape, (15,))
        self.assertIn("mean=", repr(one))

    def test_missing_values_and_confidence(self):
        r = vraxdll.statistics([[1, 10], [np.nan, 20], [3, 30]])
        np.testing.assert_array_equal(r.mean, [2, 20])
        np.testing.assert_array_equal(r.count, [2, 2])
        off = vraxdll.statistics([1.0, 2.0, 4.0], confidence=None)
        self.assertTrue(all(np.isnan(off.mean_limits + off.variance_limits)))
        self.assertIsNone(off.confidence)

    def test_confidence_is_a_fraction(self):
        x = RNG.normal(size=200)
        for level in (0.5, 0.95, 0.999):  # scipy's t interval at the same level
            with self.subTest(level=level):
                r = vraxdll.statistics(x, confidence=level)
                self.assertEqual(r.confidence, level)
                np.testing.assert_allclose(
                    r.mean_limits, sps.t.interval(level, x.size - 1, loc=x.mean(), scale=sps.sem(x)),
                    rtol=1e-5)
        for level, message in [(95, "give confidence=0.95"), (99.9, "give confidence=0.999"),
                               (1, "give confidence=0.01"), (0, "0 < confidence < 1"),
                               (-0.5, "0 < confidence < 1"), (100, "None for no limits"),
                               (float("nan"), "0 < confidence < 1")]:
            with self.subTest(level=level):
                with self.assertRaises(ValueError) as raised:
                    vraxdll.statistics(x, confidence=level)
                self.assertIn(message, str(raised.exception))

    def test_warnings_carry_the_library_text(self):
        for name, x in [("constant", np.full(100, 3.0)), ("one value", [5.0])]:
            with self.subTest(name):
                with warnings.catch_warnings(record=True) as caught:
                    warnings.simplefilter("always")
                    r = vraxdll.statistics(x)
                self.assertEqual(len(caught), 1)
                self.assertIs(caught[0].category, vraxdll.LibraryWarning)
                self.assertTrue(issubclass(vraxdll.LibraryWarning, RuntimeWarning))
                self.assertIn("WARNING", str(caught[0].message))
                self.assertEqual(caught[0].filename, __file__)
                self.assertEqual(r.count, len(x))


class Inputs(unittest.TestCase):
    def test_lists_series_and_real_dtypes_agree(self):
        base = np.array([3.0, -1.0, 4.0, 1.0, -5.0, 9.0, 2.0, 6.0])
        expected = np.asarray(vraxdll.statistics(base))
        for name, x in [("list", base.tolist()), ("Series", pd.Series(base)),
                        ("int64", base.astype(np.int64)), ("int8", base.astype(np.int8)),
                        ("float16", base.astype(np.float16)), ("strided", np.repeat(base, 2)[::2]),
                        ("nullable Series", pd.Series(base.astype(int), dtype="Int64")),
                        ("big-endian", base.astype(">f8"))]:
            with self.subTest(name):
                np.testing.assert_array_equal(np.asarray(vraxdll.statistics(x)), expected)
                self.assertEqual(vraxdll.quantiles(x, 0.5), vraxdll.quantiles(base, 0.5))
                self.assertEqual(vraxdll.spearman(x, base), 1.0)

    def test_pandas_na_is_missing(self):
        x = pd.Series([1.0, None, 3.0, 8.0], dtype="Float64")
        self.assertEqual(vraxdll.statistics(x).count, 3)
        self.assertEqual(vraxdll.quantiles(x, 0.5), 3.0)

    def test_float32_data_take_the_float_functions(self):
        x = RNG.normal(size=1001).astype(np.float32)
        values, order = vraxdll.sort(x)
        self.assertEqual(values.dtype, np.float32)
        np.testing.assert_array_equal(values, x[order])

    def test_refused_dtypes(self):
        for name, x in [("complex", np.ones(3, complex)), ("object", [1, None]),
                        ("text", ["1", "2"]), ("dates", np.array(["2024-01-01"], "M8[D]"))]:
            for call in (vraxdll.statistics, vraxdll.sort, lambda v: vraxdll.quantiles(v, 0.5)):
                with self.subTest(name, call=call):
                    self.assertRaises(TypeError, call, x)


class Quantiles(unittest.TestCase):
    def test_against_numpy_weibull(self):
        p = [0.001, 0.1, 0.25, 0.5, 0.9, 0.999]
        for x in (LARGE, LARGE.astype(np.float32), RNG.integers(0, 10, 5001)):
            with self.subTest(dtype=x.dtype):
                np.testing.assert_allclose(vraxdll.quantiles(x, p),
                                           np.quantile(x.astype(np.float64), p, method="weibull"),
                                           rtol=1e-13)

    def test_shapes_missing_values_and_ends(self):
        q = vraxdll.quantiles([9, 1, np.nan, 5, 3, 7, 2, 8, 4, 6], [[0.25, 0.5], [0.95, 0.05]])
        np.testing.assert_array_equal(q, [[2.5, 5], [9, 1]])
        self.assertIsInstance(vraxdll.quantiles([1, 2, 3], 0.5), float)
        for p in (0, 1, -0.5, np.nan):
            with self.subTest(p=p):
                self.assertRaises(ValueError, vraxdll.quantiles, [1, 2, 3], [0.5, p])


class Histogram(unittest.TestCase):
    def test_classes_marks_and_exact_counts(self):
        for dtype in (np.float64, np.float32):
            with self.subTest(dtype=dtype):
                x = np.array([0, 0.5, 2, 2.1, 10, 10.5], dtype)
                r = vraxdll.histogram(x, low=0, high=10, classes=7)
                self.assertIsInstance(r, vraxdll.HistogramResult)
                counts, marks, edges = r
                np.testing.assert_array_equal(marks, [-1, 1, 3, 5, 7, 9, 11])
                np.testing.assert_array_equal(counts, [1, 2, 1, 0, 0, 1, 1])
                np.testing.assert_array_equal(edges, [-np.inf, 0, 2, 4, 6, 8, 10, np.inf])
                self.assertEqual((marks.dtype, counts.dtype, edges.dtype),
                                 (np.float64, np.int64, np.float64))
        many = np.full(20_000_000, 0.5, np.float32)  # beyond a float tally's 2^24
        self.assertEqual(vraxdll.histogram(many, 0, 1, 3).counts.tolist(), [0, 20_000_000, 0])

    def test_edges_hold_their_classes_closed_on_the_right(self):
        # Each value counts in the class (edges[i], edges[i + 1]]: values on
        # an edge in the class below it, unlike numpy's bins; limits whose
        # width is not a binary fraction, float32 data rounding the limits,
        # and limits whose difference overflows.
        for x, low, high, k in [
                (np.linspace(-1, 2, 301), -0.3, 1.3, 18),
                (np.linspace(-1, 2, 301).astype(np.float32), -0.3, 1.3, 18),
                (np.array([-1.6e308, -1.2e308, -1e308, -7e307, 1e307, 6e307, 1.3e308, 1.6e308]),
                 -1.5e308, 1.5e308, 8)]:
            with self.subTest(dtype=x.dtype, low=low, high=high):
                r = vraxdll.histogram(x, low, high, k)
                self.assertEqual((r.counts.size, r.marks.size, r.edges.size), (k, k, k + 1))
                self.assertEqual((r.edges[0], r.edges[-1]), (-np.inf, np.inf))
                self.assertTrue(np.all(np.diff(r.edges) > 0))
                inner = r.marks[1:-1]
                np.testing.assert_allclose(inner, r.edges[1:-2] / 2 + r.edges[2:-1] / 2,
                                           rtol=1e-6)
                self.assertEqual(r.counts.sum(), x.size)
                # Away from rounding at the edges, the classes are those of the edges.
                edges = r.edges[1:-1]
                safe = x[np.all(np.abs(x[:, None] / 2 - edges / 2) > 1e-6 * np.abs(edges), axis=1)]
                classes = np.searchsorted(r.edges, safe.astype(np.float64), side="left") - 1
                np.testing.assert_array_equal(vraxdll.histogram(safe, low, high, k).counts,
                                              np.bincount(classes, minlength=k))
        r = vraxdll.histogram([0.0, 1.0, 2.0], 0, 2, 4)  # on the edges: the class below
        self.assertEqual(r.counts.tolist(), [1, 1, 1, 0])

    def test_against_numpy_inside_the_limits(self):
        x = RNG.uniform(-1, 11, 100_000)
        counts, marks, _ = vraxdll.histogram(x, 0, 10, 12)
        inner, _ = np.histogram(x[(x > 0) & (x <= 10)], bins=10, range=(0, 10))
        np.testing.assert_array_equal(counts[1:-1], inner)
        self.assertEqual((counts[0], counts[-1]), ((x <= 0).sum(), (x > 10).sum()))
        np.testing.assert_allclose(marks, np.arange(-0.5, 11))

    def test_limits_must_be_finite_and_may_be_huge(self):
        for low, high in [(-np.inf, np.inf), (0, np.inf), (-np.inf, 0)]:
            with self.subTest(low=low, high=high):
                with self.assertRaises(ValueError) as raised:
                    vraxdll.histogram([1.0, 2.0], low, high, 10)
                self.assertIn("must be finite", str(raised.exception))
        # hi - lo overflows: one value in each middle class, finite marks
        # inside the limits, infinite ones beyond, and no warning.
        with warnings.catch_warnings():
            warnings.simplefilter("error")
            counts, marks, _ = vraxdll.histogram([-1e308, 0, 1e308], -1.7e308, 1.7e308, 5)
        self.assertEqual(counts.tolist(), [0, 1, 1, 1, 0])
        np.testing.assert_allclose(marks[1:-1], [-1.7e308 / 3 * 2, 0, 1.7e308 / 3 * 2], atol=1e294)
        self.assertEqual((marks[0], marks[-1]), (-np.inf, np.inf))


class Sort(unittest.TestCase):
    def test_magnitude_order_in_the_input_dtype(self):
        for x, values, order in [([3.0, 1.0, 2.0], [1, 2, 3], [1, 2, 0]),
                                 ([-3.0, 1.0, 2.0], [1, 2, -3], [1, 2, 0]),
                                 (np.array([5, -2, 0, 7], np.int16), [0, -2, 5, 7], [2, 1, 0, 3])]:
            with self.subTest(x=x):
                got_values, got_order = vraxdll.sort(x)
                np.testing.assert_array_equal(got_values, values)
                np.testing.assert_array_equal(got_order, order)
                self.assertEqual(got_values.dtype, np.asarray(x).dtype)
                self.assertEqual(got_order.dtype, np.int64)

    def test_a_long_sample(self):
        x = RNG.normal(size=100_000)
        values, order = vraxdll.sort(x)
        np.testing.assert_array_equal(np.abs(values), np.sort(np.abs(x)))
        np.testing.assert_array_equal(values, x[order])


class Spearman(unittest.TestCase):
    def test_against_scipy_with_ties(self):
        x = RNG.integers(0, 30, 50_000)
        y = x + RNG.integers(0, 60, 50_000)
        for a, b in [(x, y), (x.astype(np.float32), y.astype(np.float32)), (x, -y)]:
            with self.subTest(dtype=a.dtype):
                self.assertAlmostEqual(vraxdll.spearman(a, b), sps.spearmanr(a, b)[0], places=12)

    def test_short_samples(self):
        self.assertTrue(np.isnan(vraxdll.spearman([], [])))
        self.assertTrue(np.isnan(vraxdll.spearman([1.0], [2.0])))
        self.assertRaises(ValueError, vraxdll.spearman, [1, 2, 3], [1, 2])


class Convergence(unittest.TestCase):
    def test_change_of_the_summary(self):
        x = np.sin(np.arange(1, 40_001))
        self.assertEqual(vraxdll.convergence(x, left_out=0), 0.0)
        change = vraxdll.convergence(x, left_out=20_000)
        first = x[:20_000]
        moved = max(abs(x.mean() - first.mean()), abs(x.std(ddof=1) - first.std(ddof=1)))
        self.assertGreaterEqual(change, moved / first.std(ddof=1) * (1 - 1e-9))
        for left_out in (-1, 40_000):
            self.assertRaises(ValueError, vraxdll.convergence, x, left_out)


if __name__ == "__main__":
    unittest.main()
