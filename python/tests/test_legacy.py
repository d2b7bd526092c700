"""Tests of vraxdll.legacy, the exports as a DLL host sees them: arguments
reach the exports in the right order and type, arrays of any layout are
passed correctly, bad counts raise ValueError before a call, every argument
the library rejects raises its report instead of ending the interpreter,
output keeps its order, and the module's lock makes threads safe."""

import csv
import pydoc
import struct
import subprocess
import sys
import threading
import unittest
import warnings
from pathlib import Path

import numpy as np

import vraxdll
from vraxdll import legacy


def f32(value):
    return float(np.float32(value))


def run_python(code):
    """Runs `code` in a fresh interpreter of the one running the tests."""
    return subprocess.run([sys.executable, "-c", code], capture_output=True,
                          text=True, timeout=60, stdin=subprocess.DEVNULL)


# The first deviates of the exports after seed 1, shared with the C++ tests
# (provenance in tests/data/README.md).
SEEDED_DEVIATES = Path(__file__).resolve().parents[2] / "tests" / "data" / "seeded_deviates.csv"


def seeded_deviates():
    with open(SEEDED_DEVIATES, newline="") as f:
        return list(csv.DictReader(f))


def seeded_value(row):
    """The row's REAL (from its bit pattern) or INTEGER."""
    if row["bits"]:
        return struct.unpack("<f", struct.pack("<I", int(row["bits"], 16)))[0]
    return int(row["value"])


def seeded_deviate(name, draw=1):
    return next(seeded_value(r) for r in seeded_deviates() if r["case"] == name and int(r["draw"]) == draw)


class Samplers(unittest.TestCase):
    # The exports by name, called with the table's arguments through the
    # module's keyword names, so that a swapped or mistyped argument shows.
    CALLS = {
        "VRAXUNIFORM": lambda a, out: legacy.uniform(low=a[0], high=a[1]),
        "VRAXTRIANG": lambda a, out: legacy.triangular(low=a[0], mode=a[1], high=a[2]),
        "VRAXNORMAL": lambda a, out: legacy.normal(mean=a[0], sd=a[1]),
        "VRAXLOGNORMAL": lambda a, out: legacy.lognormal(mean=a[0], sd=a[1]),
        "VRAXBETA": lambda a, out: legacy.beta(p=a[0], q=a[1]),
        "VRAXGEOMETRIC": lambda a, out: legacy.geometric(p=a[0]),
        "VRAXYESNO": lambda a, out: legacy.yes_no(p=a[0]),
        "VRAXCRNORMAL": lambda a, out: legacy.correlated_normals(*a[:4], corr=a[4])[["Z1", "Z2"].index(out)],
    }

    def test_first_deviates_from_seed_one(self):
        for row in seeded_deviates():
            with self.subTest(row["case"], draw=row["draw"]):
                legacy.set_seed(1)
                arguments = [float(a) for a in row["arguments"].split()]
                for _ in range(int(row["draw"])):
                    value = self.CALLS[row["export"]](arguments, row["output"])
                self.assertEqual(value, seeded_value(row))
                if row["bits"]:
                    self.assertEqual(value, f32(value), "results are single-precision values")

    def test_yes_no_and_types(self):
        legacy.set_seed(1)
        self.assertEqual([legacy.yes_no(p=0.3) for _ in range(5)],
                         [seeded_deviate("yes_no_low", draw) for draw in range(1, 6)])
        self.assertIsInstance(legacy.geometric(0.5), int)
        self.assertIsInstance(legacy.normal(), float)

    def test_seed_resumes_the_stream(self):
        legacy.set_seed(1)
        legacy.uniform()
        self.assertEqual(legacy.get_seed(), 16807)
        legacy.set_seed(424242)
        legacy.normal()
        state = legacy.get_seed()
        ahead = [legacy.beta(2, 3), legacy.normal(), legacy.uniform()]
        legacy.set_seed(state)
        self.assertEqual([legacy.beta(2, 3), legacy.normal(), legacy.uniform()], ahead)

    def test_clock_seed(self):
        legacy.set_seed(0)
        self.assertGreaterEqual(legacy.get_seed(), 1)


