#!/usr/bin/env python3
"""Times the Python package beside numpy and scipy in one run and prints
the tables of bench/README.md: each call with its peer, the ratio and its
target (met or missed), scalar draws beside a call of the former binding
and numpy's scalar call, and the speed-up of fills on 4 threads.

    build/python-venv/bin/python bench/python_bench.py [--repeat N] [--size N]

Each time is the median of N repetitions (default 7), each repetition long
enough (at least 20 ms) to be measured; calls and peers are interleaved so
that the load of the machine reaches both alike.
"""

import argparse
import ctypes
import os
import statistics as stats_module
import sys
import threading
import time

import numpy as np
import scipy
import scipy.stats as sps

import vraxdll


def per_call(function, repeat, least=0.02):
    """The median time of one call of `function()`, in seconds."""
    number, took = 1, 0.0
    while True:
        start = time.perf_counter()
        for _ in range(number):
            function()
        took = time.perf_counter() - start
        if took >= least:
            break
        number *= 2 if took <= 0 else max(2, min(10, int(least / took * 1.5)))
    times = []
    for _ in range(repeat):
        start = time.perf_counter()
        for _ in range(number):
            function()
        times.append((time.perf_counter() - start) / number)
    return stats_module.median(times)


def paired(ours, peer, repeat):
    """Median times of `ours` and `peer`, measured in alternation."""
    a, b = [], []
    for _ in range(repeat):
        a.append(per_call(ours, 1))
        b.append(per_call(peer, 1))
    return stats_module.median(a), stats_module.median(b)


def show(seconds):
    for unit, scale in (("s", 1.0), ("ms", 1e-3), ("us", 1e-6), ("ns", 1e-9)):
        if seconds >= scale:
            return f"{seconds / scale:.3g} {unit}"
    return f"{seconds / 1e-9:.3g} ns"


