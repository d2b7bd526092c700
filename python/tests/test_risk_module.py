"""vraxdll.risk against independent computations: numpy least squares on
ranks for the sensitivity measures, numpy's eigh for the nearest
correlation matrix, numpy quantiles and scipy's t for the replicates,
scipy.stats for the laws; the properties of the joint sample (substreams,
stratification, rank correlation with the marginals kept)."""

import copy
import math
import unittest
import warnings

import numpy as np
from scipy import stats as sps

import vraxdll
from vraxdll import risk
from test_risk import reference


def draws(inputs, n, seed=11, **options):
    return risk.sample(inputs, n, vraxdll.Generator(seed, stream=3), **options)


class NearestCorrelation(unittest.TestCase):
    def test_repaired_matrix_warns_and_is_a_correlation_matrix(self):
        c = np.array([[1.0, 0.9, -0.9], [0.9, 1.0, 0.9], [-0.9, 0.9, 1.0]])
        with warnings.catch_warnings(record=True) as caught:
            warnings.simplefilter("always")
            x = risk.nearest_correlation(c)
        self.assertEqual([w.category for w in caught], [vraxdll.LibraryWarning])
        change = float(str(caught[0].message).split("change of ")[1].split(" in")[0])
        self.assertAlmostEqual(change, np.linalg.norm(c - x), delta=1e-6)
        self.assertTrue(np.array_equal(x, x.T))
        self.assertTrue(np.all(np.diag(x) == 1.0))
        self.assertGreater(np.linalg.eigh(x)[0].min(), -1e-13)

    def test_a_correlation_matrix_comes_back_unchanged_without_warning(self):
        c = np.array([[1.0, 0.3, 0.1], [0.3, 1.0, -0.2], [0.1, -0.2, 1.0]])
        with warnings.catch_warnings():
            warnings.simplefilter("error")
            self.assertTrue(np.array_equal(risk.nearest_correlation(c), c))


class Sensitivity(unittest.TestCase):
    def test_dict_and_array_against_ranks_least_squares(self):
        # Unequal weights per input, so a swap of rows and columns or of
        # inputs shows.
        rng = np.random.default_rng(8)
        x = rng.normal(size=(500, 3))
        y = 3 * x[:, 0] - x[:, 1] + 0.2 * x[:, 2] + np.exp(x[:, 0]) + rng.normal(size=500)
        rho, srrc, prcc, contribution, r2 = reference(x, y)
        by_name = risk.sensitivity({"a": x[:, 0], "b": x[:, 1], "c": x[:, 2]}, y)
        by_array = risk.sensitivity(x, y)
        self.assertEqual(by_name.names, ("a", "b", "c"))
        self.assertEqual(by_array.names, ("x0", "x1", "x2"))
        for result in (by_name, by_array):
            for got, want in [(result.spearman, rho), (result.srrc, srrc), (result.prcc, prcc),
                              (result.contribution, contribution)]:
                np.testing.assert_allclose(got, want, rtol=0, atol=1e-12)
            self.assertAlmostEqual(result.r2, r2, delta=1e-12)
        self.assertEqual(by_name.table().shape, (3, 4))
        try:
            frame = by_name.to_pandas()
        except ImportError:
            return
        self.assertEqual(list(frame.index), ["a", "b", "c"])
        self.assertEqual(frame.loc["b", "prcc"], by_name.prcc[1])


