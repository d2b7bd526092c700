#!/usr/bin/env python3
"""Goodness of fit of every keyed sampler against its exact law.

Each row of GRID is one sampler at one set of parameters.  The row's
deviates (fixed seed, stream 0, position 0) are tested by

  chi2   Pearson's chi-square over classes of the exact law: equiprobable
         classes of the distribution function for a continuous law
         (through the probability integral transform), classes of the
         exact probability function for a discrete one, cut at its
         quantiles and with sparse tails merged;
  mean   the sample mean against the exact mean (a z statistic), where the
         mean exists and the sample mean is close to normal;
  var    the second moment about the exact mean against the exact
         variance, with the standard error from the fourth moment, where
         that exists and the kurtosis is moderate.

Gamma and chi-square with shape below 1 and Weibull with a small shape are
tested on log X, against its exact law; values below the smallest normal
double (to which the sampler can only underflow) form one class of their
exact probability.  The multivariate normal is tested on the Mahalanobis
distances against chi-square with the rank of the covariance as its
degrees of freedom, on the sample mean (chi-square) and on every entry of
the sample covariance (the largest z, Bonferroni over the entries), and
a singular covariance on the deviates' staying in its column space.

The verdict uses one family-wise level: a row fails when any of its
p-values is below ALPHA / m, m the number of p-values of the whole run
(Bonferroni).  The deviates are fixed, so a run gives the same p-values
every time.

Rows whose sampler is not yet exported (exports.txt) are skipped and say
so.  --fault NAME applies a planted fault to the deviates before the
tests (FAULTS); --faults runs every fault on the rows FAULT_ROWS names and
fails unless each fault is caught on each of them.

  keyed_fit.py --library build/native/lib/libvraxdll.so [--count N]
               [--rows REGEX] [--fault NAME | --faults] [--out FILE]
"""

import argparse
import ctypes
import math
import os
import re
import subprocess
import sys
import time
import warnings
import zlib
from dataclasses import dataclass, field
from typing import Callable, List, Optional, Sequence, Tuple

import numpy as np
from scipy import special, stats

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
ALPHA = 0.01
# The smallest normal double: a sampler's value below it has lost digits
# to underflow, so all such values form one class.
TINY = np.finfo(np.float64).tiny


class VraxGen(ctypes.Structure):
    _fields_ = [("seed", ctypes.c_uint64), ("stream", ctypes.c_uint32),
                ("reserved", ctypes.c_uint32), ("position", ctypes.c_uint64)]


D, F, I64, I32 = ctypes.c_double, ctypes.c_float, ctypes.c_int64, ctypes.c_int32
# sampler: (parameter types, element type of the output)
SIGNATURES = {
    "uniform": ([D, D], np.float64), "uniform_f32": ([F, F], np.float32),
    "integers": ([I64, I64], np.int64), "normal": ([D, D], np.float64),
    "normal_f32": ([F, F], np.float32), "lognormal": ([D, D], np.float64),
    "exponential": ([D], np.float64), "gamma": ([D, D], np.float64),
    "beta": ([D, D], np.float64), "chisquare": ([D], np.float64),
    "student_t": ([D], np.float64), "weibull": ([D, D], np.float64),
    "triangular": ([D, D, D], np.float64), "pert": ([D, D, D, D], np.float64),
    "poisson": ([D], np.int64), "binomial": ([I64, D], np.int64),
    "geometric": ([D], np.int64), "bernoulli": ([D], np.int32),
}
CTYPE_OF = {np.float64: D, np.float32: F, np.int64: I64, np.int32: I32}


def exported_names() -> set:
    names = set()
    with open(os.path.join(ROOT, "exports.txt")) as f:
        for line in f:
            parts = line.split()
            if len(parts) >= 5 and parts[1].startswith("vrax_gen_") and parts[4] == "exported":
                names.add(parts[1][len("vrax_gen_"):])
    return names


class Library:
    def __init__(self, path: str):
        self.lib = ctypes.CDLL(path)
        self.lib.vrax_gen_init.argtypes = [ctypes.POINTER(VraxGen), ctypes.c_uint64, ctypes.c_uint32]
        self.lib.vrax_gen_init.restype = ctypes.c_int32

    def gen(self, seed: int) -> VraxGen:
        g = VraxGen()
        rc = self.lib.vrax_gen_init(ctypes.byref(g), seed, 0)
        assert rc == 0, rc
        return g

    def function(self, sampler: str, arguments, result=ctypes.c_int32):
        fn = getattr(self.lib, "vrax_gen_" + sampler)
        fn.argtypes = [ctypes.POINTER(VraxGen), ctypes.c_int64] + list(arguments)
        fn.restype = result
        return fn

    def fill(self, sampler: str, params: Sequence, n: int, seed: int) -> np.ndarray:
        types, dtype = SIGNATURES[sampler]
        out = np.empty(n, dtype=dtype)
        fn = self.function(sampler, types + [ctypes.POINTER(CTYPE_OF[dtype])])
        g = self.gen(seed)
        rc = fn(ctypes.byref(g), n, *params, out.ctypes.data_as(ctypes.POINTER(CTYPE_OF[dtype])))
        if rc != 0:
            raise RuntimeError(f"vrax_gen_{sampler}{tuple(params)} returned {rc}")
        return out

    def mvn(self, mean, cov, rows: int, seed: int) -> np.ndarray:
        d = len(mean)
        fn = self.function("multivariate_normal",
                           [ctypes.c_int32, ctypes.POINTER(D), ctypes.POINTER(D), ctypes.POINTER(D)])
        out = np.empty(rows * d)
        m = np.ascontiguousarray(mean, dtype=np.float64)
        c = np.ascontiguousarray(cov, dtype=np.float64)
        g = self.gen(seed)
        rc = fn(ctypes.byref(g), rows, d, m.ctypes.data_as(ctypes.POINTER(D)),
                c.ctypes.data_as(ctypes.POINTER(D)), out.ctypes.data_as(ctypes.POINTER(D)))
        if rc != 0:
            raise RuntimeError(f"vrax_gen_multivariate_normal(d={d}) returned {rc}")
        return out.reshape(rows, d)

    def choice(self, weights, count: int, seed: int) -> np.ndarray:
        fn = self.function("choice", [ctypes.c_int64, ctypes.POINTER(D), ctypes.POINTER(I64)])
        w = np.ascontiguousarray(weights, dtype=np.float64)
        out = np.empty(count, dtype=np.int64)
        g = self.gen(seed)
        rc = fn(ctypes.byref(g), count, len(w), w.ctypes.data_as(ctypes.POINTER(D)),
                out.ctypes.data_as(ctypes.POINTER(I64)))
        if rc != 0:
            raise RuntimeError(f"vrax_gen_choice returned {rc}")
        return out

    def permutations(self, size: int, m: int, seed: int) -> np.ndarray:
        fn = self.function("permutation", [ctypes.POINTER(I64)])
        g = self.gen(seed)
        perms = np.empty((m, size), dtype=np.int64)
        buf = np.empty(size, dtype=np.int64)
        p = buf.ctypes.data_as(ctypes.POINTER(I64))
        for i in range(m):
            rc = fn(ctypes.byref(g), size, p)
            if rc != 0:
                raise RuntimeError(f"vrax_gen_permutation returned {rc}")
            perms[i] = buf
        return perms


