"""The keyed Generator: positions, threads, broadcasting, copies and spawns."""

import copy
import ctypes
import pickle
import unittest

import numpy as np

import vraxdll
from vraxdll import _library

# (method, arguments): one draw of each sampler; those the loaded library
# lacks are skipped.
SAMPLERS = [
    ("bits", ()), ("random", ()), ("uniform", (-2.0, 3.0)), ("integers", (-5, 10**6)),
    ("standard_normal", ()), ("normal", (10.0, 2.0)), ("lognormal", (0.5, 0.25)),
    ("standard_exponential", ()), ("exponential", (3.0,)), ("gamma", (2.5, 2.0)),
    ("gamma", (0.01,)), ("beta", (0.5, 0.7)), ("chisquare", (3.0,)), ("standard_t", (4.0,)),
    ("weibull", (1.5,)), ("triangular", (1.0, 2.0, 5.0)), ("pert", (1.0, 2.0, 5.0)),
    ("poisson", (3.0,)), ("poisson", (1000.0,)), ("binomial", (20, 0.3)), ("geometric", (0.2,)),
    ("bernoulli", (0.3,)),
]


def available(method, args):
    try:
        getattr(vraxdll.Generator(1), method)(*args, size=1)
        return True
    except NotImplementedError:
        return False


class Positions(unittest.TestCase):
    def test_split_draws_jumps_and_threads_give_the_one_call_values(self):
        for method, args in SAMPLERS:
            if not available(method, args):
                continue
            with self.subTest(method=method, args=args):
                whole = getattr(vraxdll.Generator(7, 3), method)(*args, size=1000)
                g = vraxdll.Generator(7, 3)
                parts = [getattr(g, method)(*args, size=k) for k in (1, 0, 300, 699)]
                np.testing.assert_array_equal(np.concatenate(parts), whole)
                self.assertEqual(g.position, 1000)
                tail = getattr(vraxdll.Generator(7, 3).jumped(400), method)(*args, size=600)
                np.testing.assert_array_equal(tail, whole[400:])
                for threads in (2, 7):
                    threaded = getattr(vraxdll.Generator(7, 3), method)(*args, size=1000,
                                                                        threads=threads)
                    np.testing.assert_array_equal(threaded, whole)
                one = getattr(vraxdll.Generator(7, 3).jumped(5), method)(*args)
                self.assertEqual(one, whole[5])

    def test_broadcast_parameters_draw_each_value_at_its_position(self):
        g = vraxdll.Generator(11)
        lows = np.array([[0.0], [10.0]])
        x = g.uniform(lows, [1.0, 20.0, 30.0])
        self.assertEqual(x.shape, (2, 3))
        self.assertEqual(g.position, 6)
        flat_low = np.broadcast_to(lows, (2, 3)).reshape(-1)
        flat_high = np.broadcast_to([1.0, 20.0, 30.0], (2, 3)).reshape(-1)
        for i in range(6):
            expected = vraxdll.Generator(11).jumped(i).uniform(flat_low[i], flat_high[i])
            self.assertEqual(x.reshape(-1)[i], expected)
        with self.assertRaises(ValueError):
            g.uniform([0.0, 1.0], 2.0, size=3)

    # (method, parameters): a column against a row, or an array against a
    # scalar, crossing the samplers' changes of method (gamma's shapes below
    # 1, Poisson's rejection from a mean of 10, binomial's p above 1/2).
    BROADCASTS = [
        ("uniform", ([[-1.0], [5.0]], [0.0, 7.0, 1e6])),
        ("normal", ([[0.0], [10.0]], [1.0, 0.0, 3.0])),
        ("lognormal", ([0.0, 1.0, -2.0], 0.5)),
        ("exponential", ([[1.0], [0.0], [4.0]],)),
        ("gamma", ([[0.3], [2.5], [40.0]], [1.0, 3.0])),
        ("beta", ([[0.5], [3.0]], [0.7, 9.0])),
        ("chisquare", ([0.5, 3.0, 100.0],)),
        ("standard_t", ([1.0, 4.0, np.inf],)),
        ("weibull", ([0.5, 1.5, 8.0],)),
        ("triangular", ([[0.0], [1.0]], [1.0, 2.0], 5.0)),
        ("pert", (0.0, [[1.0], [3.0]], 5.0, [4.0, 2.0])),
        ("poisson", ([[3.0], [9.5], [1000.0]], )),
        ("binomial", ([[20], [1000]], [0.3, 0.9, 0.0])),
        ("geometric", ([0.2, 1.0, 1e-6],)),
        ("bernoulli", ([[0.3], [1.0], [0.0], [0.999]],)),
        ("integers", ([[-5], [0]], [10, 10**12])),
    ]

    def test_every_sampler_broadcasts_as_draws_at_each_position(self):
        for method, params in self.BROADCASTS:
            with self.subTest(method=method):
                if not available(method, tuple(np.asarray(p).reshape(-1)[0].item() for p in params)):
                    continue
                shape = np.broadcast_shapes(*(np.shape(p) for p in params))
                flat = [np.broadcast_to(p, shape).reshape(-1) for p in params]
                g = vraxdll.Generator(23, stream=2).jumped(5)
                x = getattr(g, method)(*params)
                self.assertEqual(x.shape, shape)
                self.assertEqual(g.position, 5 + x.size)
                for i in range(x.size):
                    one = vraxdll.Generator(23, stream=2).jumped(5 + i)
                    expected = getattr(one, method)(*(f[i].item() for f in flat))
                    self.assertEqual(x.reshape(-1)[i], expected, f"value {i}")
                threaded = getattr(vraxdll.Generator(23, stream=2).jumped(5), method)(
                    *(np.broadcast_to(p, (40,) + shape) for p in params), threads=3)
                np.testing.assert_array_equal(threaded.reshape(40, -1)[0], x.reshape(-1))

    def test_a_bad_parameter_is_named_by_its_first_element(self):
        sd = np.ones(100)
        sd[[61, 87]] = -1.0
        for threads in (1, 4):
            g = vraxdll.Generator(3)
            with self.assertRaisesRegex(ValueError, r"sd\[61\]"):
                g.normal(0.0, sd, threads=threads)
            self.assertEqual(g.position, 0)

    def test_a_failed_draw_leaves_the_position(self):
        g = vraxdll.Generator(5)
        g.random(3)
        for call in (lambda: g.uniform(0.0, float("inf"), size=4),
                     lambda: g.uniform(float("nan"), 1.0),
                     lambda: g.integers(5, 5, size=2)):
            with self.assertRaises(ValueError):
                call()
            self.assertEqual(g.position, 3)
        end = vraxdll.Generator(5).jumped(2**63 - 1).jumped(2**63 - 1)
        self.assertEqual(end.position, 2**64 - 2)
        end.random()
        with self.assertRaises(ValueError):
            end.random()
        self.assertEqual(end.position, 2**64 - 1)