class LatinHypercube(unittest.TestCase):
    def test_strata_positions_and_columns(self):
        g = vraxdll.Generator(4, stream=2)
        x = risk.lhs(g, 1000, 3)
        self.assertEqual(x.shape, (1000, 3))
        self.assertEqual(g.position, 1000)
        for j in range(3):
            self.assertTrue(np.array_equal(np.sort(np.floor(1000 * x[:, j])), np.arange(1000)))
        # A column of a wider design is that column of a narrower one.
        narrow = risk.lhs(vraxdll.Generator(4, stream=2), 1000, 2)
        self.assertTrue(np.array_equal(narrow, x[:, :2]))
        # The next design is another replicate.
        self.assertFalse(np.array_equal(risk.lhs(g, 1000, 3), x))

    def test_replicates_against_numpy_and_scipy(self):
        y = np.random.default_rng(2).gamma(2.0, size=(30, 200))
        p = [0.1, 0.5, 0.95]
        r = risk.replicates(y, p, confidence=0.9)
        per = np.column_stack([y.mean(axis=1), np.quantile(y, p, axis=1, method="weibull").T])
        se = per.std(axis=0, ddof=1) / math.sqrt(30)
        t = sps.t.ppf(0.95, 29)
        self.assertEqual(r.statistics, ("mean", "q(0.1)", "q(0.5)", "q(0.95)"))
        np.testing.assert_allclose(r.estimate, per.mean(axis=0), rtol=1e-13)
        np.testing.assert_allclose(r.sd, per.std(axis=0, ddof=1), rtol=1e-12)
        np.testing.assert_allclose(r.se, se, rtol=1e-12)
        np.testing.assert_allclose(r.lower, per.mean(axis=0) - t * se, rtol=1e-6)
        np.testing.assert_allclose(r.upper, per.mean(axis=0) + t * se, rtol=1e-6)
        without = risk.replicates(y[:1], p, confidence=None)
        self.assertTrue(np.all(np.isnan(without.sd)) and np.all(np.isnan(without.upper)))
        self.assertEqual(without.estimate[0], math.fsum(y[0]) / 200)


# Each law as this module builds it, its scipy twin and whether the
# library's generator samples it.
LAWS = [
    (risk.Uniform(2.0, 5.0), sps.uniform(2.0, 3.0)),
    (risk.Triangular(1.0, 2.0, 5.0), sps.triang(0.25, 1.0, 4.0)),
    (risk.Pert(1.0, 2.0, 5.0), sps.beta(2.0, 4.0, 1.0, 4.0)),
    (risk.Normal(10.0, 2.0), sps.norm(10.0, 2.0)),
    (risk.Lognormal(mean=45.0, sd=9.0),
     sps.lognorm(math.sqrt(math.log1p(0.04)), scale=45.0 / math.sqrt(1.04))),
    (risk.Lognormal.from_log(0.5, 0.3), sps.lognorm(0.3, scale=math.exp(0.5))),
    (risk.Exponential(3.0), sps.expon(scale=3.0)),
    (risk.Gamma(2.5, 2.0), sps.gamma(2.5, scale=2.0)),
    (risk.Beta(2.0, 3.0), sps.beta(2.0, 3.0)),
    (risk.Weibull(1.5, 2.0), sps.weibull_min(1.5, scale=2.0)),
    (risk.StudentT(5.0, 1.0, 2.0), sps.t(5.0, 1.0, 2.0)),
    (risk.Poisson(4.0), sps.poisson(4.0)),
    (risk.Binomial(20, 0.3), sps.binom(20, 0.3)),
    (risk.Geometric(0.25), sps.geom(0.25)),
    (risk.Discrete([1, 3, 7], [1.0, 2.0, 1.0]), sps.rv_discrete(values=([1, 3, 7], [0.25, 0.5, 0.25]))),
    (risk.Cumulative([0.0, 1.0, 4.0], [0.0, 0.5, 1.0]),
     sps.rv_histogram((np.array([0.5, 0.5]), np.array([0.0, 1.0, 4.0])), density=False)),
]