class Reference:
    """The same rows drawn by numpy's generators from the exact laws: a
    check of the tests themselves (--reference), which must pass."""

    def fill(self, sampler: str, params: Sequence, n: int, seed: int) -> np.ndarray:
        r = np.random.default_rng(seed)
        p = params
        if sampler in ("uniform", "uniform_f32"):
            x = p[0] + (p[1] - p[0]) * r.random(n)
        elif sampler == "integers":
            x = r.integers(p[0], p[1], size=n, dtype=np.int64)
        elif sampler in ("normal", "normal_f32"):
            x = r.normal(p[0], p[1], n)
        elif sampler == "lognormal":
            x = r.lognormal(p[0], p[1], n)
        elif sampler == "exponential":
            x = r.exponential(p[0], n)
        elif sampler == "gamma":
            x = r.gamma(p[0], p[1], n)
        elif sampler == "beta":
            x = r.beta(p[0], p[1], n)
        elif sampler == "chisquare":
            x = r.chisquare(p[0], n)
        elif sampler == "student_t":
            x = r.standard_t(p[0], n)
        elif sampler == "weibull":
            x = p[1] * r.weibull(p[0], n)
        elif sampler == "triangular":
            x = r.triangular(p[0], p[1], p[2], n)
        elif sampler == "pert":
            low, mode, high, lam = p
            w = high - low
            x = low + w * r.beta(1 + lam * (mode - low) / w, 1 + lam * (high - mode) / w, n)
        elif sampler == "poisson":
            x = r.poisson(p[0], n)
        elif sampler == "binomial" and p[0] > 2**40:
            # numpy's binomial is biased for such n (mean 4609.5 for
            # n p = 4611.7 at n = 2^62); inversion of the exact law instead.
            x = stats.binom.ppf(r.random(n), p[0], p[1])
        elif sampler == "binomial":
            x = r.binomial(p[0], p[1], n)
        elif sampler == "geometric":
            x = r.geometric(p[0], n)
        elif sampler == "bernoulli":
            x = (r.random(n) < p[0]).astype(np.int32)
        else:
            raise KeyError(sampler)
        return x.astype(SIGNATURES[sampler][1])

    def mvn(self, mean, cov, rows, seed):
        return np.random.default_rng(seed).multivariate_normal(mean, cov, rows, method="eigh")

    def choice(self, weights, count, seed):
        w = np.asarray(weights, dtype=np.float64)
        return np.random.default_rng(seed).choice(len(w), size=count, p=w / w.sum())

    def permutations(self, size, m, seed):
        r = np.random.default_rng(seed)
        return np.array([r.permutation(size) for _ in range(m)], dtype=np.int64)


# ---- laws that scipy does not have in the form needed ---------------------

class UniformInteger:
    """The integers lo .. hi - 1, equally likely (ranges up to 2^64)."""

    def __init__(self, lo: int, hi: int):
        self.lo, self.hi, self.size = lo, hi, hi - lo

    def cdf(self, k):
        k = np.floor(np.asarray(k, dtype=np.float64))
        return np.clip((k - self.lo + 1) / self.size, 0.0, 1.0)

    def ppf(self, q):
        q = np.asarray(q, dtype=np.float64)
        return self.lo + np.ceil(q * self.size) - 1

    def stats(self, moments="mvsk"):
        m2 = float(self.size) ** 2
        kurt = -6.0 / 5.0 * (m2 + 1) / (m2 - 1) if self.size > 1 else 0.0
        return ((self.lo + self.hi - 1) / 2.0, (m2 - 1) / 12.0, 0.0, kurt)


class Categorical:
    """0 .. k - 1 with probabilities proportional to the weights."""

    def __init__(self, weights):
        w = np.asarray(weights, dtype=np.float64)
        self.p = w / w.sum()
        self.c = np.minimum(np.cumsum(self.p), 1.0)
        self.c[-1] = 1.0

    def cdf(self, k):
        k = np.floor(np.asarray(k, dtype=np.float64))
        idx = np.clip(k, -1, len(self.p) - 1).astype(np.int64)
        return np.where(idx < 0, 0.0, self.c[np.maximum(idx, 0)])

    def ppf(self, q):
        return np.searchsorted(self.c, np.asarray(q), side="left").astype(np.float64)

    def stats(self, moments="mvsk"):
        x = np.arange(len(self.p), dtype=np.float64)
        m = float((self.p * x).sum())
        c = [float((self.p * (x - m) ** j).sum()) for j in (2, 3, 4)]
        if c[0] == 0:
            return (m, 0.0, 0.0, 0.0)
        return (m, c[0], c[1] / c[0] ** 1.5, c[2] / c[0] ** 2 - 3.0)