class Statistics(unittest.TestCase):
    def test_columns_of_a_matrix(self):
        rng = np.random.default_rng(5)
        x = (rng.normal(size=(200, 3)) * [1, 10, 100] + [0, 5, -50]).astype(np.float32)
        stat = legacy.statistics(x)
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
        expected = legacy.statistics(base.astype(np.float32))
        self.assertEqual(expected.shape, (15,))
        for name, x in [("list", list(base)), ("float64", base),
                        ("strided", np.repeat(base, 2)[::2]),
                        ("column", base.reshape(-1, 1)[:, 0])]:
            with self.subTest(name):
                np.testing.assert_array_equal(legacy.statistics(x), expected)
        transposed = np.ascontiguousarray(np.stack([base, -base])).T  # C order, not Fortran
        np.testing.assert_array_equal(legacy.statistics(transposed)[:, 0], expected)

    def test_row_with_nan_is_left_out(self):
        stat = legacy.statistics([[1, 10], [np.nan, 20], [3, 30]])
        np.testing.assert_array_equal(stat[0], [2, 20])
        np.testing.assert_array_equal(stat[9], [2, 2])

    def test_histogram_classes(self):
        marks, tallies = legacy.histogram([0, 0.5, 2, 2.1, 10, 10.5], low=0, high=10, classes=7)
        np.testing.assert_array_equal(marks, [-1, 1, 3, 5, 7, 9, 11])
        np.testing.assert_array_equal(tallies, [1, 2, 1, 0, 0, 1, 1])

    def test_quantiles_interpolate_and_skip_nan(self):
        q = legacy.quantiles([9, 1, np.nan, 5, 3, 7, 2, 8, 4, 6], proportions=[0.25, 0.5, 0.95])
        np.testing.assert_array_equal(q, [2.5, 5, 9])

    def test_sort_by_magnitude_with_zero_based_order(self):
        for x, values, order in [([3.0, 1.0, 2.0], [1, 2, 3], [1, 2, 0]),
                                 ([-3.0, 1.0, 2.0], [1, 2, -3], [1, 2, 0])]:
            with self.subTest(x=x):
                got_values, got_order = legacy.sort(x)
                np.testing.assert_array_equal(got_values, values)
                np.testing.assert_array_equal(got_order, order)
                np.testing.assert_array_equal(np.asarray(x, np.float32)[got_order], got_values)

    def test_spearman(self):
        x = np.linspace(1, 2, 50) ** 3
        self.assertEqual(legacy.spearman(x, x), 1.0)
        self.assertAlmostEqual(legacy.spearman(x, -x), -1.0, places=6)

    def test_convergence(self):
        x = np.sin(np.arange(1, 201)).astype(np.float32)
        self.assertEqual(legacy.convergence(x, left_out=0), 0.0)
        self.assertGreater(legacy.convergence(x, left_out=100), 0.0)