class Identity(unittest.TestCase):
    def test_seed_none_is_readable_and_repeats(self):
        g = vraxdll.Generator()
        self.assertNotEqual(g.seed, vraxdll.Generator().seed)
        a = g.random(5)
        np.testing.assert_array_equal(vraxdll.Generator(g.seed).random(5), a)

    def test_pickle_and_copy_keep_seed_stream_position_and_spawns(self):
        g = vraxdll.Generator(2**64 - 1, 2**32 - 1)
        g.random(17)
        g.spawn(2)
        for twin in (pickle.loads(pickle.dumps(g)), copy.copy(g), copy.deepcopy(g)):
            self.assertEqual((twin.seed, twin.stream, twin.position), (g.seed, g.stream, 17))
            np.testing.assert_array_equal(twin.random(4), copy.copy(g).random(4))
            self.assertEqual(twin.spawn(1)[0].seed, copy.copy(g).spawn(1)[0].seed)

    def test_spawn_is_the_c_spawn_and_children_differ(self):
        g = vraxdll.Generator(99, 4)
        children = g.spawn(3) + g.spawn(2)
        seeds = [c.seed for c in children]
        self.assertEqual(len(set(seeds)), 5)
        child = _library.GenState()
        parent = _library.GenState(99, 4, 0, 0)
        _library.library.vrax_gen_spawn(ctypes.byref(parent), 4, ctypes.byref(child))
        self.assertEqual(child.seed, seeds[4])
        self.assertTrue(all(c.stream == 0 and c.position == 0 for c in children))

    def test_bad_seed_stream_and_size(self):
        for args, error in (((-1,), ValueError), ((2**64,), ValueError), ((1, 2**32), ValueError),
                            ((1.5,), TypeError)):
            with self.subTest(args=args), self.assertRaises(error):
                vraxdll.Generator(*args)
        with self.assertRaises(ValueError):
            vraxdll.Generator(1).random(size=(2, -1))


class Choices(unittest.TestCase):
    def test_without_replacement_gives_distinct_values(self):
        g = vraxdll.Generator(3)
        try:
            g.permutation(1)
        except NotImplementedError:
            self.skipTest("no vrax_gen_permutation")
        x = g.choice(50, size=20, replace=False)
        self.assertEqual(len(set(x.tolist())), 20)
        self.assertEqual(sorted(g.permutation(10).tolist()), list(range(10)))
        a = np.arange(12).reshape(6, 2)
        g.shuffle(a)
        self.assertEqual(sorted(a[:, 0].tolist()), [0, 2, 4, 6, 8, 10])
        self.assertTrue(np.all(a[:, 1] == a[:, 0] + 1))


if __name__ == "__main__":
    unittest.main()