def law_stats(law):
    m, v, s, k = (float(t) for t in law.stats(moments="mvsk"))
    return m, v, s, k


# ---- the grid ---------------------------------------------------------------

@dataclass
class Row:
    sampler: str
    params: Tuple
    law: object                    # of the tested values (after transform)
    discrete: bool = False
    transform: Optional[str] = None  # "log": tested on log X
    floor: Optional[float] = None  # values below (before transform) form one class
    ceil: Optional[float] = None   # values above (before transform) form one class
    moments: str = "same"          # "same", "raw" (of X, against raw_law) or "none"
    raw_law: object = None
    custom: Optional[Callable] = None  # the multivariate normal, permutations, choice
    label: str = ""

    @property
    def name(self) -> str:
        if self.label:
            return self.label
        p = ", ".join(_fmt(v) for v in self.params)
        t = f" [{self.transform} X]" if self.transform else ""
        return f"{self.sampler}({p}){t}"

    @property
    def seed(self) -> int:
        return 20270104 + zlib.crc32(self.name.encode())


def _fmt(v) -> str:
    if isinstance(v, float):
        return f"{v:g}"
    return str(v)


def gamma_row(shape, scale=1.0):
    if shape < 1:
        return Row("gamma", (shape, scale), stats.loggamma(shape, loc=math.log(scale)),
                   transform="log", floor=TINY, moments="raw" if shape < 0.05 else "same",
                   raw_law=stats.gamma(shape, scale=scale))
    return Row("gamma", (shape, scale), stats.gamma(shape, scale=scale))


def chisquare_row(df):
    if df < 2:
        return Row("chisquare", (df,), stats.loggamma(df / 2, loc=math.log(2.0)),
                   transform="log", floor=TINY, moments="raw" if df < 0.1 else "same",
                   raw_law=stats.chi2(df))
    return Row("chisquare", (df,), stats.chi2(df))


def pert_row(low, mode, high, lam):
    w = high - low
    a, b = 1 + lam * (mode - low) / w, 1 + lam * (high - mode) / w
    return Row("pert", (low, mode, high, lam), stats.beta(a, b, loc=low, scale=w))


def random_covariance(d: int, rank: int, seed: int) -> np.ndarray:
    rng = np.random.default_rng(seed)
    a = rng.standard_normal((d, rank)) * rng.uniform(0.2, 3.0, size=rank)
    return a @ a.T


GRID: List[Row] = [
    Row("uniform", (0.0, 1.0), stats.uniform(0, 1)),
    Row("uniform", (-3.0, 7.0), stats.uniform(-3, 10)),
    Row("uniform", (1e-300, 2e-300), stats.uniform(1e-300, 1e-300), moments="none"),
    Row("uniform_f32", (0.0, 1.0), stats.uniform(0, 1)),
    Row("uniform_f32", (-2.0, 6.0), stats.uniform(-2, 8)),
    Row("integers", (0, 10), UniformInteger(0, 10), discrete=True),
    Row("integers", (-7, -4), UniformInteger(-7, -4), discrete=True),
    Row("integers", (0, 3 * 2**61 + 1), UniformInteger(0, 3 * 2**61 + 1), discrete=True),
    Row("integers", (-2**63, 2**63 - 1), UniformInteger(-2**63, 2**63 - 1), discrete=True),
    Row("normal", (0.0, 1.0), stats.norm(0, 1)),
    Row("normal", (-5.0, 0.001), stats.norm(-5, 0.001)),
    Row("normal", (1e300, 1e299), stats.norm(1e300, 1e299), moments="none"),
    Row("normal_f32", (0.0, 1.0), stats.norm(0, 1)),
    Row("normal_f32", (3.0, 0.5), stats.norm(3, 0.5)),
    Row("lognormal", (0.0, 1.0), stats.lognorm(1.0)),
    Row("lognormal", (1.0, 0.01), stats.lognorm(0.01, scale=math.e)),
    Row("lognormal", (-2.0, 4.0), stats.norm(-2, 4), transform="log"),
    Row("exponential", (1.0,), stats.expon()),
    Row("exponential", (1e-200,), stats.expon(scale=1e-200), moments="none"),
    Row("exponential", (3.5,), stats.expon(scale=3.5)),
    gamma_row(1e-3), gamma_row(0.01), gamma_row(0.3, 2.0), gamma_row(0.999),
    gamma_row(1.0), gamma_row(1.5), gamma_row(4.0, 0.25), gamma_row(30.0),
    gamma_row(1e3), gamma_row(1e6),
    Row("beta", (0.5, 0.5), stats.beta(0.5, 0.5), ceil=1 - 2**-50),
    Row("beta", (0.1, 0.4), stats.beta(0.1, 0.4), floor=TINY, ceil=1 - 2**-50),
    Row("beta", (0.02, 0.9), stats.beta(0.02, 0.9), floor=TINY, ceil=1 - 2**-50),
    Row("beta", (1.0, 1.0), stats.beta(1, 1)),
    Row("beta", (1.0, 6.0), stats.beta(1, 6)),
    Row("beta", (0.7, 1.0), stats.beta(0.7, 1), floor=TINY),
    Row("beta", (2.0, 5.0), stats.beta(2, 5)),
    Row("beta", (300.0, 1500.0), stats.beta(300, 1500)),
    Row("beta", (1e5, 3e5), stats.beta(1e5, 3e5)),
    chisquare_row(0.05), chisquare_row(1.0), chisquare_row(3.5), chisquare_row(100.0),
    chisquare_row(1e6),
    Row("student_t", (1.0,), stats.t(1)),
    Row("student_t", (2.5,), stats.t(2.5)),
    Row("student_t", (6.0,), stats.t(6)),
    Row("student_t", (30.0,), stats.t(30)),
    Row("student_t", (1e7,), stats.t(1e7)),
    Row("student_t", (0.3,), stats.t(0.3)),
    Row("weibull", (1.0, 1.0), stats.weibull_min(1.0)),
    Row("weibull", (0.5, 2.0), stats.weibull_min(0.5, scale=2.0)),
    Row("weibull", (3.0, 1.0), stats.weibull_min(3.0)),
    Row("weibull", (40.0, 5.0), stats.weibull_min(40.0, scale=5.0)),
    Row("weibull", (0.1, 1.0), stats.gumbel_l(scale=10.0), transform="log", floor=TINY),
    Row("triangular", (0.0, 0.3, 1.0), stats.triang(0.3, 0, 1)),
    Row("triangular", (0.0, 0.0, 1.0), stats.triang(0.0, 0, 1)),
    Row("triangular", (-2.0, 5.0, 5.0), stats.triang(1.0, -2, 7)),
    Row("triangular", (10.0, 10.5, 1e3), stats.triang(0.5 / 990, 10, 990)),
    pert_row(0.0, 0.3, 1.0, 4.0), pert_row(-1.0, 2.0, 9.0, 1.5), pert_row(0.0, 0.0, 1.0, 10.0),
    pert_row(5.0, 6.0, 7.0, 50.0),
    Row("poisson", (1e-9,), stats.poisson(1e-9), discrete=True),
    Row("poisson", (0.3,), stats.poisson(0.3), discrete=True),
    Row("poisson", (3.0,), stats.poisson(3.0), discrete=True),
    Row("poisson", (9.99,), stats.poisson(9.99), discrete=True),
    Row("poisson", (10.0,), stats.poisson(10.0), discrete=True),
    Row("poisson", (10.5,), stats.poisson(10.5), discrete=True),
    Row("poisson", (137.0,), stats.poisson(137.0), discrete=True),
    Row("poisson", (1e5,), stats.poisson(1e5), discrete=True),
    Row("poisson", (1e12,), stats.poisson(1e12), discrete=True),
    Row("binomial", (1, 0.5), stats.binom(1, 0.5), discrete=True),
    Row("binomial", (10, 0.3), stats.binom(10, 0.3), discrete=True),
    Row("binomial", (1000, 0.001), stats.binom(1000, 0.001), discrete=True),
    Row("binomial", (100, 0.95), stats.binom(100, 0.95), discrete=True),
    Row("binomial", (40, 0.5), stats.binom(40, 0.5), discrete=True),
    Row("binomial", (1000000, 0.4), stats.binom(1000000, 0.4), discrete=True),
    Row("binomial", (2**62, 1e-15), stats.binom(2**62, 1e-15), discrete=True),
    Row("binomial", (10**12, 0.5), stats.binom(10**12, 0.5), discrete=True),
    Row("binomial", (25, 0.0), stats.binom(25, 0.0), discrete=True),
    Row("binomial", (25, 1.0), stats.binom(25, 1.0), discrete=True),
    Row("geometric", (0.5,), stats.geom(0.5), discrete=True),
    Row("geometric", (0.01,), stats.geom(0.01), discrete=True),
    Row("geometric", (1e-12,), stats.geom(1e-12), discrete=True),
    Row("geometric", (1.0,), stats.geom(1.0), discrete=True),
    Row("bernoulli", (0.5,), stats.bernoulli(0.5), discrete=True),
    Row("bernoulli", (1e-4,), stats.bernoulli(1e-4), discrete=True),
    Row("bernoulli", (0.0,), stats.bernoulli(0.0), discrete=True),
    Row("bernoulli", (1.0,), stats.bernoulli(1.0), discrete=True),
]


