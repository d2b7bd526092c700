#!/usr/bin/env python3
"""Times vrax_dist_ppf on 10^6 probabilities beside scipy.stats' ppf of the
same laws, in one run: the normal, gamma(2.5) and beta(2, 3).  The best of
N runs each (default 5), calls and peers alternated.

    /usr/bin/python3 bench/distributions_scipy.py [--repeat N]

The library is the package's (VRAXDLL_LIBRARY names another file).
"""
import argparse
import ctypes
import os
import sys
import time

import numpy as np
import scipy
import scipy.stats as sps

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "python"))
from vraxdll import _library  # noqa: E402

N = 10**6


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--repeat", type=int, default=5)
    args = parser.parse_args()
    handle = _library.load()
    for name in ("vrax_dist_normal", "vrax_dist_gamma", "vrax_dist_beta", "vrax_dist_ppf"):
        result, arguments = _library.MODERN[name]
        function = getattr(handle, name)
        function.restype, function.argtypes = result, arguments
    u = np.random.default_rng(1).random(N)
    out = np.empty(N)
    laws = [
        ("normal", lambda d: handle.vrax_dist_normal(d, 0.0, 1.0), lambda: sps.norm.ppf(u)),
        ("gamma(2.5)", lambda d: handle.vrax_dist_gamma(d, 2.5, 1.0), lambda: sps.gamma.ppf(u, 2.5)),
        ("beta(2, 3)", lambda d: handle.vrax_dist_beta(d, 2.0, 3.0, 0.0, 1.0), lambda: sps.beta.ppf(u, 2, 3)),
    ]
    print(f"ppf of {N} probabilities, scipy {scipy.__version__}; target ratio 0.5")
    for name, make, peer in laws:
        d = _library.DistState()
        assert make(ctypes.byref(d)) == 0
        ours_best = peer_best = float("inf")
        for _ in range(args.repeat):
            start = time.perf_counter()
            handle.vrax_dist_ppf(ctypes.byref(d), N, u.ctypes.data, out.ctypes.data)
            ours_best = min(ours_best, time.perf_counter() - start)
            start = time.perf_counter()
            peer()
            peer_best = min(peer_best, time.perf_counter() - start)
        print(f"{name:12s} vrax_dist_ppf {ours_best * 1e3:8.1f} ms   scipy {peer_best * 1e3:8.1f} ms   "
              f"ratio {ours_best / peer_best:.2f}")


if __name__ == "__main__":
    main()
