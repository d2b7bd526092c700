"""Tests of vraxdll.Stream: draws equal the exports' deviates bit for bit,
sizes and shapes, parameter types, jumps, spawned substreams and their
blocks, keys and pickling."""

import pickle
import threading
import unittest
import warnings
from unittest import mock

import numpy as np

import vraxdll
from vraxdll import legacy
from vraxdll._distance import distance

PERIOD = vraxdll.PERIOD

# name, parameters, number of deviates in a pair (2) or not (1)
SAMPLERS = [
    ("uniform", (10.0, 20.0)),
    ("triangular", (40.0, 55.0, 90.0)),
    ("normal", (100.0, 10.0)),
    ("lognormal", (45.0, 9.0)),
    ("beta", (5.0, 2.0)),
    ("beta", (1.0, 3.0)),
    ("geometric", (0.1,)),
    ("yes_no", (0.2,)),
    ("correlated_normals", (1.10, 0.04, 0.86, 0.03, 0.65)),
]


def bits(values):
    """Values as their float32 or int32 bit patterns, for exact comparison."""
    array = np.asarray(values)
    return array.view(np.int32) if array.dtype == np.float32 else array


def draw(stream, name, params, **options):
    """One call of the sampler `name`; lognormal takes its parameters by
    keyword only."""
    if name == "lognormal":
        return stream.lognormal(mean=params[0], sd=params[1], **options)
    return getattr(stream, name)(*params, **options)


def export_calls(name, params, seed, n):
    """n calls of the export from `seed`, and the seed afterwards."""
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", DeprecationWarning)
        legacy.set_seed(seed)
        draw = getattr(legacy, name)
        values = [draw(*params) for _ in range(n)]
        return values, legacy.get_seed()