# ---- the statistics ---------------------------------------------------------

Check = Tuple[str, float, float]  # (name, statistic, p-value)


def n_classes(n: int) -> int:
    # About 1000 values a class, 1000 classes at most.
    return int(max(10, min(1000, n // 1000)))


def pearson(observed: np.ndarray, expected: np.ndarray, extra_df: int = 0) -> Check:
    """Chi-square over classes; observations in a class of zero probability
    are a certain failure."""
    observed = np.asarray(observed, dtype=np.float64)
    expected = np.asarray(expected, dtype=np.float64)
    zero = expected <= 0
    if np.any(observed[zero] > 0):
        return ("chi2", math.inf, 0.0)
    o, e = observed[~zero], expected[~zero]
    if len(o) < 2:
        return ("chi2", 0.0, 1.0)
    stat = float(((o - e) ** 2 / e).sum())
    return ("chi2", stat, float(stats.chi2.sf(stat, len(o) - 1 - extra_df)))


def merge_sparse(prob: np.ndarray, counts: np.ndarray, n: int, least: float = 20.0):
    """Merges neighbouring classes until each expects at least `least`
    values; classes of probability zero stay alone (any value there fails)."""
    out_p, out_c = [], []
    acc_p, acc_c = 0.0, 0
    for p, c in zip(prob, counts):
        if p <= 0:
            if acc_p > 0 or acc_c:
                out_p.append(acc_p); out_c.append(acc_c); acc_p, acc_c = 0.0, 0
            out_p.append(0.0); out_c.append(c)
            continue
        acc_p += p; acc_c += c
        if acc_p * n >= least:
            out_p.append(acc_p); out_c.append(acc_c); acc_p, acc_c = 0.0, 0
    if acc_p > 0 or acc_c:
        if out_p and out_p[-1] > 0:
            out_p[-1] += acc_p; out_c[-1] += acc_c
        else:
            out_p.append(acc_p); out_c.append(acc_c)
    return np.array(out_p), np.array(out_c)


def class_edges(k: int) -> np.ndarray:
    """Edges in probability: k equiprobable classes, the outer two split
    further at 10^-4, 10^-5 and 10^-6 from either end, so that a sampler
    whose tail is cut short or too heavy shows."""
    tails = np.array([1e-6, 1e-5, 1e-4])
    inner = np.linspace(0, 1, k + 1)[1:-1]
    return np.unique(np.concatenate(([0.0], tails, inner, 1 - tails, [1.0])))


def chi2_continuous(row: Row, x: np.ndarray, y: np.ndarray) -> Check:
    n = len(y)
    edges = class_edges(n_classes(n))
    k = len(edges) - 1
    law = row.law
    tf = (lambda v: math.log(v)) if row.transform == "log" else (lambda v: v)
    p_lo = float(law.cdf(tf(row.floor))) if row.floor is not None else 0.0
    p_hi = float(law.cdf(tf(row.ceil))) if row.ceil is not None else 1.0
    low = x < row.floor if row.floor is not None else np.zeros(n, dtype=bool)
    high = x > row.ceil if row.ceil is not None else np.zeros(n, dtype=bool)
    mid = ~(low | high)
    with np.errstate(all="ignore"):
        u = law.cdf(y[mid])
    if np.any(np.isnan(u)):
        return ("chi2", math.nan, 0.0), np.full(n, 0.5)
    cls = np.searchsorted(edges, (u - p_lo) / (p_hi - p_lo), side="right") - 1
    counts = np.bincount(np.clip(cls, 0, k - 1), minlength=k)
    observed = np.concatenate(([low.sum()], counts, [high.sum()]))
    prob = np.concatenate(([p_lo], np.diff(edges) * (p_hi - p_lo), [1 - p_hi]))
    keep = np.ones(len(observed), dtype=bool)
    keep[0] = row.floor is not None
    keep[-1] = row.ceil is not None
    pit = np.empty(n)
    pit[mid], pit[low], pit[high] = u, p_lo / 2, (1 + p_hi) / 2
    prob, counts = merge_sparse(prob[keep], observed[keep], n)
    return pearson(counts, prob * n), pit


def chi2_discrete(law, x: np.ndarray) -> Check:
    n = len(x)
    q = class_edges(n_classes(n))[1:-1]
    cuts = np.unique(np.asarray(law.ppf(q), dtype=np.float64))
    cuts = cuts[np.isfinite(cuts)]
    # Classes (-inf, c0], (c0, c1], ..., (c_last, inf); a point mass of
    # probability one gives the classes below, at and above it.
    if len(cuts) <= 1:
        c = cuts[0] if len(cuts) else float(law.ppf(0.5))
        cuts = np.array([c - 1, c])
    cdf = np.asarray(law.cdf(cuts), dtype=np.float64)
    prob = np.diff(np.concatenate(([0.0], cdf, [1.0])))
    prob = np.maximum(prob, 0.0)
    cls = np.searchsorted(cuts, x.astype(np.float64), side="left")
    counts = np.bincount(cls, minlength=len(cuts) + 1)
    # The middle of each value's class in probability: a transform that is
    # uniform up to the classes' widths, for the serial test.
    pit = (np.cumsum(prob) - prob / 2)[cls]
    prob, counts = merge_sparse(prob, counts, n)
    return pearson(counts, prob * n), pit


def serial_check(pit: np.ndarray, lags: int = 4) -> Check:
    """The autocorrelations of the transformed values at lags 1 .. lags
    (about N(0, 1/n) each for independent values): the largest |z|,
    Bonferroni over the lags.  Values that share or reuse the words of
    their neighbours show here even when each one has the right law."""
    n = len(pit)
    if n <= lags + 1 or np.all(pit == pit[0]):
        return ("serial", 0.0, 1.0)
    a = pit - np.mean(pit)
    den = float(np.dot(a, a))
    if den == 0:
        return ("serial", 0.0, 1.0)
    zmax = max(abs(float(np.dot(a[:-l], a[l:])) / den * math.sqrt(n - l)) for l in range(1, lags + 1))
    return ("serial", zmax, float(min(1.0, lags * 2 * stats.norm.sf(zmax))))


def moment_checks(law, y: np.ndarray) -> List[Check]:
    n = len(y)
    mean, var, skew, kurt = law_stats(law)
    y = y.astype(np.float64)
    out: List[Check] = []
    if not math.isfinite(mean) or not math.isfinite(var):
        return out
    if var == 0:
        ok = bool(np.all(y == mean))
        return [("mean", 0.0 if ok else math.inf, 1.0 if ok else 0.0)]
    if math.isfinite(skew) and abs(skew) / math.sqrt(n) < 0.1:
        z = (float(np.mean(y)) - mean) / math.sqrt(var / n)
        out.append(("mean", z, float(2 * stats.norm.sf(abs(z)))))
    # (X - mean)^2 is constant when the kurtosis is -2 (two equal points).
    if math.isfinite(kurt) and -2 + 1e-9 < kurt <= 50:
        m4 = (kurt + 3.0) * var * var
        s2 = float(np.mean((y - mean) ** 2))
        z = (s2 - var) / math.sqrt((m4 - var * var) / n)
        out.append(("var", z, float(2 * stats.norm.sf(abs(z)))))
    return out


def transform(row: Row, x: np.ndarray) -> np.ndarray:
    if row.transform == "log":
        with np.errstate(divide="ignore"):
            return np.log(x.astype(np.float64))
    return x


def test_row(row: Row, x: np.ndarray) -> List[Check]:
    # A NaN is wrong under every law: the row fails, naming how many, and
    # the other checks look at the rest.
    nan = np.isnan(x) if x.dtype.kind == "f" else np.zeros(len(x), dtype=bool)
    if nan.any():
        return [("nan", float(nan.sum()), 0.0)] + test_row(row, x[~nan])
    y = transform(row, x)
    if row.discrete:
        chi2, pit = chi2_discrete(row.law, y)
    else:
        chi2, pit = chi2_continuous(row, x, y)
    checks = [chi2, serial_check(pit)]
    if row.moments == "same":
        checks += moment_checks(row.law, y)
    elif row.moments == "raw":
        checks += moment_checks(row.raw_law, x)
    return checks


# ---- the multivariate normal, choice and permutations -----------------------

def mvn_case(d: int, rank: int, seed: int):
    if d == 1:
        cov = np.array([[2.25]])
    elif d == 2:
        cov = np.array([[1.0, 0.95], [0.95, 1.0]])
    else:
        cov = random_covariance(d, rank, seed)
    mean = np.linspace(-1.0, 1.0, d) * 3.0
    return mean, cov


MVN_CASES = [(1, 1), (2, 2), (3, 2), (5, 5), (12, 12), (20, 20), (20, 7)]


def mvn_draw(lib, d: int, rank: int, count: int, seed: int):
    mean, cov = mvn_case(d, rank, 1000 * d + rank)
    rows = max(count // d, 1000)
    return lib.mvn(mean, cov, rows, seed), mean, cov


def mvn_checks(x: np.ndarray, mean: np.ndarray, cov: np.ndarray) -> List[Check]:
    n, d = x.shape
    w, v = np.linalg.eigh(cov)
    keep = w > w.max() * 1e-10
    r = int(keep.sum())
    dev = x - mean
    coords = dev @ v[:, keep] / np.sqrt(w[keep])   # whitened, in the column space
    checks: List[Check] = []
    if r < d:
        outside = np.abs(dev @ v[:, ~keep]).max()
        scale = math.sqrt(w.max())
        ok = outside <= 1e-7 * scale
        checks.append(("range", float(outside / scale), 1.0 if ok else 0.0))
    d2 = (coords ** 2).sum(axis=1)
    k = n_classes(n)
    u = stats.chi2.cdf(d2, r)
    counts = np.bincount(np.clip((u * k).astype(np.int64), 0, k - 1), minlength=k)
    checks.append(pearson(counts, np.full(k, n / k)))
    checks.append(serial_check(u))
    t = float(n * (coords.mean(axis=0) ** 2).sum())
    checks.append(("mean", t, float(stats.chi2.sf(t, r))))
    s = dev.T @ dev / n
    se = np.sqrt((np.outer(np.diag(cov), np.diag(cov)) + cov ** 2) / n)
    iu = np.triu_indices(d)
    z = ((s - cov) / np.where(se > 0, se, 1.0))[iu]
    zmax = float(np.abs(z).max())
    checks.append(("cov", zmax, float(min(1.0, len(z) * 2 * stats.norm.sf(zmax)))))
    return checks


CHOICE_CASES = [
    ("4 weights 1:2:3:4", [1.0, 2.0, 3.0, 4.0]),
    ("zero weights", [0.0, 5.0, 0.0, 1.0, 1e-3, 0.0]),
    ("1000 weights 1/(i+1)", list(1.0 / np.arange(1, 1001))),
    ("one weight", [7.0]),
]


def permutation_ranks(lib, size: int, count: int, seed: int) -> np.ndarray:
    """count // size permutations of `size` (at least 1000, or one for a
    long permutation), drawn one after the other from one generator."""
    m = max(count // size, 1000) if size <= 6 else 1
    return lib.permutations(size, m, seed)


def rank_of(perms: np.ndarray) -> np.ndarray:
    m, size = perms.shape
    rank = np.zeros(m, dtype=np.int64)
    for i in range(size):
        smaller_after = (perms[:, i + 1:] < perms[:, i:i + 1]).sum(axis=1)
        rank = rank * (size - i) + smaller_after
    return rank


def permutation_checks(perms: np.ndarray) -> List[Check]:
    m, size = perms.shape
    if not np.all(np.sort(perms, axis=1) == np.arange(size)):
        return [("valid", 0.0, 0.0)]
    if size <= 6:
        ranks = rank_of(perms)
        counts = np.bincount(ranks, minlength=math.factorial(size))
        return [pearson(counts, np.full(len(counts), m / len(counts)))]
    # One long permutation: the table of (position, value) in b x b blocks
    # has fixed margins, and its Pearson statistic is chi-square with
    # (b - 1)^2 degrees of freedom.
    p = perms[0]
    b = 40
    rows = np.arange(size) * b // size
    cols = p * b // size
    table = np.bincount(rows * b + cols, minlength=b * b).reshape(b, b).astype(np.float64)
    e = np.outer(table.sum(axis=1), table.sum(axis=0)) / size
    stat = float(((table - e) ** 2 / e).sum())
    return [("chi2", stat, float(stats.chi2.sf(stat, (b - 1) ** 2)))]


def custom_rows() -> List[Row]:
    rows = []
    for d, rank in MVN_CASES:
        label = f"multivariate_normal(d={d}{', rank ' + str(rank) if rank < d else ''})"
        rows.append(Row("multivariate_normal", (d, rank), None, custom="mvn", label=label))
    for label, w in CHOICE_CASES:
        rows.append(Row("choice", (tuple(w),), Categorical(w), discrete=True,
                        custom="choice", label=f"choice({label})"))
    rows.append(Row("permutation", (5,), None, custom="perm", label="permutation(5), ranks"))
    rows.append(Row("permutation", (10**6,), None, custom="perm",
                    label="permutation(10^6), position x value"))
    return rows


# ---- planted faults -----------------------------------------------------------

def _sd(row: Row, y: np.ndarray) -> float:
    finite = y[np.isfinite(y)].astype(np.float64)
    return float(np.std(finite)) if len(finite) else 1.0


def _every(n: int, fraction: float) -> np.ndarray:
    sel = np.zeros(n, dtype=bool)
    sel[::max(1, int(round(1 / min(fraction, 1.0))))] = True
    return sel


def fault_shift(row, x, y):
    """The mean moved by 0.01 sd: every value (continuous), or a share of the
    values by whole steps of about 0.05 sd (discrete)."""
    sd = _sd(row, x)
    if row.discrete:
        step = max(1, int(round(0.05 * sd)))
        z = x.copy()
        z[_every(len(x), 0.01 * sd / step)] += step
        return z
    return x + 0.01 * sd


def fault_scale(row, x, y):
    """The variance 4% too large: the spread about the mean 2% wider
    (continuous), or a share of the values pushed away from the mean by
    whole steps of about 0.1 sd (discrete)."""
    m, sd = np.mean(x), _sd(row, x)
    if row.discrete:
        step = max(1, int(round(0.1 * sd)))
        sel = _every(len(x), 0.04 * sd * sd / (1.6 * sd * step + step * step))
        z = x.copy()
        z[sel] += np.where(z[sel] >= m, step, -step).astype(z.dtype)
        return z
    return m + (x - m) * 1.02


def fault_tail(row, x, y):
    """The upper tail cut off: values above the sample's 0.999 quantile
    replaced by values from below it (the rest of the law renormalised)."""
    q = np.quantile(x, 0.999)
    tail = x > q
    if not tail.any():      # a discrete law whose top 0.1% is one value
        tail = x >= q
    z = x.copy()
    z[tail] = x[~tail][: int(tail.sum())]
    return z


def fault_shape(row, x, y):
    """A wrong shape: one value in 20 replaced by a neighbour's square-root
    transform (continuous), or by its half (discrete)."""
    z = x.copy()
    if row.discrete:
        z[::20] = z[1::20][: len(z[::20])] // 2 if len(z) > 1 else z[::20]
        return z
    m, s = np.mean(x), np.std(x)
    v = (x - m) / s
    z[::20] = (m + s * np.sign(v) * np.sqrt(np.abs(v)))[::20]
    return z


def fault_pairs(row, x, y):
    """Every second value a copy of the one before (each value keeps its
    law; neighbours are no longer independent)."""
    z = x.copy()
    z[1::2] = z[0::2][: len(z[1::2])]
    return z


def wrong_law(law):
    """The law with its first shape parameter 3% larger (a binomial: its p;
    a law without a shape: its scale)."""
    parsed = law.dist._parse_args(*law.args, **law.kwds)
    if law.dist.numargs > 0:
        shapes = list(parsed[0])
        shapes[1 if law.dist.name == "binom" else 0] *= 1.03
        if isinstance(law.dist, stats.rv_discrete):
            return law.dist(*shapes, loc=parsed[1])
        return law.dist(*shapes, loc=parsed[1], scale=parsed[2])
    _, loc, scale = parsed
    return law.dist(loc=loc, scale=scale * 1.03)


def fault_param(row, x, y):
    """The law's parameter 3% off: each value moved to the same quantile of
    the wrong law (a discrete law: of a uniform inside its step)."""
    law = row.law
    if not hasattr(law, "dist"):
        return x
    if row.discrete:
        v = np.random.default_rng(5).random(len(y))
        u = law.cdf(y - 1) + v * (law.cdf(y) - law.cdf(y - 1))
        z = wrong_law(law).ppf(u)
    else:
        z = wrong_law(law).ppf(law.cdf(y))
    if row.transform == "log":
        z = np.exp(z)
    return z.astype(x.dtype)


FAULTS = {"shift": fault_shift, "scale": fault_scale, "tail": fault_tail, "shape": fault_shape,
          "param": fault_param, "pairs": fault_pairs}
# The rows every fault is planted in by --faults: one of each kind of law.
FAULT_ROWS = ["uniform(0, 1)", "normal(0, 1)", "gamma(0.3, 2) [log X]", "gamma(30, 1)",
              "beta(0.5, 0.5)", "student_t(6)", "poisson(3)", "poisson(1e+12)",
              "binomial(1000000, 0.4)", "geometric(0.01)", "multivariate_normal(d=5)"]


def fault_mvn(name, x):
    z = x.copy()
    sd = z.std(axis=0)
    if name == "shift":
        z[:, 0] += 0.01 * sd[0]
    elif name == "scale":
        z[:, -1] = z[:, -1].mean() + (z[:, -1] - z[:, -1].mean()) * 1.02
    elif name == "tail":
        q = np.quantile(z[:, 0], 0.999)
        tail = z[:, 0] > q
        z[tail, 0] = z[~tail, 0][: int(tail.sum())]
    elif name == "pairs":
        z[1::2] = z[0::2][: len(z[1::2])]
    elif name == "param":
        z[:, 0] = z[:, 0].mean() + (z[:, 0] - z[:, 0].mean()) * 1.03
    elif name == "shape":
        m, s = z[:, 0].mean(), sd[0]
        v = (z[::20, 0] - m) / s
        z[::20, 0] = m + s * np.sign(v) * np.sqrt(np.abs(v))
    return z


# ---- running -------------------------------------------------------------------

@dataclass
class Result:
    row: Row
    n: int = 0
    checks: List[Check] = field(default_factory=list)
    skipped: str = ""
    seconds: float = 0.0


def run_row(lib: Library, row: Row, count: int, fault: Optional[str]) -> Result:
    res = Result(row)
    t0 = time.time()
    if row.custom == "mvn":
        d, rank = row.params
        x, mean, cov = mvn_draw(lib, d, rank, count, row.seed)
        if fault:
            x = fault_mvn(fault, x)
        res.n, res.checks = x.size, mvn_checks(x, mean, cov)
    elif row.custom == "choice":
        x = lib.choice(row.params[0], count, row.seed)
        if fault:
            x = FAULTS[fault](row, x, x)
        res.n = len(x)
        chi2, pit = chi2_discrete(row.law, x)
        res.checks = [chi2, serial_check(pit)] + moment_checks(row.law, x)
    elif row.custom == "perm":
        size = row.params[0]
        perms = permutation_ranks(lib, size, count, row.seed)
        res.n = perms.size
        res.checks = permutation_checks(perms)
    else:
        x = lib.fill(row.sampler, row.params, count, row.seed)
        if fault:
            x = FAULTS[fault](row, x, transform(row, x))
        res.n = len(x)
        res.checks = test_row(row, x)
    res.seconds = time.time() - t0
    return res


def all_rows() -> List[Row]:
    return GRID + custom_rows()


def format_results(results: List[Result], threshold: float, header: List[str]) -> Tuple[str, int]:
    lines = list(header)
    lines.append(f"# a row fails when a p-value is below {threshold:.3g} "
                 f"(family-wise {ALPHA} over {family_size()} p-values, Bonferroni; "
                 f"{count_pvalues(results)} computed here)")
    lines.append("")
    lines.append(f"{'row':<48} {'n':>9}  {'chi2 p':>9}  {'serial p':>9}  {'mean p':>9}  "
                 f"{'var p':>9}  {'other':<22} verdict")
    failures = 0
    for r in results:
        if r.skipped:
            lines.append(f"{r.row.name:<48} {'-':>9}  skipped: {r.skipped}")
            continue
        by = {name: p for name, _, p in r.checks}
        others = ", ".join((f"nan: {stat:g}" if name == "nan" else f"{name} p={p:.3g}")
                           for name, stat, p in r.checks
                           if name not in ("chi2", "serial", "mean", "var"))
        bad = [name for name, _, p in r.checks if p < threshold]
        failures += bool(bad)
        verdict = "FAILED (" + ", ".join(bad) + ")" if bad else "ok"

        def cell(name):
            return f"{by[name]:9.3g}" if name in by else f"{'-':>9}"
        lines.append(f"{r.row.name:<48} {r.n:>9}  {cell('chi2')}  {cell('serial')}  "
                     f"{cell('mean')}  {cell('var')}  {others:<22} {verdict}")
    ran = sum(1 for r in results if not r.skipped)
    skipped = sum(1 for r in results if r.skipped)
    lines.append("")
    lines.append(f"# {ran} rows run, {failures} failed, {skipped} skipped")
    return "\n".join(lines) + "\n", failures


def count_pvalues(results: List[Result]) -> int:
    return max(1, sum(len(r.checks) for r in results if not r.skipped))


def family_size() -> int:
    """The family of the Bonferroni correction: four p-values for every
    row of the whole grid, whatever is exported or selected, so that a row's
    verdict does not depend on which other rows run."""
    return 4 * len(all_rows())


def commit_of() -> str:
    try:
        c = subprocess.run(["git", "-C", ROOT, "rev-parse", "--short=12", "HEAD"],
                           capture_output=True, text=True, check=True).stdout.strip()
        dirty = subprocess.run(["git", "-C", ROOT, "diff", "--quiet", "HEAD"]).returncode
        return c + (" (with uncommitted changes)" if dirty else "")
    except (OSError, subprocess.CalledProcessError):
        return "unknown"


def run(lib: Library, rows: List[Row], count: int, fault: Optional[str],
        exported: set, verbose: bool) -> List[Result]:
    results = []
    for row in rows:
        if row.sampler not in exported:
            results.append(Result(row, skipped=f"vrax_gen_{row.sampler} is not exported yet"))
            continue
        if fault and row.custom == "perm":
            results.append(Result(row, skipped="no planted fault for permutations"))
            continue
        r = run_row(lib, row, count, fault)
        if verbose:
            print(f"  {row.name}: {r.seconds:.1f} s", file=sys.stderr)
        results.append(r)
    return results


def main(argv=None) -> int:
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--library", help="the built libvraxdll.so")
    ap.add_argument("--reference", action="store_true",
                    help="draw every row with numpy from its exact law instead (all must pass)")
    ap.add_argument("--count", type=int, default=10**6, help="deviates a row")
    ap.add_argument("--rows", default="", help="only rows whose name matches this regex")
    ap.add_argument("--fault", choices=sorted(FAULTS))
    ap.add_argument("--faults", action="store_true",
                    help="plant every fault in FAULT_ROWS; fail unless each is caught")
    ap.add_argument("--out", help="write the table here as well")
    ap.add_argument("--verbose", action="store_true")
    a = ap.parse_args(argv)
    # scipy warns of the skewness of point masses and the like; the checks
    # look at every value they use.
    warnings.simplefilter("ignore", RuntimeWarning)
    if a.reference:
        lib, exported = Reference(), set(SIGNATURES) | {"multivariate_normal", "choice", "permutation"}
    elif a.library:
        lib, exported = Library(a.library), exported_names()
    else:
        ap.error("--library or --reference")
    rows = all_rows()
    if a.rows:
        rows = [r for r in rows if re.search(a.rows, r.name)]
    header = [f"# keyed samplers against their exact laws; commit {commit_of()}",
              f"# command: tools/keyed_fit/keyed_fit.py --count {a.count}"
              + (f" --rows '{a.rows}'" if a.rows else "")
              + (f" --fault {a.fault}" if a.fault else "") + (" --faults" if a.faults else "")
              + (" --reference" if a.reference else "")]
    if a.faults:
        text, missed = plant_faults(lib, rows, a.count, exported, header, a.verbose)
        print(text, end="")
        if a.out:
            with open(a.out, "w") as f:
                f.write(text)
        return 1 if missed else 0
    results = run(lib, rows, a.count, a.fault, exported, a.verbose)
    threshold = ALPHA / family_size()
    text, failures = format_results(results, threshold, header)
    print(text, end="")
    if a.out:
        with open(a.out, "w") as f:
            f.write(text)
    return 1 if failures else 0


def plant_faults(lib, rows, count, exported, header, verbose) -> Tuple[str, int]:
    """Each fault in each row of FAULT_ROWS, tested at the threshold of the
    whole clean grid; a fault that no check catches is a miss."""
    threshold = ALPHA / family_size()
    lines = list(header)
    lines.append(f"# a fault is caught when a p-value is below {threshold:.3g} "
                 f"(the clean grid's threshold)")
    lines.append("")
    lines.append(f"{'row':<36} " + " ".join(f"{f:<26}" for f in FAULTS))
    missed = 0
    for row in rows:
        if row.name not in FAULT_ROWS:
            continue
        if row.sampler not in exported:
            lines.append(f"{row.name:<36} skipped: vrax_gen_{row.sampler} is not exported yet")
            continue
        cells = []
        for f in FAULTS:
            r = run_row(lib, row, count, f)
            caught = [(name, p) for name, _, p in r.checks if p < threshold]
            if caught:
                cells.append(",".join(name for name, _ in caught)
                             + f" {min(p for _, p in caught):.1e}")
            else:
                cells.append("MISSED")
                missed += 1
            if verbose:
                print(f"  {row.name} {f}: {cells[-1]}", file=sys.stderr)
        lines.append(f"{row.name:<36} " + " ".join(f"{c:<26}" for c in cells))
    lines.append("")
    lines.append(f"# {missed} faults missed")
    return "\n".join(lines) + "\n", missed


if __name__ == "__main__":
    sys.exit(main())
