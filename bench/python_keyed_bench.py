#!/usr/bin/env python3
"""Times the keyed Generator beside numpy's Generator (its default bit
generator) in one run, n = 10^6 unless stated, and prints the table: each
call with its peer, the ratio and its target (met or missed), and the
speed-up of a fill split over threads (same bits).

    build/python-venv/bin/python bench/python_keyed_bench.py [--repeat N] [--size N]

Each time is the median of N repetitions (default 7), calls and peers
measured in alternation so that the load of the machine reaches both alike.
"""

import argparse
import os
import time

import numpy as np

import vraxdll
from python_bench import paired, per_call  # the same timing as the package's bench


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--repeat", type=int, default=7)
    parser.add_argument("--size", type=int, default=10**6)
    args = parser.parse_args()
    n = args.size
    g = vraxdll.Generator(12345)
    r = np.random.default_rng(12345)
    w = np.arange(1.0, 101.0)
    p = w / w.sum()
    mean8 = np.zeros(8)
    cov8 = 0.5 * np.eye(8) + 0.5
    rows = [
        ("random()", lambda: g.random(n), lambda: r.random(n), 0.5),
        ("standard_normal()", lambda: g.standard_normal(n), lambda: r.standard_normal(n), 0.35),
        ("standard_exponential()", lambda: g.standard_exponential(n),
         lambda: r.standard_exponential(n), 0.4),
        ("gamma(2.5)", lambda: g.gamma(2.5, size=n), lambda: r.gamma(2.5, size=n), 0.6),
        ("beta(2, 3)", lambda: g.beta(2, 3, size=n), lambda: r.beta(2, 3, size=n), 0.6),
        ("poisson(3)", lambda: g.poisson(3, size=n), lambda: r.poisson(3, size=n), 0.7),
        ("poisson(1000)", lambda: g.poisson(1000, size=n), lambda: r.poisson(1000, size=n), 0.7),
        ("binomial(20, 0.3)", lambda: g.binomial(20, 0.3, size=n),
         lambda: r.binomial(20, 0.3, size=n), 0.7),
        ("integers(0, 10**6)", lambda: g.integers(0, 10**6, size=n),
         lambda: r.integers(0, 10**6, size=n), 0.5),
        ("choice(100, p=w)", lambda: g.choice(100, size=n, p=p), lambda: r.choice(100, size=n, p=p),
         0.5),
        ("multivariate_normal, d = 8", lambda: g.multivariate_normal(mean8, cov8, size=n // 8),
         lambda: r.multivariate_normal(mean8, cov8, size=n // 8), 0.5),
    ]
    print(f"| work, n = {n} | keyed Generator | numpy Generator | ratio | target |")
    print("|---|---|---|---|---|")
    for name, ours, peer, target in rows:
        try:
            ours()
        except NotImplementedError:
            print(f"| {name} | not built | | | <= {target}x |")
            continue
        a, b = paired(ours, peer, args.repeat)
        verdict = "met" if a / b <= target else "missed"
        print(f"| {name} | {a * 1e3:.2f} ms | {b * 1e3:.2f} ms | {a / b:.2f}x | <= {target}x {verdict} |")
    # Parameters per value: one call of the fill's array form, against
    # numpy's with the same arrays and against our own scalar call (whose
    # cost per value it should keep within 2x).
    ones = np.ones(n)
    sd = 1.0 + np.arange(n) % 3
    shape = 2.5 + 0.5 * (np.arange(n) % 2)
    lam = 3.0 + np.arange(n) % 2
    arrays = [
        ("normal(0, sd[k])", lambda: g.normal(0.0, sd), lambda: r.normal(0.0, sd),
         lambda: g.normal(0.0, 1.0, size=n)),
        ("gamma(shape[k])", lambda: g.gamma(shape), lambda: r.gamma(shape),
         lambda: g.gamma(2.5, size=n)),
        ("gamma(2.5 * ones)", lambda: g.gamma(2.5 * ones), lambda: r.gamma(2.5 * ones),
         lambda: g.gamma(2.5, size=n)),
        ("poisson(lam[k])", lambda: g.poisson(lam), lambda: r.poisson(lam),
         lambda: g.poisson(3.0, size=n)),
        ("poisson(3 * ones)", lambda: g.poisson(3.0 * ones), lambda: r.poisson(3.0 * ones),
         lambda: g.poisson(3.0, size=n)),
    ]
    print(f"\n| parameters per value, n = {n} | keyed Generator | numpy Generator | ratio "
          f"| against our scalar call (target <= 2x) |")
    print("|---|---|---|---|---|")
    for name, ours, peer, scalar in arrays:
        a, b = paired(ours, peer, args.repeat)
        c = per_call(scalar, args.repeat)
        verdict = "met" if a / c <= 2.0 else "missed"
        print(f"| {name} | {a * 1e3:.2f} ms | {b * 1e3:.2f} ms | {a / b:.2f}x | {a / c:.2f}x {verdict} |")
    cores = os.cpu_count() or 1
    big = 10**8 if cores >= 8 else 10**7
    one = per_call(lambda: g.normal(size=big, threads=1), 3, least=0)
    eight = per_call(lambda: g.normal(size=big, threads=8), 3, least=0)
    same = np.array_equal(vraxdll.Generator(1).normal(size=10**6, threads=1),
                          vraxdll.Generator(1).normal(size=10**6, threads=8))
    print(f"\nnormal(size={big}): threads=1 {one:.3f} s, threads=8 {eight:.3f} s, "
          f"speed-up {one / eight:.2f}x on {cores} cores (target >= 5x with 8 or more cores); "
          f"same bits: {same}")


if __name__ == "__main__":
    main()