def former_binding_calls(path):
    """The former binding's calls, as its module made them: the library
    fetched per call, each argument a new c_float passed by reference."""
    library = ctypes.CDLL(path)
    fp = ctypes.POINTER(ctypes.c_float)
    for name, result, count in [("VRAXUNIFORM", ctypes.c_float, 2), ("VRAXNORMAL", ctypes.c_float, 2),
                                ("VRAXTRIANG", ctypes.c_float, 3), ("VRAXYESNO", ctypes.c_int32, 1),
                                ("VRAXCRNORMAL", ctypes.c_int32, 7),
                                ("VRAXLOGNORMAL", ctypes.c_float, 2), ("VRAXBETA", ctypes.c_float, 2),
                                ("VRAXGEOMETRIC", ctypes.c_int32, 1)]:
        getattr(library, name).restype = result
        getattr(library, name).argtypes = [fp] * count

    def _lib():
        return library

    def _ref(value):
        return ctypes.byref(ctypes.c_float(value))

    def uniform(low=0.0, high=1.0):
        return float(_lib().VRAXUNIFORM(_ref(low), _ref(high)))

    def normal(mean=0.0, sd=1.0):
        return float(_lib().VRAXNORMAL(_ref(mean), _ref(sd)))

    def triangular(low, mode, high):
        return float(_lib().VRAXTRIANG(_ref(low), _ref(mode), _ref(high)))

    def yes_no(p):
        return int(_lib().VRAXYESNO(_ref(p)))

    def correlated_normals(mean1, sd1, mean2, sd2, corr):
        z1, z2 = ctypes.c_float(), ctypes.c_float()
        _lib().VRAXCRNORMAL(_ref(mean1), _ref(sd1), _ref(mean2), _ref(sd2), _ref(corr),
                            ctypes.byref(z1), ctypes.byref(z2))
        return float(z1.value), float(z2.value)

    def lognormal(mean, sd):
        return float(_lib().VRAXLOGNORMAL(_ref(mean), _ref(sd)))

    def beta(p, q):
        return float(_lib().VRAXBETA(_ref(p), _ref(q)))

    def geometric(p):
        return int(_lib().VRAXGEOMETRIC(_ref(p)))

    return uniform, normal, triangular, yes_no, correlated_normals, lognormal, beta, geometric


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--repeat", type=int, default=7)
    parser.add_argument("--size", type=int, default=10**6)
    args = parser.parse_args()
    n, repeat = args.size, args.repeat
    rng = np.random.default_rng(1)
    s = vraxdll.Stream(12345)
    x = rng.normal(100, 15, n)
    y = x + rng.normal(0, 20, n)
    x32 = x.astype(np.float32)
    p4 = [0.1, 0.25, 0.75, 0.9]
    p99 = np.arange(1, 100) / 100
    library_path = vraxdll._library.library.handle._name
    print(f"vraxdll {vraxdll.__version__} ({library_path}), numpy {np.__version__}, "
          f"scipy {scipy.__version__}, Python {sys.version.split()[0]}, "
          f"{os.cpu_count()} CPUs; median of {repeat}")
    print()

    def numpy_moments(data):
        return (np.mean(data), np.var(data, ddof=1), sps.skew(data), sps.kurtosis(data),
                np.min(data), np.max(data))

    # call, size, ours, peer name, peer, target ratio (None: none), note
    rows = [
        ("Stream.uniform", n, lambda: s.uniform(size=n),
         "Generator.random(dtype=float32)", lambda: rng.random(n, dtype=np.float32), 0.5, ""),
        ("Stream.normal", n, lambda: s.normal(size=n),
         "Generator.standard_normal(dtype=float32)",
         lambda: rng.standard_normal(n, dtype=np.float32), 0.6, ""),
        ("Stream.beta(2, 3)", n, lambda: s.beta(2, 3, size=n),
         "Generator.beta(2, 3)", lambda: rng.beta(2, 3, n), 0.7, ""),
        ("Stream.triangular", n, lambda: s.triangular(40, 55, 90, size=n),
         "Generator.triangular", lambda: rng.triangular(40, 55, 90, n), None, ""),
        ("Stream.lognormal", n, lambda: s.lognormal(mean=45, sd=9, size=n),
         "Generator.lognormal", lambda: rng.lognormal(3.8, 0.2, n), None, ""),
        ("Stream.geometric(0.1)", n, lambda: s.geometric(0.1, size=n),
         "Generator.geometric", lambda: rng.geometric(0.1, n), None, ""),
        ("Stream.yes_no(0.2)", n, lambda: s.yes_no(0.2, size=n),
         "Generator.random() < 0.2", lambda: rng.random(n, dtype=np.float32) < 0.2, None, ""),
        ("Stream.correlated_normals", n, lambda: s.correlated_normals(0, 1, 0, 1, 0.6, size=n),
         "Generator.multivariate_normal", lambda: rng.multivariate_normal(
             [0, 0], [[1, 0.6], [0.6, 1]], n, method="cholesky"), None, ""),
        ("statistics, float64", n, lambda: vraxdll.statistics(x),
         "mean, var, scipy skew, kurtosis, min, max", lambda: numpy_moments(x), 0.5, ""),
        ("statistics, float32", n, lambda: vraxdll.statistics(x32),
         "the same on float32 (in float32 arithmetic)", lambda: numpy_moments(x32), None, ""),
        ("quantiles, 4 proportions", n, lambda: vraxdll.quantiles(x, p4),
         "np.quantile(method='weibull')", lambda: np.quantile(x, p4, method="weibull"), 0.7, ""),
        ("quantiles, 99 proportions", n, lambda: vraxdll.quantiles(x, p99),
         "np.quantile(method='weibull')", lambda: np.quantile(x, p99, method="weibull"), 0.5, ""),
        ("spearman, float64", n, lambda: vraxdll.spearman(x, y),
         "scipy.stats.spearmanr", lambda: sps.spearmanr(x, y), 0.7, ""),
        ("histogram, 50 classes", n, lambda: vraxdll.histogram(x, 50, 150, 50),
         "np.histogram, 48 bins", lambda: np.histogram(x, 48, (50, 150)), None, ""),
        ("sort by magnitude", n, lambda: vraxdll.sort(x),
         "np.argsort(abs(x)), x[order]", lambda: x[np.argsort(np.abs(x), kind="stable")], None, ""),
    ]
    print("| call | size | vraxdll | peer | peer's time | ratio | target | |")
    print("|---|---|---|---|---|---|---|---|")
    for name, size, ours, peer_name, peer, target, note in rows:
        try:
            ours()
        except NotImplementedError as missing:
            print(f"| `{name}` | {size:.0e} | - | {peer_name} | - | - | - | {missing} |")
            continue
        a, b = paired(ours, peer, repeat)
        ratio = a / b
        if target is None:
            verdict, goal = "", "-"
        else:
            goal = f"<= {target}x"
            verdict = "met" if ratio <= target else "missed"
            if note:
                verdict = f"{verdict} ({note})"
        print(f"| `{name}` | {size:.0e} | {show(a)} | {peer_name} | {show(b)} | {ratio:.2f} "
              f"| {goal} | {verdict} |")
    print()

    print("Scalar draws (size=None) beside one call of the former binding and numpy's "
          "scalar call:")
    print()
    print("| call | Stream | former binding | ratio | Generator scalar | ratio | |")
    print("|---|---|---|---|---|---|---|")
    former = former_binding_calls(library_path)
    scalar_rows = [
        ("uniform()", lambda: s.uniform(), lambda: former[0](), lambda: rng.random()),
        ("uniform(40, 90)", lambda: s.uniform(40, 90), lambda: former[0](40, 90),
         lambda: rng.uniform(40, 90)),
        ("normal()", lambda: s.normal(), lambda: former[1](), lambda: rng.normal()),
        ("triangular(40, 55, 90)", lambda: s.triangular(40.0, 55.0, 90.0),
         lambda: former[2](40.0, 55.0, 90.0), lambda: rng.triangular(40, 55, 90)),
        ("yes_no(0.2)", lambda: s.yes_no(0.2), lambda: former[3](0.2), lambda: rng.random() < 0.2),
        ("correlated_normals", lambda: s.correlated_normals(1.1, 0.04, 0.86, 0.03, 0.65),
         lambda: former[4](1.1, 0.04, 0.86, 0.03, 0.65), lambda: rng.standard_normal(2)),
        ("lognormal(45, 9)", lambda: s.lognormal(mean=45.0, sd=9.0), lambda: former[5](45.0, 9.0),
         lambda: rng.lognormal(3.8, 0.2)),
        ("beta(2, 3)", lambda: s.beta(2.0, 3.0), lambda: former[6](2.0, 3.0),
         lambda: rng.beta(2.0, 3.0)),
        ("geometric(0.1)", lambda: s.geometric(0.1), lambda: former[7](0.1),
         lambda: rng.geometric(0.1)),
    ]
    for name, ours, then, numpy_scalar in scalar_rows:
        a, b = paired(ours, then, repeat)
        a2, c = paired(ours, numpy_scalar, repeat)
        # normal() has a target against numpy's scalar Generator.normal(),
        # the others against the former binding.
        ratio, peer = (a2 / c, "numpy") if name == "normal()" else (a / b, "former")
        print(f"| `{name}` | {show(a)} | {show(b)} | {a / b:.2f} | {show(c)} | {a2 / c:.2f} "
              f"| {'met' if ratio <= 1.0 else 'missed'} (<= 1.0x {peer}) |")
    print()

    print("Fills on 4 threads, each with a stream of its own, beside the same fills one "
          "after another:")
    print()
    print("| fill | size per thread | serial | 4 threads | speed-up |")
    print("|---|---|---|---|---|")
    streams = [vraxdll.Stream(1000 + i) for i in range(4)]
    for name, fill in [("uniform", lambda t: streams[t].uniform(size=4 * n)),
                       ("normal", lambda t: streams[t].normal(size=4 * n)),
                       ("triangular", lambda t: streams[t].triangular(40, 55, 90, size=4 * n))]:
        def serial():
            for t in range(4):
                fill(t)

        def threaded():
            workers = [threading.Thread(target=fill, args=(t,)) for t in range(4)]
            for worker in workers:
                worker.start()
            for worker in workers:
                worker.join()

        a, b = paired(serial, threaded, repeat)
        print(f"| `Stream.{name}` | {4 * n:.0e} | {show(a)} | {show(b)} | {a / b:.2f}x |")


if __name__ == "__main__":
    main()