class Laws(unittest.TestCase):
    def test_functions_against_scipy_where_the_library_has_them(self):
        x = np.array([0.1, 0.5, 0.9])
        for law, twin in LAWS:
            with self.subTest(law=repr(law)):
                try:
                    q = law.ppf(x)
                except NotImplementedError as missing:
                    self.assertIn("do not cover the", str(missing))
                    self.assertTrue(law.discrete or isinstance(law, risk.Cumulative))
                    continue
                # scipy's t quantile is off by 4e-11 relative at df = 5 (the
                # library's agrees with mpmath to 1e-15 there).
                tol = 1e-9 if isinstance(law, risk.StudentT) else 1e-12
                np.testing.assert_allclose(q, twin.ppf(x), rtol=tol)
                np.testing.assert_allclose(law.cdf(q), twin.cdf(q), rtol=1e-12)
                np.testing.assert_allclose(law.sf(q), twin.sf(q), rtol=1e-12)
                np.testing.assert_allclose(law.isf(x), twin.isf(x), rtol=tol)
                np.testing.assert_allclose(law.pdf(q), twin.pdf(q), rtol=1e-12)
                self.assertIsInstance(law.cdf(float(q[1])), float)
                self.assertAlmostEqual(law.mean(), twin.mean(), delta=1e-12 * abs(twin.mean()))
                self.assertAlmostEqual(law.sd(), twin.std(), delta=1e-12 * twin.std())
                cut = law.truncate(q[0], q[2])
                np.testing.assert_allclose(cut.cdf(q), [0.0, 0.5, 1.0], rtol=1e-12, atol=1e-15)
                drawn = cut.sample(vraxdll.Generator(6), 1000)
                self.assertTrue(np.all((drawn >= q[0]) & (drawn <= q[2])))

    def test_samples_follow_the_law(self):
        # Kolmogorov-Smirnov for the continuous laws, chi-square of the
        # counts for the discrete ones, 20000 draws each at level 10^-4.
        for law, twin in LAWS:
            with self.subTest(law=repr(law)):
                g = vraxdll.Generator(99)
                try:
                    x = law.sample(g, 20000)
                except NotImplementedError:
                    continue
                self.assertEqual(g.position, 20000)
                if law.discrete:
                    self.assertEqual(x.dtype, np.int64)
                    values, counts = np.unique(x, return_counts=True)
                    expected = 20000 * twin.pmf(values)
                    keep = expected >= 5
                    chi2 = np.sum((counts[keep] - expected[keep]) ** 2 / expected[keep])
                    self.assertGreater(sps.chi2.sf(chi2, keep.sum()), 1e-4)
                else:
                    self.assertGreater(sps.kstest(x, twin.cdf).pvalue, 1e-4)

    def test_from_percentiles(self):
        cases = [(risk.Normal.from_percentiles(8.0, 14.0), sps.norm, (8.0, 14.0)),
                 (risk.Lognormal.from_percentiles(2.0, 9.0), sps.lognorm, (2.0, 9.0)),
                 (risk.Triangular.from_percentiles(2.0, 3.0, 6.0), sps.triang, (2.0, 6.0)),
                 (risk.Triangular.from_percentiles(2.0, 2.0, 6.0), sps.triang, (2.0, 6.0))]
        for law, family, (p10, p90) in cases:
            with self.subTest(law=repr(law)):
                if isinstance(law, risk.Normal):
                    twin = family(law.mu, law.sigma)
                elif isinstance(law, risk.Lognormal):
                    twin = family(law.sigma, scale=math.exp(law.mu))
                else:
                    width = law.high - law.low
                    twin = family((law.mode - law.low) / width, law.low, width)
                np.testing.assert_allclose(twin.ppf([0.1, 0.9]), [p10, p90], rtol=1e-13)
        self.assertEqual(risk.Triangular.from_percentiles(2.0, 3.0, 6.0).mode, 3.0)


