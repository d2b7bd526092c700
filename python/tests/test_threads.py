"""Threads: streams of their own draw and reduce at once with the results of
a serial run, a shared stream is taken in turns, and a long fill lets
another Python thread run (the library runs without the GIL)."""

import threading
import time
import unittest

import numpy as np

import vraxdll


def study(seed, n=60_000):
    """Draws and reductions of one thread, as a tuple of arrays."""
    s = vraxdll.Stream(seed)
    x = s.normal(10, 2, size=n)
    y = x + s.lognormal(mean=3, sd=1, size=n)
    z1, z2 = s.correlated_normals(0, 1, 5, 2, 0.7, size=n // 2)
    flags = s.yes_no(0.3, size=n)
    days = s.triangular(40, 55, 90, size=(n // 3, 3))
    values, order = vraxdll.sort(y)
    counts = vraxdll.histogram(x, 4, 16, 14).counts
    return (x, y, z1, z2, flags, days, np.asarray(vraxdll.statistics(days)),
            vraxdll.quantiles(y, [0.01, 0.25, 0.5, 0.75, 0.99]), values, order, counts,
            np.array([vraxdll.spearman(x, y), vraxdll.spearman(z1, z2),
                      vraxdll.convergence(y, 1000), float(s.state)]))


def run_threads(target, arguments):
    results = [None] * len(arguments)

    def run(i):
        results[i] = target(*arguments[i])

    threads = [threading.Thread(target=run, args=(i,)) for i in range(len(arguments))]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    return results


class Threads(unittest.TestCase):
    def test_eight_threads_give_the_serial_results(self):
        seeds = [(1000 + 7919 * i,) for i in range(8)]
        serial = [study(*seed) for seed in seeds]
        threaded = run_threads(study, seeds)
        for i, (expected, got) in enumerate(zip(serial, threaded)):
            for j, (a, b) in enumerate(zip(expected, got)):
                with self.subTest(thread=i, result=j):
                    self.assertEqual(a.dtype, b.dtype)
                    np.testing.assert_array_equal(a, b)

    def test_threads_sharing_a_stream_take_turns(self):
        # Uniforms take one step each: whatever the interleaving, the threads
        # together draw the serial sequence, each run of a call contiguous.
        shared = vraxdll.Stream(97531)
        sizes = [(None,)] * 300 + [(50,)] * 40

        def draws():
            return [np.atleast_1d(shared.uniform(size=size)) for (size,) in sizes]

        pieces = sum(run_threads(draws, [()] * 4), [])
        total = sum(len(p) for p in pieces)
        serial = vraxdll.Stream(97531).uniform(size=total)
        self.assertEqual(shared.state, vraxdll.Stream(97531).jumped(total).state)
        self.assertEqual(sorted(np.concatenate(pieces).tolist()), sorted(serial.tolist()))
        starts = {}
        for i, v in enumerate(serial.tolist()):
            starts.setdefault(v, []).append(i)
        for piece in pieces:
            self.assertTrue(any(np.array_equal(piece, serial[i:i + len(piece)])
                                for i in starts[float(piece[0])]))

    def test_a_long_fill_lets_another_thread_run(self):
        # The other thread wakes every millisecond and notes the time; it can
        # do so during the fill only if the fill has released the GIL.
        s = vraxdll.Stream(1)
        n, took = 100_000, 0.0
        while took < 0.3 and n < 64_000_000:
            n *= 2
            start = time.perf_counter()
            s.normal(size=n)
            took = time.perf_counter() - start
        stop, ticks = threading.Event(), []

        def ticker():
            while not stop.is_set():
                ticks.append(time.perf_counter())
                time.sleep(0.001)

        thread = threading.Thread(target=ticker)
        thread.start()
        time.sleep(0.05)
        start = time.perf_counter()
        s.normal(size=n)
        end = time.perf_counter()
        stop.set()
        thread.join()
        margin = 0.1 * (end - start)
        during = [t for t in ticks if start + margin < t < end - margin]
        self.assertGreater(len(during), 5, f"{len(during)} ticks during a fill of {end - start:.2f} s")


if __name__ == "__main__":
    unittest.main()
