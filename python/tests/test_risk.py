"""The risk toolkit's C functions through ctypes against independent
computations: numpy least squares on midranks and scipy's Spearman
coefficients for the sensitivity measures, numpy's symmetric
eigendecomposition for the nearest correlation matrix."""

import ctypes
import unittest

import numpy as np
from scipy import stats as sps

import vraxdll  # noqa: F401  (loads the library)
from vraxdll import _library


def _ptr(a):
    return a.ctypes.data_as(ctypes.c_void_p)


def sensitivity(x, y):
    """x: n x d (rows of observations); the table of vrax_sensitivity."""
    n, d = x.shape
    xc = np.asfortranarray(x, dtype=np.float64)
    yc = np.ascontiguousarray(y, dtype=np.float64)
    table = np.empty(4 * d + 1)
    status = _library.library.vrax_sensitivity(n, d, _ptr(xc), n, _ptr(yc), _ptr(table))
    assert status == 0, status
    return table


def reference(x, y):
    """The same measures by numpy and scipy."""
    n, d = x.shape
    rx = np.column_stack([sps.rankdata(x[:, j]) for j in range(d)])
    ry = sps.rankdata(y)
    rho = np.array([sps.spearmanr(x[:, j], y)[0] for j in range(d)])
    design = np.column_stack([np.ones(n), rx])
    b, *_ = np.linalg.lstsq(design, ry, rcond=None)
    srrc = b[1:] * rx.std(axis=0) / ry.std()
    resid = ry - design @ b
    r2 = 1 - resid @ resid / ((ry - ry.mean()) @ (ry - ry.mean()))
    prcc = []
    for j in range(d):
        others = np.column_stack([np.ones(n), np.delete(rx, j, axis=1)])
        ex = rx[:, j] - others @ np.linalg.lstsq(others, rx[:, j], rcond=None)[0]
        ey = ry - others @ np.linalg.lstsq(others, ry, rcond=None)[0]
        prcc.append(ex @ ey / np.sqrt((ex @ ex) * (ey @ ey)))
    contribution = rho * np.abs(rho) / (rho @ rho)
    return rho, srrc, np.array(prcc), contribution, r2


class Sensitivity(unittest.TestCase):
    def test_against_numpy_and_scipy(self):
        rng = np.random.default_rng(31)
        for n, d, ties in [(50, 3, False), (2000, 6, True), (20000, 10, False)]:
            with self.subTest(n=n, d=d, ties=ties):
                x = rng.normal(size=(n, d))
                if ties:
                    x[:, 1] = np.round(x[:, 1] * 2)
                y = (x * np.arange(1, d + 1)).sum(axis=1) + np.exp(x[:, 0]) + rng.normal(size=n)
                if ties:
                    y = np.round(y)
                t = sensitivity(x, y).reshape(-1)
                rho, srrc, prcc, contribution, r2 = reference(x, y)
                got = t[:4 * d].reshape(d, 4)
                np.testing.assert_allclose(got[:, 0], rho, rtol=0, atol=1e-12)
                np.testing.assert_allclose(got[:, 1], srrc, rtol=0, atol=1e-12)
                np.testing.assert_allclose(got[:, 2], prcc, rtol=0, atol=1e-12)
                np.testing.assert_allclose(got[:, 3], contribution, rtol=0, atol=1e-12)
                self.assertAlmostEqual(t[4 * d], r2, delta=1e-12)


class NearestCorrelation(unittest.TestCase):
    def test_semidefinite_unit_diagonal_and_optimal(self):
        # Random symmetric matrices of unit diagonal, none semidefinite;
        # the eigenvalues of the result by numpy's eigh.
        rng = np.random.default_rng(5)
        for d in (3, 10, 40):
            with self.subTest(d=d):
                a = rng.uniform(-1, 1, size=(d, d))
                a = (a + a.T) / 2
                np.fill_diagonal(a, 1.0)
                x = np.empty((d, d))
                change = ctypes.c_double()
                status = _library.library.vrax_nearest_correlation(
                    d, _ptr(np.asfortranarray(a)), _ptr(x), ctypes.byref(change))
                self.assertEqual(status, 0)
                x = x.T  # column-major out
                self.assertTrue(np.array_equal(x, x.T))
                self.assertTrue(np.all(np.diag(x) == 1.0))
                w, _ = np.linalg.eigh(x)
                self.assertGreater(w.min(), -1e-13)
                self.assertAlmostEqual(change.value, np.linalg.norm(a - x), delta=1e-12)
                # Optimality of the projection onto a convex set: <A - X,
                # Y - X> <= 0 for every correlation matrix Y, here the
                # extreme ones s s^T, s in {-1, 1}^d.
                for _ in range(50):
                    s = rng.choice([-1.0, 1.0], size=d)
                    y = np.outer(s, s)
                    self.assertLessEqual(np.sum((a - x) * (y - x)), 1e-9)


if __name__ == "__main__":
    unittest.main()