class DrawsEqualTheExports(unittest.TestCase):
    def test_arrays_equal_calls_of_the_export(self):
        for name, params in SAMPLERS:
            for seed in (1, 123456789, 2147483646):
                with self.subTest(name, params=params, seed=seed):
                    expected, after = export_calls(name, params, seed, 300)
                    stream = vraxdll.Stream(seed)
                    got = draw(stream, name, params, size=300)
                    if name == "correlated_normals":
                        expected = np.array(expected, dtype=np.float32)
                        np.testing.assert_array_equal(bits(got[0]), bits(expected[:, 0]))
                        np.testing.assert_array_equal(bits(got[1]), bits(expected[:, 1]))
                    else:
                        self.assertIn(got.dtype, (np.float32, np.int32))
                        np.testing.assert_array_equal(bits(got), bits(np.array(expected, got.dtype)))
                    self.assertEqual(stream.state, after)

    def test_scalar_draws_continue_the_same_sequence(self):
        for name, params in SAMPLERS:
            with self.subTest(name, params=params):
                expected, after = export_calls(name, params, 777, 5)
                stream = vraxdll.Stream(777)
                got = [draw(stream, name, params) for _ in range(5)]
                self.assertEqual(got, [tuple(v) if isinstance(v, tuple) else v for v in expected])
                kind = tuple if name == "correlated_normals" else (
                    int if name in ("geometric", "yes_no") else float)
                self.assertIsInstance(got[0], kind)
                self.assertEqual(stream.state, after)

    def test_runs_of_scalar_draws_equal_draws_of_one(self):
        # Runs of scalar draws long enough to be served from a buffer, cut
        # at random by every other use of the stream: each value, each
        # state read, jump, spawn and pickle equals that of the same script
        # with draws of size 1, which take no buffer.  Zeros of either sign
        # are parameters of their own.
        ops = [
            lambda s, one: s.normal(size=1)[0].item() if one else s.normal(),
            lambda s, one: s.normal(2.0, 3.0, size=1)[0].item() if one else s.normal(2.0, 3.0),
            lambda s, one: s.normal(-0.0, 0.0, size=1)[0].item() if one else s.normal(-0.0, 0.0),
            lambda s, one: s.normal(0.0, 0.0, size=1)[0].item() if one else s.normal(0.0, 0.0),
            lambda s, one: s.uniform(size=1)[0].item() if one else s.uniform(),
            lambda s, one: s.uniform(1, 2, size=1)[0].item() if one else s.uniform(1, 2),
            lambda s, one: (s.lognormal(mean=5, sd=1, size=1)[0].item() if one
                            else s.lognormal(mean=5, sd=1)),
            lambda s, one: s.beta(2.0, 3.0, size=1)[0].item() if one else s.beta(2.0, 3.0),
            lambda s, one: s.geometric(0.3, size=1)[0].item() if one else s.geometric(0.3),
            lambda s, one: s.yes_no(0.5, size=1)[0].item() if one else s.yes_no(0.5),
            lambda s, one: s.triangular(0, 1, 3),
            lambda s, one: s.state,
            lambda s, one: s.normal(size=3).tolist(),
            lambda s, one: s.jumped(5).uniform(),
            lambda s, one: [c.state for c in s.spawn(2, 7)],
            lambda s, one: pickle.loads(pickle.dumps(s)).normal(size=2).tolist(),
            lambda s, one: repr(s),
        ]
        script = np.random.default_rng(8).integers(0, len(ops), 400).tolist()
        runs = np.random.default_rng(9).integers(1, 80, 400).tolist()
        results = []
        for one in (False, True):
            stream, out = vraxdll.Stream(2024), []
            for op, run in zip(script, runs):
                out += [ops[op](stream, one) for _ in range(run if op < 10 else 1)]
            results.append((out, stream.state))
        self.assertEqual(repr(results[0]), repr(results[1]))  # -0.0 apart from 0.0

    def test_threads_sharing_a_stream_take_its_deviates_once_each(self):
        stream, taken = vraxdll.Stream(31), []

        def work():
            taken.append([stream.normal() for _ in range(20_000)])

        threads = [threading.Thread(target=work) for _ in range(3)]
        for thread in threads:
            thread.start()
        for thread in threads:
            thread.join()
        expected = vraxdll.Stream(31)
        self.assertEqual(sorted(sum(taken, [])), sorted(expected.normal(size=60_000).tolist()))
        self.assertEqual(stream.state, expected.state)

    def test_shapes_fill_in_c_order(self):
        for size, shape in [(7, (7,)), ((2, 3), (2, 3)), ([2, 0, 4], (2, 0, 4)), ((), ()),
                            (np.int64(5), (5,)), (0, (0,))]:
            with self.subTest(size=size):
                got = vraxdll.Stream(99).normal(size=size)
                self.assertEqual(got.shape, shape)
                self.assertTrue(got.flags.c_contiguous)
                flat = vraxdll.Stream(99).normal(size=int(np.prod(shape)))
                np.testing.assert_array_equal(bits(got.ravel()), bits(flat))
        z1, z2 = vraxdll.Stream(5).correlated_normals(0, 1, 0, 1, 0.5, size=(3, 2))
        self.assertEqual((z1.shape, z2.shape), ((3, 2), (3, 2)))

    def test_parameters_of_any_real_scalar_type(self):
        expected = vraxdll.Stream(3).uniform(2.5, 7.0, size=4)
        for low, high in [(np.float32(2.5), np.float64(7)), (2.5, np.int64(7)),
                          (np.float16(2.5), 7), (2.5, True * 7)]:
            with self.subTest(low=type(low).__name__, high=type(high).__name__):
                stream = vraxdll.Stream(3)
                np.testing.assert_array_equal(stream.uniform(low, high, size=4), expected)
                self.assertEqual(vraxdll.Stream(3).uniform(low, high), expected[0])