class Limits(unittest.TestCase):
    TOO_MANY = np.zeros(legacy.MAX_COUNT + 1, dtype=np.float32)
    CASES = [
        ("empty statistics", lambda: legacy.statistics([]),
         "legacy.statistics: the number of observations must lie in 1..32767, got 0"),
        ("too many rows", lambda: legacy.statistics(Limits.TOO_MANY),
         "legacy.statistics: the number of observations must lie in 1..32767, got 32768"),
        ("no variables", lambda: legacy.statistics(np.zeros((3, 0))),
         "legacy.statistics: the number of variables must lie in 1..32767, got 0"),
        ("three dimensions", lambda: legacy.statistics(np.zeros((2, 2, 2))),
         "legacy.statistics: x must have one or two dimensions, got an array of shape (2, 2, 2)"),
        ("two classes", lambda: legacy.histogram([1, 2], 0, 1, classes=2),
         "legacy.histogram: classes must lie in 3..32767, got 2"),
        ("histogram too long", lambda: legacy.histogram(Limits.TOO_MANY, 0, 1, 5),
         "legacy.histogram: len(x) must lie in 1..32767, got 32768"),
        ("no proportions", lambda: legacy.quantiles([1, 2], []),
         "legacy.quantiles: len(proportions) must lie in 1..32767, got 0"),
        ("matrix of proportions", lambda: legacy.quantiles([1, 2], [[0.5]]),
         "legacy.quantiles: proportions must be one-dimensional, got an array of shape (1, 1)"),
        ("empty sort", lambda: legacy.sort([]), "legacy.sort: len(x) must lie in 1..32767, got 0"),
        ("unpaired samples", lambda: legacy.spearman([1, 2, 3], [1, 2]),
         "legacy.spearman: x and y must have the same length, got 3 and 2"),
        ("all left out", lambda: legacy.convergence([1, 2, 3], left_out=3),
         "legacy.convergence: left_out must lie in 0..2, got 3"),
        ("negative left out", lambda: legacy.convergence([1, 2, 3], left_out=-1),
         "legacy.convergence: left_out must lie in 0..2, got -1"),
        ("negative seed", lambda: legacy.set_seed(-1),
         "legacy.set_seed: seed must lie in 1..2147483646, or be 0 for the clock, got -1"),
        ("seed too large", lambda: legacy.set_seed(2**31 - 1),
         "legacy.set_seed: seed must lie in 1..2147483646, or be 0 for the clock, got 2147483647"),
    ]

    def test_bad_counts_raise_before_the_call(self):
        for name, call, message in self.CASES:
            with self.subTest(name):
                with self.assertRaises(ValueError) as raised:
                    call()
                self.assertEqual(str(raised.exception), message)  # checked before the call

    def test_counts_must_be_integers(self):
        with self.assertRaises(TypeError):
            legacy.histogram([1, 2], 0, 1, classes=4.5)


class RejectedArguments(unittest.TestCase):
    # Each call that would end the process raises ValueError before the
    # call, carrying the report that the export prints (run here in a child
    # process, where it still ends the interpreter after its stop line).
    EXPORT = """
import ctypes
from vraxdll import _library
L = _library.library
def r(v): return ctypes.byref(ctypes.c_float(v))
def s(v): return ctypes.byref(ctypes.c_int16(v))
def a(*v): return (ctypes.c_float * len(v))(*v)
nan = float("nan")
"""
    NAN = float("nan")
    CASES = [
        ("lognormal with zero spread", lambda: legacy.lognormal(5, 0),
         "L.VRAXLOGNORMAL(r(5), r(0))"),
        ("lognormal with NaN mean", lambda: legacy.lognormal(RejectedArguments.NAN, 1),
         "L.VRAXLOGNORMAL(r(nan), r(1))"),
        ("certain yes/no", lambda: legacy.yes_no(1), "L.VRAXYESNO(r(1))"),
        ("yes/no rounding to 1", lambda: legacy.yes_no(0.99999999), "L.VRAXYESNO(r(0.99999999))"),
        ("geometric p = 0", lambda: legacy.geometric(0.0), "L.VRAXGEOMETRIC(r(0))"),
        ("beta p = 0", lambda: legacy.beta(0, 2), "L.VRAXBETA(r(0), r(2))"),
        ("correlated sd1 = 0", lambda: legacy.correlated_normals(0, 0, 0, 1, 0.5),
         "L.VRAXCRNORMAL(r(0), r(0), r(0), r(1), r(0.5), r(0), r(0))"),
        ("histogram limits reversed", lambda: legacy.histogram([1, 2], low=5, high=1, classes=4),
         "L.VRAXHIST(s(2), a(1, 2), r(5), r(1), s(4), a(0, 0, 0, 0), a(0, 0, 0, 0))"),
        ("histogram of a NaN", lambda: legacy.histogram([1, RejectedArguments.NAN, 3], 0, 5, 4),
         "L.VRAXHIST(s(3), a(1, nan, 3), r(0), r(5), s(4), a(0, 0, 0, 0), a(0, 0, 0, 0))"),
        ("proportion of one", lambda: legacy.quantiles([1, 2], [1.0]),
         "L.VRAXQTIL(s(2), a(1, 2), s(1), a(1.0), a(0))"),
        ("proportions 0 and 1", lambda: legacy.quantiles([1, 2, 3, 4], [0, 0.5, 1]),
         "L.VRAXQTIL(s(4), a(1, 2, 3, 4), s(3), a(0, 0.5, 1), a(0, 0, 0))"),
    ]

    def test_the_report_is_raised_instead_of_ending(self):
        for name, call, export in self.CASES:
            with self.subTest(name):
                ended = run_python(self.EXPORT + export + "\nprint('returned')")
                printed = ended.stdout.splitlines()
                self.assertEqual(printed[-1], "Stop - Program terminated.", ended.stderr)
                with self.assertRaises(vraxdll.ArgumentError) as raised:
                    call()
                headline, *rest = str(raised.exception).splitlines()
                self.assertRegex(headline, r"^legacy\.\w+: ")
                self.assertEqual(raised.exception.report.splitlines(), printed[:-1])
                self.assertEqual(rest, printed[1:-1])  # the report's lines after the first

    def test_the_lognormal_report(self):
        with self.assertRaises(ValueError) as raised:
            legacy.lognormal(5, 0)
        self.assertEqual(str(raised.exception).splitlines(), [
            "legacy.lognormal: sd must not be 0, got 0.0",
            " *** TERMINAL ERROR 2 from RNLNL.  The scale parameter S = 0.000000E+00, but",
            " ***          S must be positive."])

    def test_nan_parameters_of_the_correlated_pair_as_the_export(self):
        nan = float("nan")
        z1, z2 = legacy.correlated_normals(nan, 1, 0, 1, 0.5)
        self.assertTrue(np.isnan(z1))
        for sd2, corr in [(nan, 0.5), (1, nan)]:
            with self.subTest(sd2=sd2, corr=corr):
                self.assertRaises(ValueError, legacy.correlated_normals, 0, 0, 0, sd2, corr)

    def test_output_keeps_its_order(self):
        done = run_python("from vraxdll import legacy\nprint('before')\n"
                          "legacy.statistics([1.0, 1.0, 1.0])\nprint('after')")
        lines = done.stdout.splitlines()
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(lines[0], "before")
        self.assertIn("WARNING", lines[2])
        self.assertEqual(lines[-1], "after")


