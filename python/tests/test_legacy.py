"""Tests of the ctypes binding: arguments reach the exports in the right
order and type, arrays of any layout are passed correctly, bad counts raise
ValueError before a call, and the library's own process-ending reports come
through.  Run with VRAXDLL_LIBRARY naming the library:

    VRAXDLL_LIBRARY=build/native/lib/libvraxdll.so python3 -m unittest discover -s python/tests
"""

import os
import subprocess
import sys
import unittest

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, "python"))

import vraxdll  # noqa: E402


def f32(value):
    return float(np.float32(value))


def run_python(code):
    """Runs `code` in a fresh interpreter with the binding importable."""
    env = dict(os.environ, PYTHONPATH=os.path.join(ROOT, "python"))
    return subprocess.run([sys.executable, "-c", code], env=env, capture_output=True,
                          text=True, timeout=60, stdin=subprocess.DEVNULL)


class Samplers(unittest.TestCase):
    # Each case starts from seed 1; the expected values are the library's
    # first deviates for these arguments, so a swapped or mistyped argument
    # shows.
    CASES = [
        ("uniform(0, 1)", lambda: vraxdll.uniform(0, 1), 7.826368e-6),
        ("uniform(low=10, high=20)", lambda: vraxdll.uniform(low=10, high=20), 10.000078),
        ("triangular", lambda: vraxdll.triangular(low=0, mode=0.5, high=1), 0.0019781769),
        ("normal", lambda: vraxdll.normal(mean=100, sd=10), 80.75476),
        ("lognormal", lambda: vraxdll.lognormal(mean=1, sd=1), 0.14243852),
        ("beta", lambda: vraxdll.beta(p=2, q=3), 0.58260226),
        ("geometric", lambda: vraxdll.geometric(p=0.5), 17),
        ("correlated z1", lambda: vraxdll.correlated_normals(10, 2, 20, 3, corr=0.5)[0], 6.1509523),
        ("correlated z2", lambda: vraxdll.correlated_normals(10, 2, 20, 3, corr=0.5)[1], 18.917242),
    ]

    def test_first_deviates_from_seed_one(self):
        for name, draw, expected in self.CASES:
            with self.subTest(name):
                vraxdll.set_seed(1)
                value = draw()
                self.assertAlmostEqual(value, expected, delta=abs(expected) * 3e-7)
                self.assertEqual(value, f32(value), "results are single-precision values")

    def test_yes_no_and_types(self):
        vraxdll.set_seed(1)
        self.assertEqual([vraxdll.yes_no(p=0.3) for _ in range(5)], [0, 0, 1, 0, 0])
        self.assertIsInstance(vraxdll.geometric(0.5), int)
        self.assertIsInstance(vraxdll.normal(), float)

    def test_seed_resumes_the_stream(self):
        vraxdll.set_seed(1)
        vraxdll.uniform()
        self.assertEqual(vraxdll.get_seed(), 16807)
        vraxdll.set_seed(424242)
        vraxdll.normal()
        state = vraxdll.get_seed()
        ahead = [vraxdll.beta(2, 3), vraxdll.normal(), vraxdll.uniform()]
        vraxdll.set_seed(state)
        self.assertEqual([vraxdll.beta(2, 3), vraxdll.normal(), vraxdll.uniform()], ahead)

    def test_clock_seed(self):
        vraxdll.set_seed(0)
        self.assertGreaterEqual(vraxdll.get_seed(), 1)


class Statistics(unittest.TestCase):
    def test_columns_of_a_matrix(self):
        rng = np.random.default_rng(5)
        x = (rng.normal(size=(200, 3)) * [1, 10, 100] + [0, 5, -50]).astype(np.float32)
        stat = vraxdll.statistics(x)
        self.assertEqual(stat.shape, (15, 3))
        self.assertEqual(stat.dtype, np.float32)
        np.testing.assert_allclose(stat[0], x.mean(axis=0), rtol=1e-5, atol=1e-5)
        np.testing.assert_allclose(stat[1], x.var(axis=0, ddof=1), rtol=1e-4)
        np.testing.assert_array_equal(stat[5], x.min(axis=0))
        np.testing.assert_array_equal(stat[6], x.max(axis=0))
        np.testing.assert_array_equal(stat[9], [200, 200, 200])
        self.assertTrue(np.all(stat[10] < stat[0]) and np.all(stat[0] < stat[11]))
        self.assertTrue(np.all(np.isnan(stat[14])))

    def test_layouts_and_sequences_give_the_same_result(self):
        base = np.arange(1.0, 41.0) ** 1.5
        expected = vraxdll.statistics(base.astype(np.float32))
        self.assertEqual(expected.shape, (15,))
        for name, x in [("list", list(base)), ("float64", base),
                        ("strided", np.repeat(base, 2)[::2]),
                        ("column", base.reshape(-1, 1)[:, 0])]:
            with self.subTest(name):
                np.testing.assert_array_equal(vraxdll.statistics(x), expected)
        transposed = np.ascontiguousarray(np.stack([base, -base])).T  # C order, not Fortran
        np.testing.assert_array_equal(vraxdll.statistics(transposed)[:, 0], expected)

    def test_row_with_nan_is_left_out(self):
        stat = vraxdll.statistics([[1, 10], [np.nan, 20], [3, 30]])
        np.testing.assert_array_equal(stat[0], [2, 20])
        np.testing.assert_array_equal(stat[9], [2, 2])

    def test_histogram_classes(self):
        marks, tallies = vraxdll.histogram([0, 0.5, 2, 2.1, 10, 10.5], low=0, high=10, classes=7)
        np.testing.assert_array_equal(marks, [-1, 1, 3, 5, 7, 9, 11])
        np.testing.assert_array_equal(tallies, [1, 2, 1, 0, 0, 1, 1])

    def test_quantiles_interpolate_and_skip_nan(self):
        q = vraxdll.quantiles([9, 1, np.nan, 5, 3, 7, 2, 8, 4, 6], proportions=[0.25, 0.5, 0.95])
        np.testing.assert_array_equal(q, [2.5, 5, 9])

    def test_sort_by_magnitude_with_zero_based_order(self):
        for x, values, order in [([3.0, 1.0, 2.0], [1, 2, 3], [1, 2, 0]),
                                 ([-3.0, 1.0, 2.0], [1, 2, -3], [1, 2, 0])]:
            with self.subTest(x=x):
                got_values, got_order = vraxdll.sort(x)
                np.testing.assert_array_equal(got_values, values)
                np.testing.assert_array_equal(got_order, order)
                np.testing.assert_array_equal(np.asarray(x, np.float32)[got_order], got_values)

    def test_spearman(self):
        x = np.linspace(1, 2, 50) ** 3
        self.assertEqual(vraxdll.spearman(x, x), 1.0)
        self.assertAlmostEqual(vraxdll.spearman(x, -x), -1.0, places=6)

    def test_convergence(self):
        x = np.sin(np.arange(1, 201)).astype(np.float32)
        self.assertEqual(vraxdll.convergence(x, left_out=0), 0.0)
        self.assertGreater(vraxdll.convergence(x, left_out=100), 0.0)