class BadArguments(unittest.TestCase):
    CASES = [
        ("array parameter", lambda s: s.normal(np.zeros(3)), TypeError, "mean must be a real"),
        ("one-element array", lambda s: s.normal(0, np.ones(1)), TypeError, "sd must be a real"),
        ("0-d array", lambda s: s.geometric(np.array(0.5), size=3), TypeError, "p must be a real"),
        ("list parameter", lambda s: s.uniform([0, 1]), TypeError, "low must be a real"),
        ("string parameter", lambda s: s.yes_no("0.5"), TypeError, "p must be a real"),
        ("complex parameter", lambda s: s.triangular(0, 1j, 2), TypeError, "mode must be a real"),
        ("NaN parameter", lambda s: s.uniform(np.nan, 1, size=3), ValueError, "a = NaN"),
        ("NaN scalar draw", lambda s: s.normal(0, float("nan")), ValueError, "sd = NaN"),
        ("int too large", lambda s: s.uniform(0, 10**400), ValueError, "beyond the range"),
        ("zero lognormal sd", lambda s: s.lognormal(mean=5, sd=0), ValueError,
         "TERMINAL ERROR 2 from RNLNL"),
        # numpy's lognormal(mean, sigma) is of the logarithm: positional
        # arguments are refused, with the difference named.
        ("positional lognormal", lambda s: s.lognormal(3.8, 0.2), TypeError,
         "numpy's lognormal(mean, sigma) takes the mean and sigma of their logarithm"),
        ("positional lognormal with size", lambda s: s.lognormal(3.8, 0.2, 10), TypeError,
         "lognormal(mean=..., sd=..., size=...)"),
        ("lognormal without sd", lambda s: s.lognormal(mean=3.8, size=3), TypeError,
         "keyword arguments only"),
        ("triangular limits reversed", lambda s: s.triangular(90, 55, 40, size=3), ValueError,
         "must satisfy a <= c <= b"),
        ("triangular mode below", lambda s: s.triangular(40, 39.5, 90), ValueError,
         "from vrax_triangular"),
        ("triangular mode above", lambda s: s.triangular(40, 91, 90, size=0), ValueError,
         "from vrax_triangular"),
        ("certain yes/no", lambda s: s.yes_no(1.0, size=10), ValueError, "from RNBIN"),
        ("geometric p = 0", lambda s: s.geometric(0), ValueError, "from RNGEO"),
        ("beta p = 0", lambda s: s.beta(0, 2), ValueError, "from RNBET"),
        ("correlated sd1 = 0", lambda s: s.correlated_normals(0, 0, 0, 1, 0.5), ValueError,
         "from RNMVN"),
        ("negative size", lambda s: s.uniform(size=-1), ValueError, "negative dimensions"),
        ("negative dimension", lambda s: s.uniform(size=(3, -1)), ValueError, "negative"),
        ("float size", lambda s: s.uniform(size=2.0), TypeError, "size must be"),
        ("string size", lambda s: s.uniform(size="3"), TypeError, "size must be"),
        ("too many deviates", lambda s: s.normal(size=2**31), ValueError, "n = 2147483648"),
        ("too many in a shape", lambda s: s.normal(size=(2**20, 2**20)), ValueError,
         "n = 1099511627776"),
    ]

    def test_bad_arguments_raise_and_leave_the_stream(self):
        for name, call, exception, message in self.CASES:
            with self.subTest(name):
                stream = vraxdll.Stream(42)
                with self.assertRaises(exception) as raised:
                    call(stream)
                self.assertIn(message, str(raised.exception))
                self.assertEqual(stream.state, 42)

    def test_seeds_and_keys(self):
        for seed, exception in [(0, ValueError), (-1, ValueError), (2**31 - 1, ValueError),
                                (2**40, ValueError), (1.0, TypeError), ("7", TypeError)]:
            with self.subTest(seed=seed):
                self.assertRaises(exception, vraxdll.Stream, seed)
        for key, exception in [(-1, ValueError), (2**64, ValueError), (0.5, TypeError)]:
            with self.subTest(key=key):
                self.assertRaises(exception, vraxdll.Stream.from_key, key)


def splitmix64(key):
    mask = 2**64 - 1
    z = (key + 0x9E3779B97F4A7C15) & mask
    z = ((z ^ (z >> 30)) * 0xBF58476D1CE4E5B9) & mask
    z = ((z ^ (z >> 27)) * 0x94D049BB133111EB) & mask
    return z ^ (z >> 31)