class JointSample(unittest.TestCase):
    INPUTS = {"days": risk.Triangular(40.0, 55.0, 90.0), "rate": risk.Normal(1.1, 0.04),
              "wait": risk.Exponential(2.0)}

    def test_each_input_draws_from_its_own_substream(self):
        g = vraxdll.Generator(7, stream=3).jumped(500)
        x = risk.sample(self.INPUTS, 1000, g)
        self.assertEqual(g.position, 1500)
        for j, (name, law) in enumerate(self.INPUTS.items()):
            own = vraxdll.Generator(7, stream=4 + j).jumped(500)
            self.assertTrue(np.array_equal(x[name], law.sample(own, 1000)))
        # Adding an input (after the others) leaves their draws alone.
        more = dict(self.INPUTS, cost=risk.Uniform(0.0, 1.0))
        y = risk.sample(more, 1000, vraxdll.Generator(7, stream=3).jumped(500))
        for name in self.INPUTS:
            self.assertTrue(np.array_equal(x[name], y[name]))

    def test_rank_correlation_keeps_the_marginals(self):
        n = 20000
        target = np.array([[1.0, 0.6, -0.3], [0.6, 1.0, 0.0], [-0.3, 0.0, 1.0]])
        free = draws(self.INPUTS, n)
        tied = draws(self.INPUTS, n, correlation=target)
        pairs = draws(self.INPUTS, n, correlation={("days", "rate"): 0.6, ("wait", "days"): -0.3})
        columns = np.column_stack([tied[name] for name in self.INPUTS])
        np.testing.assert_allclose(sps.spearmanr(columns)[0], target, rtol=0,
                                   atol=4 / math.sqrt(n))
        for name in self.INPUTS:
            self.assertTrue(np.array_equal(np.sort(tied[name]), np.sort(free[name])))
            self.assertTrue(np.array_equal(tied[name], pairs[name]))

    def test_latin_hypercube_strata(self):
        n = 1000
        try:
            x = draws(self.INPUTS, n, method="lhs")
        except NotImplementedError as missing:
            self.assertIn("vrax_dist_ppf", str(missing))
            return
        for name, law in self.INPUTS.items():
            strata = np.floor(n * law.cdf(x[name]))
            self.assertTrue(np.array_equal(np.sort(strata), np.arange(n)))

    def test_errors_first_lines(self):
        c = np.eye(3)
        c[0, 1] = c[1, 0] = 2.0
        cases = [
            (lambda: draws(self.INPUTS, 10, method="qmc"),
             "sample: method must be 'mc' or 'lhs', got 'qmc'"),
            (lambda: draws(self.INPUTS, 10, correlation={("days", "cost"): 0.5}),
             "sample: correlation's keys must be pairs of input names, got ('days', 'cost')"),
            (lambda: draws(self.INPUTS, 10, correlation=np.eye(2)),
             "sample: correlation must be 3 x 3, one row per input, got shape (2, 2)"),
            (lambda: risk.sample(self.INPUTS, 10, vraxdll.Generator(1, stream=2**32 - 2)),
             "sample: the inputs' substreams 4294967295 to 4294967297 pass 2**32 - 1"),
            (lambda: risk.sample(self.INPUTS, 10,
                                 vraxdll.Generator(1).jumped(2**63 - 1).jumped(2**63 - 4)),
             "sample: the draw would pass position 2**64 - 1, got position "
             "18446744073709551611 and 10 values"),
            (lambda: risk.nearest_correlation(c),
             "nearest_correlation: a correlation lies in -1 to 1, got c[1, 0] = 2"),
            (lambda: risk.sensitivity(np.full((5, 2), np.nan), np.ones(5)),
             "sensitivity: the data must be finite, got x[0, 0] = nan"),
            (lambda: risk.sensitivity(np.ones((5, 2)), np.ones(4)),
             "sensitivity: y must be 1-D with the inputs' 5 values, got shape (4,)"),
            (lambda: risk.lhs(vraxdll.Generator(1), 10, 0), "lhs: d must lie in 1 to 65536, got 0"),
            (lambda: risk.replicates(np.ones((3, 4)), [1.5]),
             "replicates: a proportion lies in 0 to 1, got p[0] = 1.500000"),
            (lambda: risk.Normal(0.0, -1.0), "Normal: sigma must be positive and finite, got -1.0"),
            (lambda: risk.Triangular(1.0, 6.0, 5.0),
             "Triangular: the parameters must satisfy low <= mode <= high and low < high, "
             "got low=1.0, mode=6.0, high=5.0"),
            (lambda: risk.Normal.from_percentiles(3.0, 2.0),
             "Normal.from_percentiles: no normal law fits: finite p10 < p90 are needed, "
             "got p10 = 3, p90 = 2"),
            (lambda: risk.Normal().truncate(2.0, 1.0),
             "Normal.truncate: a must be below b, got a=2.0, b=1.0"),
        ]
        for call, headline in cases:
            with self.subTest(headline):
                with self.assertRaises(vraxdll.ArgumentError) as caught:
                    call()
                self.assertEqual(caught.exception.headline, headline)
        g = vraxdll.Generator(1)
        with self.assertRaises(vraxdll.ArgumentError) as caught:
            risk.sample(self.INPUTS, 10, g, correlation=c)
        self.assertEqual(caught.exception.headline,
                         "sample: a correlation lies in -1 to 1, got target[1, 0] = 2")
        self.assertEqual(g.position, 0)

    def test_lognormal_is_built_by_keywords_only(self):
        with self.assertRaises(TypeError) as caught:
            risk.Lognormal(45.0, 9.0)
        self.assertIn("numpy's lognormal(mean, sigma) takes the mean and sigma of their "
                      "logarithm", str(caught.exception))
        law = risk.Lognormal(mean=45.0, sd=9.0)
        x = law.sample(vraxdll.Generator(3), 200000)
        self.assertAlmostEqual(x.mean(), 45.0, delta=0.1)
        self.assertAlmostEqual(x.std(), 9.0, delta=0.1)
        self.assertEqual(copy.copy(law), law)


if __name__ == "__main__":
    unittest.main()