class Limits(unittest.TestCase):
    TOO_MANY = np.zeros(vraxdll.MAX_COUNT + 1, dtype=np.float32)
    CASES = [
        ("empty statistics", lambda: vraxdll.statistics([]), "number of observations = 0"),
        ("too many rows", lambda: vraxdll.statistics(Limits.TOO_MANY), "number of observations = 32768"),
        ("no variables", lambda: vraxdll.statistics(np.zeros((3, 0))), "number of variables = 0"),
        ("three dimensions", lambda: vraxdll.statistics(np.zeros((2, 2, 2))), "one or two dimensions"),
        ("two classes", lambda: vraxdll.histogram([1, 2], 0, 1, classes=2), "classes = 2: must be from 3"),
        ("histogram too long", lambda: vraxdll.histogram(Limits.TOO_MANY, 0, 1, 5), "len(x) = 32768"),
        ("no proportions", lambda: vraxdll.quantiles([1, 2], []), "len(proportions) = 0"),
        ("matrix of proportions", lambda: vraxdll.quantiles([1, 2], [[0.5]]), "one-dimensional"),
        ("empty sort", lambda: vraxdll.sort([]), "len(x) = 0"),
        ("unpaired samples", lambda: vraxdll.spearman([1, 2, 3], [1, 2]), "same length, not 3 and 2"),
        ("all left out", lambda: vraxdll.convergence([1, 2, 3], left_out=3), "left_out = 3: must be from 0 to 2"),
        ("negative left out", lambda: vraxdll.convergence([1, 2, 3], left_out=-1), "left_out = -1"),
        ("negative seed", lambda: vraxdll.set_seed(-1), "seed = -1"),
        ("seed too large", lambda: vraxdll.set_seed(2**31 - 1), "seed = 2147483647"),
    ]

    def test_bad_counts_raise_before_the_call(self):
        for name, call, message in self.CASES:
            with self.subTest(name):
                with self.assertRaises(ValueError) as raised:
                    call()
                self.assertIn(message, str(raised.exception))

    def test_counts_must_be_integers(self):
        with self.assertRaises(TypeError):
            vraxdll.histogram([1, 2], 0, 1, classes=4.5)


class ProcessEnding(unittest.TestCase):
    # The library prints its report and ends the interpreter with status 0;
    # the statement after the call never runs.
    CASES = [
        ("lognormal with zero spread", "vraxdll.lognormal(5, 0)",
         ["", " *** TERMINAL ERROR 2 from RNLNL.  The scale parameter S = 0.000000E+00, but",
          " ***          S must be positive."]),
        ("certain yes/no", "vraxdll.yes_no(1)", None),
        ("histogram limits reversed", "vraxdll.histogram([1, 2], low=5, high=1, classes=4)", None),
        ("proportion of one", "vraxdll.quantiles([1, 2], [1.0])", None),
    ]

    def test_report_and_exit_status(self):
        for name, call, report in self.CASES:
            with self.subTest(name):
                done = run_python(f"import vraxdll\n{call}\nprint('returned')")
                self.assertEqual(done.returncode, 0, done.stderr)
                lines = done.stdout.splitlines()
                self.assertNotIn("returned", lines)
                self.assertEqual(lines[-1], "Stop - Program terminated.")
                self.assertIn(" *** TERMINAL ERROR", done.stdout)
                if report is not None:
                    self.assertEqual(lines[:-1], report)


class DocumentedExamples(unittest.TestCase):
    # The Python examples of the README and the reference print their
    # committed output; the README's prints what its C twin prints.
    CASES = [("readme_example.py", "readme_example.expected"),
             ("python_example.py", "python_example.expected")]

    def test_examples_print_their_expected_output(self):
        examples = os.path.join(ROOT, "docs", "examples")
        for script, expected in self.CASES:
            with self.subTest(script):
                with open(os.path.join(examples, script)) as source:
                    done = run_python(source.read())
                self.assertEqual(done.returncode, 0, done.stderr)
                with open(os.path.join(examples, expected)) as text:
                    self.assertEqual(done.stdout, text.read())


if __name__ == "__main__":
    unittest.main()