class StreamPositions(unittest.TestCase):
    def test_state_resumes_and_keys_map_as_documented(self):
        stream = vraxdll.Stream(1)
        stream.uniform()
        self.assertEqual(stream.state, 16807)
        for key in (0, 1, 2, 10**4, 2**63, 2**64 - 1):
            with self.subTest(key=key):
                self.assertEqual(vraxdll.Stream.from_key(key).state,
                                 1 + splitmix64(key) % 2147483646)

    def test_jumps(self):
        start = vraxdll.Stream(2024)
        for k in (0, 1, 2, 1000, 123457):
            with self.subTest(k=k):
                walked = vraxdll.Stream(2024)
                walked.uniform(size=k)
                ahead = start.jumped(k)
                self.assertEqual(ahead.state, walked.state)
                self.assertEqual(ahead.jumped(-k).state, 2024)
                self.assertEqual(distance(2024, ahead.state), k)
        for k in (PERIOD, -PERIOD, 5 * PERIOD, 2**62, -(2**62), 10**30):
            with self.subTest(k=k):
                self.assertEqual(start.jumped(k).state, start.jumped(k % PERIOD).state)
        self.assertEqual(start.jumped(PERIOD).state, 2024)
        self.assertEqual(start.state, 2024, "jumped() leaves the stream where it was")

    def test_spawned_blocks_follow_each_other(self):
        parent = vraxdll.Stream(31337)
        children = parent.spawn(4, 1000)
        for i, child in enumerate(children):
            self.assertEqual(child.state, vraxdll.Stream(31337).jumped(i * 1000).state)
            self.assertEqual(child.remaining, 1000)
        self.assertEqual(parent.state, vraxdll.Stream(31337).jumped(4000).state)
        self.assertIsNone(parent.remaining)
        grandchildren = children[1].spawn(2, 300)
        self.assertEqual(grandchildren[1].state, vraxdll.Stream(31337).jumped(1300).state)
        self.assertEqual(children[1].remaining, 400)
        self.assertEqual(parent.spawn(0, 5), [])

    def test_spawn_refused_past_the_period_or_the_block(self):
        stream = vraxdll.Stream(8)
        self.assertEqual(len(stream.spawn(2, PERIOD // 2)), 2)
        for n, spacing in [(3, PERIOD // 2), (PERIOD + 1, 1), (1, 0), (-1, 10)]:
            with self.subTest(n=n, spacing=spacing):
                self.assertRaises(ValueError, stream.spawn, n, spacing)
        child = stream.spawn(1, 100)[0]
        self.assertRaises(ValueError, child.spawn, 2, 51)
        self.assertRaises(ValueError, child.jumped, 101)
        self.assertRaises(ValueError, child.jumped, -1)
        self.assertEqual(child.jumped(60).remaining, 40)

    def test_a_spawned_stream_draws_its_block_and_no_further(self):
        # One uniform per deviate: counted before the draw; a variable
        # number (normal, beta, pairs): counted after it, and the draw
        # undone when it went past the end.
        for name, params, per in [("uniform", (), 1), ("yes_no", (0.5,), 1),
                                  ("normal", (), None), ("beta", (2, 3), None),
                                  ("correlated_normals", (0, 1, 0, 1, 0.3), None)]:
            with self.subTest(name):
                child = vraxdll.Stream(4321).spawn(2, 500)[0]
                draw = getattr(child, name)
                used = 0
                for size in (None, 10, (3, 4)):
                    before = child.state
                    draw(*params, size=size)
                    step = distance(before, child.state)
                    if per is not None:
                        self.assertEqual(step, per * (1 if size is None else np.prod(size)))
                    used += step
                    self.assertEqual(child.remaining, 500 - used)
                state = child.state
                with self.assertRaises(ValueError) as raised:
                    draw(*params, size=600)
                self.assertIn("past the end", str(raised.exception))
                self.assertEqual((child.state, child.remaining), (state, 500 - used))
                while True:  # draws up to the end of the block, then stops
                    try:
                        draw(*params)
                    except ValueError:
                        break
                self.assertLessEqual(distance(vraxdll.Stream(4321).state, child.state), 500)

    def test_pickles_as_its_state_and_limit(self):
        stream = vraxdll.Stream(55)
        stream.normal(size=17)
        child = stream.spawn(3, 250)[2]
        child.uniform(size=50)
        for original in (stream, child):
            with self.subTest(original):
                copy = pickle.loads(pickle.dumps(original))
                self.assertEqual((copy.state, copy.remaining), (original.state, original.remaining))
                np.testing.assert_array_equal(copy.normal(size=20), original.normal(size=20))
        self.assertEqual(pickle.loads(pickle.dumps(child)).remaining, child.remaining)
        self.assertIn("remaining=", repr(child))


class Seeding(unittest.TestCase):
    def test_a_stream_without_a_seed_takes_one_from_the_os_and_tells_it(self):
        with mock.patch("secrets.randbelow", return_value=41) as randbelow:
            self.assertEqual(vraxdll.Stream().seed, 42)
        randbelow.assert_called_once_with(vraxdll.PERIOD)
        first, second = vraxdll.Stream(), vraxdll.Stream()
        self.assertNotEqual(first.seed, second.seed)  # equal once in 2^31
        for stream in (first, second):
            self.assertTrue(1 <= stream.seed <= vraxdll.PERIOD)
            self.assertEqual(stream.state, stream.seed)
            draws = stream.normal(size=50)
            again = vraxdll.Stream(stream.seed)
            np.testing.assert_array_equal(again.normal(size=50), draws)
            # The seed stays that of the start, through draws and pickling.
            self.assertEqual(pickle.loads(pickle.dumps(stream)).seed, stream.seed)


class Distance(unittest.TestCase):
    def test_distance_inverts_jumps(self):
        rng = np.random.default_rng(1)
        for state in (1, 16807, 2147483646, 987654321):
            for k in [0, 1, PERIOD - 1] + [int(v) for v in rng.integers(0, PERIOD, 20)]:
                self.assertEqual(distance(state, vraxdll.Stream(state).jumped(k).state), k)


if __name__ == "__main__":
    unittest.main()