class Threads(unittest.TestCase):
    def test_threads_share_the_stream_safely(self):
        # Identical calls, however the threads interleave them, take the
        # stream's uniforms in turn: the stream ends where the serial run
        # ends, with the same deviates drawn.
        calls, threads = 800, 8

        def work(out):
            for _ in range(calls):
                out.append(legacy.normal(5, 2))
            out.append(float(legacy.statistics(np.arange(50.0))[0]))

        legacy.set_seed(2468)
        serial = []
        for _ in range(threads):
            work(serial)
        after = legacy.get_seed()
        legacy.set_seed(2468)
        results = [[] for _ in range(threads)]
        running = [threading.Thread(target=work, args=(out,)) for out in results]
        for thread in running:
            thread.start()
        for thread in running:
            thread.join()
        self.assertEqual(legacy.get_seed(), after)
        self.assertEqual(sorted(sum(results, [])), sorted(serial))


class DeprecatedNames(unittest.TestCase):
    def test_former_top_level_names_warn_and_reach_legacy(self):
        for name in ["set_seed", "get_seed", "uniform", "triangular", "normal", "lognormal",
                     "beta", "geometric", "yes_no", "correlated_normals", "load", "MAX_COUNT",
                     "STATISTICS"]:
            with self.subTest(name):
                with self.assertWarns(DeprecationWarning):
                    alias = getattr(vraxdll, name)
                self.assertIs(alias, getattr(legacy, name))
        with warnings.catch_warnings():
            warnings.simplefilter("ignore", DeprecationWarning)
            vraxdll.set_seed(1)
            self.assertEqual(vraxdll.uniform(), seeded_deviate("uniform"))
        self.assertRaises(AttributeError, getattr, vraxdll, "no_such_name")

    def test_listings_and_help_reach_no_deprecated_name(self):
        self.assertFalse(set(vraxdll._DEPRECATED) & set(dir(vraxdll)))
        self.assertLessEqual(set(vraxdll.__all__), set(dir(vraxdll)))
        with warnings.catch_warnings():
            warnings.simplefilter("error")
            text = pydoc.render_doc(vraxdll, renderer=pydoc.plaintext)
        self.assertIn("class Stream", text)


if __name__ == "__main__":
    unittest.main()
