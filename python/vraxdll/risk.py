"""The risk toolkit: distributions of uncertain inputs, their joint sampling
by Monte Carlo or Latin hypercube with rank correlation (Iman and Conover),
the nearest correlation matrix, rank-based sensitivity measures and the
spread of Latin hypercube replicates, on the library's C functions.

::

    import vraxdll
    from vraxdll import risk

    gen = vraxdll.Generator(2027)
    inputs = {"days": risk.Triangular(40.0, 55.0, 90.0),
              "rate": risk.Normal(1.10, 0.04)}
    x = risk.sample(inputs, 10_000, gen, correlation={("days", "rate"): 0.5})
    cost = x["days"] * x["rate"]
    print(risk.sensitivity(x, cost).spearman)

Input j of :func:`sample` (in the dict's order) draws from its own
substream, ``Generator(gen.seed, stream=gen.stream + 1 + j)`` at ``gen``'s
position, so adding an input leaves the others' draws as they were.

The distributions' functions (``cdf``, ``sf``, ``ppf``, ``isf``, ``pdf``,
``mean``, ``sd``) are the library's ``vrax_dist_*`` functions, so every
host gets the same bits; for a law they do not cover yet (the discrete laws
and ``Cumulative``) they raise ``NotImplementedError``.  The continuous
laws sample by inversion (``vrax_dist_sample``), truncated ones included;
the discrete laws with the keyed generator's own sampler.
"""

from __future__ import annotations

import ctypes
import importlib
import math
import operator
import re
from dataclasses import dataclass
from typing import Any, Dict, List, Mapping, Optional, Sequence, Tuple, Union

import numpy as np
from numpy.typing import ArrayLike, NDArray

from . import _library
from ._arguments import real
from .generator import MAX_POSITION, Generator, _restore

__all__ = ["nearest_correlation", "sensitivity", "SensitivityResult", "lhs", "replicates",
           "ReplicatesResult", "sample", "Distribution", "Uniform", "Triangular", "Pert",
           "Normal", "Lognormal", "Exponential", "Gamma", "Beta", "Weibull", "StudentT",
           "Poisson", "Binomial", "Geometric", "Discrete", "Cumulative", "Truncated"]

Floats = NDArray[np.float64]

def _lib() -> _library.Functions:
    return _library._functions()


def _check(status: int, function: str) -> None:
    if status:
        _library.raise_status(status, function, lambda: _headline(function))


_ELEMENT = re.compile(r"(\w+)\[(\d+) \+ (\d+) (?:d|ldx)\]")


def _headline(function: str) -> Optional[str]:
    """The first line of the error of a refused argument from the library's
    report ("... from vrax_sensitivity.  The data must be finite, got
    x[0 + 0 ldx] = nan."): "sensitivity: the data must be finite, got
    x[0, 0] = nan", the element named by its row and column."""
    text = " ".join(line.strip().lstrip("*").strip() for line in _library.error_text().splitlines())
    _, _, body = text.partition(" from ")
    sentences = [s.strip().rstrip(".") for s in re.split(r"\.\s\s+", body)[1:] if s.strip()]
    sentences = [_ELEMENT.sub(r"\1[\2, \3]", s) for s in sentences]
    if not sentences:
        return None
    if len(sentences) >= 2 and " = " in sentences[0] and " = " not in sentences[1]:
        rest = "; ".join(sentences[1:])
        return f"{function}: {rest[0].lower()}{rest[1:]}, got {sentences[0]}"
    first = sentences[0]
    return f"{function}: {first[0].lower()}{first[1:]}" + "".join(f"; {s}" for s in sentences[1:])


def _ptr(a: NDArray[Any]) -> int:
    return int(a.ctypes.data)


def _matrix(c: ArrayLike, function: str, name: str = "c") -> Floats:
    m = np.array(c, dtype=np.float64, order="F")
    if m.ndim != 2 or m.shape[0] != m.shape[1] or m.shape[0] == 0:
        raise _library.ArgumentError(f"{function}: {name} must be a square matrix, "
                                     f"got shape {m.shape}")
    return m


# ---- the nearest correlation matrix ------------------------------------------

def nearest_correlation(c: ArrayLike) -> Floats:
    """The correlation matrix nearest to ``c`` in the Frobenius norm
    (Higham's alternating projections with Dykstra's correction, through
    ``vrax_nearest_correlation``); 1 <= d <= 100.  A semidefinite ``c``
    comes back unchanged; otherwise a :class:`vraxdll.LibraryWarning` gives
    the change ``||c - result||_F`` as the library reports it."""
    m = _matrix(c, "nearest_correlation")
    d = m.shape[0]
    out = np.empty((d, d), dtype=np.float64, order="F")
    change = ctypes.c_double()
    _check(_lib().vrax_nearest_correlation(d, _ptr(m), _ptr(out), ctypes.byref(change)),
           "nearest_correlation")
    _library.warn_text()
    return out


# ---- sensitivity ----------------------------------------------------------

def _columns(inputs: Union[Mapping[str, ArrayLike], ArrayLike],
             function: str) -> Tuple[Tuple[str, ...], Floats]:
    """Names and the n x d sample (Fortran order) of a dict or a 2-D array."""
    if isinstance(inputs, Mapping):
        names = tuple(str(k) for k in inputs)
        cols = [np.asarray(v, dtype=np.float64) for v in inputs.values()]
        if not cols:
            raise _library.ArgumentError(f"{function}: inputs must have at least one input, got 0")
        for name, col in zip(names, cols):
            if col.ndim != 1 or col.shape != cols[0].shape:
                raise _library.ArgumentError(
                    f"{function}: every input must be 1-D of one length, got shape {col.shape} "
                    f"for {name!r} and {cols[0].shape} for {names[0]!r}")
        return names, np.asfortranarray(np.column_stack(cols))
    x = np.array(inputs, dtype=np.float64, order="F")
    if x.ndim != 2 or x.shape[1] == 0:
        raise _library.ArgumentError(f"{function}: inputs must be a 2-D array of n rows by "
                                     f"d inputs, got shape {x.shape}")
    return tuple(f"x{j}" for j in range(x.shape[1])), x


@dataclass(frozen=True)
class SensitivityResult:
    """The measures of :func:`sensitivity`, one value per input in order.

    Attributes
    ----------
    names : tuple of str
        The inputs' names (``x0``, ``x1``, ... for an array).
    spearman : numpy.ndarray
        Spearman's rho of each input with the output.
    srrc : numpy.ndarray
        The standardised rank regression coefficients.
    prcc : numpy.ndarray
        The partial rank correlation coefficients.
    contribution : numpy.ndarray
        The contributions to variance, rho |rho| / sum rho^2.
    r2 : float
        The R^2 of the rank regression.
    """

    names: Tuple[str, ...]
    spearman: Floats
    srrc: Floats
    prcc: Floats
    contribution: Floats
    r2: float

    def table(self) -> Floats:
        """The d x 4 table: spearman, srrc, prcc, contribution."""
        return np.column_stack([self.spearman, self.srrc, self.prcc, self.contribution])

    def to_pandas(self) -> Any:
        """A pandas ``DataFrame`` indexed by the inputs' names (pandas must be
        installed)."""
        pd = importlib.import_module("pandas")  # optional: only this method needs it
        return pd.DataFrame(self.table(), index=list(self.names),
                            columns=["spearman", "srrc", "prcc", "contribution"])


def sensitivity(inputs: Union[Mapping[str, ArrayLike], ArrayLike],
                y: ArrayLike) -> SensitivityResult:
    """Rank-based sensitivity of the output ``y`` to each input
    (``vrax_sensitivity``, midranks for ties): Spearman's rho, the
    standardised rank regression coefficient, the partial rank correlation
    coefficient and the contribution to variance, and the rank regression's
    R^2.  ``inputs`` is a dict name -> 1-D array or an n x d array."""
    names, x = _columns(inputs, "sensitivity")
    n, d = x.shape
    out = np.ascontiguousarray(y, dtype=np.float64)
    if out.shape != (n,):
        raise _library.ArgumentError(f"sensitivity: y must be 1-D with the inputs' {n} values, "
                                     f"got shape {out.shape}")
    table = np.empty(4 * d + 1)
    _check(_lib().vrax_sensitivity(n, d, _ptr(x), max(n, 1), _ptr(out), _ptr(table)),
           "sensitivity")
    t = table[:4 * d].reshape(d, 4)
    return SensitivityResult(names, t[:, 0].copy(), t[:, 1].copy(), t[:, 2].copy(),
                             t[:, 3].copy(), float(table[4 * d]))


# ---- Latin hypercube designs -------------------------------------------------

def lhs(gen: Generator, n: int, d: int) -> Floats:
    """A Latin hypercube design of ``n`` rows and ``d`` columns in [0, 1)
    (``vrax_gen_lhs``): in each column floor(n u) is a permutation of
    0 .. n - 1.  It takes the n positions of ``gen`` from its position and
    advances it by n; consecutive calls give independent replicates.  The
    result is n x d (column j a contiguous column)."""
    n = operator.index(n)
    d = operator.index(d)
    if not 0 <= n <= 2**31 - 1:
        raise _library.ArgumentError(f"lhs: n must lie in 0 to 2**31 - 1, got {_library.shown(n)}")
    if not 1 <= d <= 65536:
        raise _library.ArgumentError(f"lhs: d must lie in 1 to 65536, got {_library.shown(d)}")
    out = np.empty((d, n), dtype=np.float64)
    gen._run("vrax_gen_lhs", n, (d,), out, d, 1, "lhs")
    return out.T


@dataclass(frozen=True)
class ReplicatesResult:
    """The spread of estimates over Latin hypercube replicates, one value
    per statistic: the mean, then the quantiles of ``proportions``.

    Attributes
    ----------
    statistics : tuple of str
        ``"mean"``, then ``"q(p)"`` for each proportion p.
    proportions : tuple of float
    estimate : numpy.ndarray
        The mean of each statistic over the replicates.
    sd, se : numpy.ndarray
        Their standard deviation (divisor r - 1) and standard error.
    lower, upper : numpy.ndarray
        The limits estimate -+ t se, Student's t with r - 1 degrees of
        freedom (NaN for ``confidence=None`` and, with sd and se, for r = 1).
    confidence : float or None
    """

    statistics: Tuple[str, ...]
    proportions: Tuple[float, ...]
    estimate: Floats
    sd: Floats
    se: Floats
    lower: Floats
    upper: Floats
    confidence: Optional[float]

    def to_pandas(self) -> Any:
        """A pandas ``DataFrame`` indexed by the statistics."""
        pd = importlib.import_module("pandas")  # optional: only this method needs it
        return pd.DataFrame({"estimate": self.estimate, "sd": self.sd, "se": self.se,
                             "lower": self.lower, "upper": self.upper},
                            index=list(self.statistics))


def replicates(y: ArrayLike, proportions: Sequence[float] = (),
               confidence: Optional[float] = 0.95) -> ReplicatesResult:
    """The mean and quantiles of each of r replicates (``y`` of r rows, the
    model's n outputs of one design each) and their spread over the
    replicates (``vrax_lhs_replicates``).  A quantile is the value at
    position p (n + 1) of the ordered replicate; ``confidence`` is a
    fraction (0.95 for 95 %), None for no limits."""
    values = np.ascontiguousarray(y, dtype=np.float64)
    if values.ndim != 2 or values.shape[0] == 0 or values.shape[1] == 0:
        raise _library.ArgumentError(f"replicates: y must be 2-D with a row per replicate, "
                                     f"got shape {values.shape}")
    p = np.ascontiguousarray(proportions, dtype=np.float64).reshape(-1)
    if confidence is None:
        percent = 0.0
    else:
        conf = real(confidence, "confidence", "replicates")
        if not 0 < conf < 1:
            raise _library.ArgumentError(f"replicates: confidence must lie in (0, 1), "
                                         f"got {_library.shown(confidence)}")
        percent = 100.0 * conf
    r, n = values.shape
    result = np.empty(5 * (p.size + 1))
    _check(_lib().vrax_lhs_replicates(r, n, _ptr(values), p.size, _ptr(p) if p.size else None,
                                      percent, _ptr(result)), "replicates")
    t = result.reshape(-1, 5)
    names = ("mean",) + tuple(f"q({v!r})" for v in p.tolist())
    return ReplicatesResult(names, tuple(p.tolist()), t[:, 0].copy(), t[:, 1].copy(),
                            t[:, 2].copy(), t[:, 3].copy(), t[:, 4].copy(),
                            None if confidence is None else float(confidence))


# ---- distributions ---------------------------------------------------------

def _positive(value: float, name: str, law: str) -> float:
    v = real(value, name, law)
    if not (v > 0 and math.isfinite(v)):
        raise _library.ArgumentError(f"{law}: {name} must be positive and finite, "
                                     f"got {_library.shown(value)}")
    return v


def _finite(value: float, name: str, law: str) -> float:
    v = real(value, name, law)
    if not math.isfinite(v):
        raise _library.ArgumentError(f"{law}: {name} must be finite, got {_library.shown(value)}")
    return v


def _limits(low: float, mode: float, high: float, law: str) -> Tuple[float, float, float]:
    a, c, b = (_finite(v, k, law) for v, k in ((low, "low"), (mode, "mode"), (high, "high")))
    if not (a <= c <= b and a < b):
        raise _library.ArgumentError(f"{law}: the parameters must satisfy low <= mode <= high "
                                     f"and low < high, got low={low!r}, mode={mode!r}, "
                                     f"high={high!r}")
    return a, c, b


def _probability(value: float, name: str, law: str) -> float:
    v = real(value, name, law)
    if not 0 < v <= 1:
        raise _library.ArgumentError(f"{law}: {name} must lie in (0, 1], got {_library.shown(value)}")
    return v


def _build(law: str, cfun: str, args: Tuple[float, ...]) -> _library.DistState:
    state = _library.DistState()
    _check(getattr(_lib(), cfun)(ctypes.byref(state), *args), law)
    return state


def _fitted(function: str, cfun: str, args: Tuple[Tuple[str, float], ...]) -> Tuple[float, ...]:
    """The parameters of the law that the library's percentile constructor
    fits."""
    values = tuple(_finite(v, k, function) for k, v in args)
    if getattr(_lib(), cfun, None) is None:
        raise NotImplementedError(f"{function}: the loaded library has no {cfun}")
    return tuple(_build(function, cfun, values).p)


class Distribution:
    """A law of an uncertain input.  ``cdf``, ``sf``, ``ppf``, ``isf``,
    ``pdf`` (``pmf`` for a discrete law), ``mean`` and ``sd`` are the
    library's distribution functions; ``sample(gen, size)`` draws from the
    keyed generator, a continuous law by inversion (``vrax_dist_sample``);
    ``truncate(a, b)`` gives the law conditioned on [a, b]."""

    #: True for a law on the integers.
    discrete = False

    def _parameters(self) -> Dict[str, Any]:
        raise NotImplementedError

    def __repr__(self) -> str:
        args = ", ".join(f"{k}={v!r}" for k, v in self._parameters().items())
        return f"{type(self).__name__}({args})"

    def __eq__(self, other: object) -> bool:
        return type(self) is type(other) and \
            self._parameters() == other._parameters()  # type: ignore[attr-defined]

    def __hash__(self) -> int:
        return hash((type(self).__name__, repr(self)))

    def _unavailable(self, method: str, cfun: str) -> Any:
        # The law's numerics are the library's alone, so that every host gets
        # the same bits: without its distribution functions there is no
        # Python fallback.
        raise NotImplementedError(
            f"{type(self).__name__}.{method}: the loaded library has no {cfun}, "
            "the distribution functions this method needs")

    def _constructor(self) -> Optional[Tuple[str, Tuple[float, ...]]]:
        """The C constructor of the law and its arguments, None for a law
        the library's distribution functions do not cover."""
        return None

    def _law(self, method: str, cfun: str) -> _library.DistState:
        """The law's ``vrax_dist``, built on first use."""
        state: Optional[_library.DistState] = self.__dict__.get("_state")
        if state is not None:
            return state
        made = self._constructor()
        if made is None:
            name = type(self).__name__
            raise NotImplementedError(f"{name}.{method}: the library's distribution functions "
                                      f"(vrax_dist_*) do not cover the {name} law yet")
        if getattr(_lib(), made[0], None) is None or getattr(_lib(), cfun, None) is None:
            return self._unavailable(method, cfun)  # type: ignore[no-any-return]
        state = _build(type(self).__name__, made[0], made[1])
        self.__dict__["_state"] = state
        return state

    def _apply(self, method: str, cfun: str, x: ArrayLike) -> Any:
        state = self._law(method, cfun)
        given = np.asarray(x, dtype=np.float64)
        values = np.ascontiguousarray(given.reshape(-1))
        out = np.empty_like(values)
        _check(getattr(_lib(), cfun)(ctypes.byref(state), values.size, _ptr(values), _ptr(out)),
               f"{type(self).__name__}.{method}")
        return float(out[0]) if given.ndim == 0 else out.reshape(given.shape)

    def _moments(self, method: str) -> Tuple[float, float]:
        state = self._law(method, "vrax_dist_moments")
        mean, sd = ctypes.c_double(), ctypes.c_double()
        _check(_lib().vrax_dist_moments(ctypes.byref(state), ctypes.byref(mean),
                                        ctypes.byref(sd)), f"{type(self).__name__}.{method}")
        return mean.value, sd.value

    def cdf(self, x: ArrayLike) -> Floats:
        """P(X <= x)."""
        return self._apply("cdf", "vrax_dist_cdf", x)  # type: ignore[no-any-return]

    def sf(self, x: ArrayLike) -> Floats:
        """P(X > x), accurate in the upper tail."""
        return self._apply("sf", "vrax_dist_sf", x)  # type: ignore[no-any-return]

    def ppf(self, q: ArrayLike) -> Floats:
        """The quantile: the smallest x with cdf(x) >= q."""
        return self._apply("ppf", "vrax_dist_ppf", q)  # type: ignore[no-any-return]

    def isf(self, q: ArrayLike) -> Floats:
        """The upper quantile, ppf(1 - q) accurate for small q."""
        return self._apply("isf", "vrax_dist_isf", q)  # type: ignore[no-any-return]

    def pdf(self, x: ArrayLike) -> Floats:
        """The density (a discrete law has ``pmf``)."""
        if self.discrete:
            raise TypeError(f"{type(self).__name__} is discrete: use pmf")
        return self._apply("pdf", "vrax_dist_pdf", x)  # type: ignore[no-any-return]

    def pmf(self, x: ArrayLike) -> Floats:
        """P(X = x) (a continuous law has ``pdf``)."""
        if not self.discrete:
            raise TypeError(f"{type(self).__name__} is continuous: use pdf")
        return self._unavailable("pmf", "vrax_dist_pdf")  # type: ignore[no-any-return]

    def mean(self) -> float:
        """The law's mean."""
        return self._moments("mean")[0]

    def sd(self) -> float:
        """The law's standard deviation."""
        return self._moments("sd")[1]

    def sample(self, gen: Generator, size: int) -> NDArray[Any]:
        """``size`` draws from ``gen`` (advancing it by ``size``): float64,
        int64 for a discrete law."""
        size = operator.index(size)
        if size < 0:
            raise _library.ArgumentError(f"{type(self).__name__}.sample: size must be "
                                         f"non-negative, got {size}")
        return np.asarray(self._draw(gen, size))

    def _draw(self, gen: Generator, size: int) -> Any:
        # A law of the library's distribution functions: by inversion
        # (vrax_dist_sample, ppf or isf of a half-open uniform by the top
        # bit, so both tails keep their digits).
        state = self._law("sample", "vrax_dist_sample")
        out = np.empty(size, dtype=np.float64)
        with gen._lock:
            _check(_lib().vrax_dist_sample(ctypes.byref(state), ctypes.byref(gen._g), size,
                                           _ptr(out)), f"{type(self).__name__}.sample")
        return out

    def truncate(self, a: float, b: float) -> "Truncated":
        """The law conditioned on a <= X <= b."""
        return Truncated(self, a, b)


class Truncated(Distribution):
    """A law conditioned on [a, b] (``vrax_dist_truncate``)."""

    def __init__(self, base: Distribution, a: float, b: float) -> None:
        law = f"{type(base).__name__}.truncate"
        self.base = base
        self.a = real(a, "a", law)
        self.b = real(b, "b", law)
        if not self.a < self.b:
            raise _library.ArgumentError(f"{law}: a must be below b, got a={a!r}, b={b!r}")
        self.discrete = base.discrete

    def _parameters(self) -> Dict[str, Any]:
        return {"base": self.base, "a": self.a, "b": self.b}

    def _law(self, method: str, cfun: str) -> _library.DistState:
        state: Optional[_library.DistState] = self.__dict__.get("_state")
        if state is not None:
            return state
        base = self.base._law(method, cfun)
        state = _library.DistState.from_buffer_copy(base)
        _check(_lib().vrax_dist_truncate(ctypes.byref(state), self.a, self.b),
               f"{type(self.base).__name__}.truncate")
        self.__dict__["_state"] = state
        return state


class Uniform(Distribution):
    """Uniform on [low, high]."""

    def __init__(self, low: float = 0.0, high: float = 1.0) -> None:
        self.low = _finite(low, "low", "Uniform")
        self.high = _finite(high, "high", "Uniform")
        if not self.low < self.high:
            raise _library.ArgumentError(f"Uniform: low must be below high, got low={low!r}, "
                                         f"high={high!r}")

    def _parameters(self) -> Dict[str, Any]:
        return {"low": self.low, "high": self.high}

    def _constructor(self) -> Optional[Tuple[str, Tuple[float, ...]]]:
        return ("vrax_dist_uniform", (self.low, self.high))


class Triangular(Distribution):
    """Triangular on [low, high] with its mode."""

    def __init__(self, low: float, mode: float, high: float) -> None:
        self.low, self.mode, self.high = _limits(low, mode, high, "Triangular")

    def _parameters(self) -> Dict[str, Any]:
        return {"low": self.low, "mode": self.mode, "high": self.high}

    @classmethod
    def from_percentiles(cls, p10: float, mode: float, p90: float) -> "Triangular":
        """The triangular law with this mode whose 10th and 90th percentiles
        are ``p10`` and ``p90``, its limits solved for by the library."""
        p = _fitted("Triangular.from_percentiles", "vrax_dist_triangular_from_percentiles",
                    (("p10", p10), ("mode", mode), ("p90", p90)))
        return cls(p[0], p[1], p[2])

    def _constructor(self) -> Optional[Tuple[str, Tuple[float, ...]]]:
        return ("vrax_dist_triangular", (self.low, self.mode, self.high))


class Pert(Distribution):
    """PERT on [low, high]: the beta law with shapes 1 + lamb (mode - low) /
    (high - low) and 1 + lamb (high - mode) / (high - low)."""

    def __init__(self, low: float, mode: float, high: float, lamb: float = 4.0) -> None:
        self.low, self.mode, self.high = _limits(low, mode, high, "Pert")
        self.lamb = _positive(lamb, "lamb", "Pert")

    def _parameters(self) -> Dict[str, Any]:
        return {"low": self.low, "mode": self.mode, "high": self.high, "lamb": self.lamb}

    @classmethod
    def from_percentiles(cls, p10: float, mode: float, p90: float,
                         lamb: float = 4.0) -> "Pert":
        """The PERT law with this mode and ``lamb`` whose 10th and 90th
        percentiles are ``p10`` and ``p90``, its limits solved for by the
        library."""
        p = _fitted("Pert.from_percentiles", "vrax_dist_pert_from_percentiles",
                    (("p10", p10), ("mode", mode), ("p90", p90), ("lamb", lamb)))
        return cls(p[0], p[1], p[2], p[3])

    def _constructor(self) -> Optional[Tuple[str, Tuple[float, ...]]]:
        return ("vrax_dist_pert", (self.low, self.mode, self.high, self.lamb))


class Normal(Distribution):
    """Normal of mean ``mu`` and standard deviation ``sigma``."""

    def __init__(self, mu: float = 0.0, sigma: float = 1.0) -> None:
        self.mu = _finite(mu, "mu", "Normal")
        self.sigma = _positive(sigma, "sigma", "Normal")

    def _parameters(self) -> Dict[str, Any]:
        return {"mu": self.mu, "sigma": self.sigma}

    @classmethod
    def from_percentiles(cls, p10: float, p90: float) -> "Normal":
        """The normal law with these 10th and 90th percentiles (p10 < p90)."""
        p = _fitted("Normal.from_percentiles", "vrax_dist_normal_from_percentiles",
                    (("p10", p10), ("p90", p90)))
        return cls(p[0], p[1])

    def _constructor(self) -> Optional[Tuple[str, Tuple[float, ...]]]:
        return ("vrax_dist_normal", (self.mu, self.sigma))


_LOGNORMAL_CALL = (
    "Lognormal() takes keyword arguments only: Lognormal(mean=..., sd=...), where mean and sd "
    "are the arithmetic mean and standard deviation of the values themselves; numpy's "
    "lognormal(mean, sigma) takes the mean and sigma of their logarithm instead, which is "
    "Lognormal.from_log(mu, sigma)")


class Lognormal(Distribution):
    """Lognormal by its own ``mean`` and ``sd`` (keywords only), or by the
    mean ``mu`` and sd ``sigma`` of its logarithm with :meth:`from_log`."""

    def __init__(self, *args: Any, mean: Optional[float] = None,
                 sd: Optional[float] = None) -> None:
        if args or mean is None or sd is None:
            raise TypeError(_LOGNORMAL_CALL + (f" (given {len(args)} positional argument(s))"
                                               if args else ""))
        m = _positive(mean, "mean", "Lognormal")
        s = _positive(sd, "sd", "Lognormal")
        self.sigma = math.sqrt(math.log1p((s / m) ** 2))
        self.mu = math.log(m) - 0.5 * self.sigma ** 2

    @classmethod
    def from_log(cls, mu: float, sigma: float) -> "Lognormal":
        """The law of exp(N), N normal of mean ``mu`` and sd ``sigma``."""
        law = cls.__new__(cls)
        law.mu = _finite(mu, "mu", "Lognormal.from_log")
        law.sigma = _positive(sigma, "sigma", "Lognormal.from_log")
        return law

    @classmethod
    def from_percentiles(cls, p10: float, p90: float) -> "Lognormal":
        """The lognormal law with these 10th and 90th percentiles
        (0 < p10 < p90)."""
        p = _fitted("Lognormal.from_percentiles", "vrax_dist_lognormal_from_percentiles",
                    (("p10", p10), ("p90", p90)))
        return cls.from_log(p[0], p[1])

    def _parameters(self) -> Dict[str, Any]:
        return {"mu": self.mu, "sigma": self.sigma}

    def __repr__(self) -> str:
        return f"Lognormal.from_log(mu={self.mu!r}, sigma={self.sigma!r})"

    def _constructor(self) -> Optional[Tuple[str, Tuple[float, ...]]]:
        return ("vrax_dist_lognormal", (self.mu, self.sigma))


class Exponential(Distribution):
    """Exponential of mean ``scale`` (the library's law of rate 1 / scale)."""

    def __init__(self, scale: float = 1.0) -> None:
        self.scale = _positive(scale, "scale", "Exponential")

    def _parameters(self) -> Dict[str, Any]:
        return {"scale": self.scale}

    def _constructor(self) -> Optional[Tuple[str, Tuple[float, ...]]]:
        return ("vrax_dist_exponential", (1.0 / self.scale,))


class Gamma(Distribution):
    """Gamma of ``shape`` and ``scale``."""

    def __init__(self, shape: float, scale: float = 1.0) -> None:
        self.shape = _positive(shape, "shape", "Gamma")
        self.scale = _positive(scale, "scale", "Gamma")

    def _parameters(self) -> Dict[str, Any]:
        return {"shape": self.shape, "scale": self.scale}

    def _constructor(self) -> Optional[Tuple[str, Tuple[float, ...]]]:
        return ("vrax_dist_gamma", (self.shape, self.scale))


class Beta(Distribution):
    """Beta of shapes ``a`` and ``b`` on [0, 1]."""

    def __init__(self, a: float, b: float) -> None:
        self.a = _positive(a, "a", "Beta")
        self.b = _positive(b, "b", "Beta")

    def _parameters(self) -> Dict[str, Any]:
        return {"a": self.a, "b": self.b}

    def _constructor(self) -> Optional[Tuple[str, Tuple[float, ...]]]:
        return ("vrax_dist_beta", (self.a, self.b, 0.0, 1.0))


class Weibull(Distribution):
    """Weibull of ``shape`` and ``scale``, F(x) = 1 - exp(-(x / scale)^shape)."""

    def __init__(self, shape: float, scale: float = 1.0) -> None:
        self.shape = _positive(shape, "shape", "Weibull")
        self.scale = _positive(scale, "scale", "Weibull")

    def _parameters(self) -> Dict[str, Any]:
        return {"shape": self.shape, "scale": self.scale}

    def _constructor(self) -> Optional[Tuple[str, Tuple[float, ...]]]:
        return ("vrax_dist_weibull", (self.shape, self.scale))


class StudentT(Distribution):
    """Student's t of ``df`` degrees of freedom, shifted by ``loc`` and
    scaled by ``scale``."""

    def __init__(self, df: float, loc: float = 0.0, scale: float = 1.0) -> None:
        self.df = _positive(df, "df", "StudentT")
        self.loc = _finite(loc, "loc", "StudentT")
        self.scale = _positive(scale, "scale", "StudentT")

    def _parameters(self) -> Dict[str, Any]:
        return {"df": self.df, "loc": self.loc, "scale": self.scale}

    def _constructor(self) -> Optional[Tuple[str, Tuple[float, ...]]]:
        return ("vrax_dist_student_t", (self.df, self.loc, self.scale))


class Poisson(Distribution):
    """Poisson of mean ``lam``; sampled by the generator's Poisson."""

    discrete = True

    def __init__(self, lam: float) -> None:
        self.lam = _positive(lam, "lam", "Poisson")

    def _parameters(self) -> Dict[str, Any]:
        return {"lam": self.lam}

    def _draw(self, gen: Generator, size: int) -> Any:
        return gen.poisson(self.lam, size)


class Binomial(Distribution):
    """Binomial of ``n`` trials of probability ``p``; sampled by the
    generator's binomial."""

    discrete = True

    def __init__(self, n: int, p: float) -> None:
        self.n = operator.index(n)
        if self.n < 0:
            raise _library.ArgumentError(f"Binomial: n must be non-negative, got {self.n}")
        self.p = real(p, "p", "Binomial")
        if not 0 <= self.p <= 1:
            raise _library.ArgumentError(f"Binomial: p must lie in [0, 1], got {p!r}")

    def _parameters(self) -> Dict[str, Any]:
        return {"n": self.n, "p": self.p}

    def _draw(self, gen: Generator, size: int) -> Any:
        return gen.binomial(self.n, self.p, size)


class Geometric(Distribution):
    """The number of trials to the first success, 1 or more, of probability
    ``p``; sampled by the generator's geometric."""

    discrete = True

    def __init__(self, p: float) -> None:
        self.p = _probability(p, "p", "Geometric")

    def _parameters(self) -> Dict[str, Any]:
        return {"p": self.p}

    def _draw(self, gen: Generator, size: int) -> Any:
        return gen.geometric(self.p, size)


class Discrete(Distribution):
    """The integer ``values`` with probabilities proportional to
    ``weights``; sampled by the generator's weighted choice (an alias
    table)."""

    discrete = True

    def __init__(self, values: Sequence[int], weights: Sequence[float]) -> None:
        self.values = np.asarray(values, dtype=np.int64).reshape(-1)
        self.weights = np.asarray(weights, dtype=np.float64).reshape(-1)
        if self.values.size == 0 or self.weights.shape != self.values.shape:
            raise _library.ArgumentError(
                f"Discrete: values and weights must be non-empty and of one length, got "
                f"{self.values.size} values and {self.weights.size} weights")
        if not (np.all(np.isfinite(self.weights)) and np.all(self.weights >= 0)
                and np.any(self.weights > 0)):
            raise _library.ArgumentError("Discrete: weights must be finite, non-negative and "
                                         "not all 0")

    def _parameters(self) -> Dict[str, Any]:
        return {"values": self.values.tolist(), "weights": self.weights.tolist()}

    def _draw(self, gen: Generator, size: int) -> Any:
        return self.values[np.asarray(gen.choice(self.values.size, size, p=self.weights))]


class Cumulative(Distribution):
    """The piecewise linear distribution function through the points
    (x[i], F[i]), x increasing, F non-decreasing from 0 to 1 (not yet among
    the library's distribution functions)."""

    def __init__(self, x: Sequence[float], f: Sequence[float]) -> None:
        self.x = np.asarray(x, dtype=np.float64).reshape(-1)
        self.f = np.asarray(f, dtype=np.float64).reshape(-1)
        if self.x.size < 2 or self.f.shape != self.x.shape:
            raise _library.ArgumentError(f"Cumulative: x and f must have one length of 2 or "
                                         f"more, got {self.x.size} and {self.f.size}")
        if not (np.all(np.isfinite(self.x)) and np.all(np.diff(self.x) > 0)):
            raise _library.ArgumentError("Cumulative: x must be finite and increasing")
        if not (self.f[0] == 0 and self.f[-1] == 1 and np.all(np.diff(self.f) >= 0)):
            raise _library.ArgumentError("Cumulative: f must rise from 0 to 1, never falling, "
                                         f"got f[0]={self.f[0]!r}, f[-1]={self.f[-1]!r}")

    def _parameters(self) -> Dict[str, Any]:
        return {"x": self.x.tolist(), "f": self.f.tolist()}


# ---- joint sampling ----------------------------------------------------------

Correlation = Union[ArrayLike, Mapping[Tuple[str, str], float]]


def _target(correlation: Correlation, names: List[str]) -> Floats:
    d = len(names)
    if isinstance(correlation, Mapping):
        m = np.eye(d, order="F")
        index = {name: j for j, name in enumerate(names)}
        for pair, rho in correlation.items():
            try:
                a, b = pair
                i, j = index[a], index[b]
            except (KeyError, TypeError, ValueError):
                raise _library.ArgumentError(f"sample: correlation's keys must be pairs of input "
                                             f"names, got {pair!r}") from None
            if i == j:
                raise _library.ArgumentError(f"sample: correlation pairs an input with itself, "
                                             f"got {pair!r}")
            m[i, j] = m[j, i] = real(rho, f"correlation[{pair!r}]", "sample")
        return m
    m = _matrix(correlation, "sample", "correlation")
    if m.shape[0] != d:
        raise _library.ArgumentError(f"sample: correlation must be {d} x {d}, one row per input, "
                                     f"got shape {m.shape}")
    return m


def sample(inputs: Mapping[str, Distribution], n: int, gen: Generator, method: str = "mc",
           correlation: Optional[Correlation] = None) -> Dict[str, NDArray[Any]]:
    """``n`` joint draws of the inputs, a dict name -> array in the inputs'
    order.

    ``method="mc"``: input j (in the dict's order) takes ``law.sample`` of
    ``Generator(gen.seed, stream=gen.stream + 1 + j)`` at ``gen``'s
    position.  ``method="lhs"``: one Latin hypercube design of n rows and a
    column per input from ``gen`` itself (:func:`lhs`), column j mapped
    through input j's ``ppf``.  Either way ``gen`` advances by n, and adding
    an input leaves the others' draws unchanged.

    ``correlation`` (a Spearman matrix over the inputs in order, or a dict
    of pairs of names -> rho, the other pairs 0) reorders each input's
    values by Iman and Conover's method (``vrax_rank_correlate``): the
    values, hence the marginals, stay as drawn.
    """
    if not isinstance(inputs, Mapping) or not inputs:
        raise _library.ArgumentError("sample: inputs must be a non-empty dict of name -> "
                                     "distribution")
    names = list(inputs)
    for name in names:
        if not isinstance(inputs[name], Distribution):
            raise TypeError(f"sample: input {name!r} must be a distribution, "
                            f"not {type(inputs[name]).__name__}")
    n = operator.index(n)
    if n < 0:
        raise _library.ArgumentError(f"sample: n must be non-negative, got {n}")
    if method not in ("mc", "lhs"):
        raise _library.ArgumentError(f"sample: method must be 'mc' or 'lhs', got {method!r}")
    d = len(names)
    target = None if correlation is None else _target(correlation, names)
    if gen.stream + d >= 2**32:
        raise _library.ArgumentError(f"sample: the inputs' substreams {gen.stream + 1} to "
                                     f"{gen.stream + d} pass 2**32 - 1")
    if target is not None:
        # The target's checks before any draw, so that a refused target
        # leaves gen where it was.
        _check(_lib().vrax_rank_correlate(0, d, None, 1, _ptr(target)), "sample")
    out: Dict[str, NDArray[Any]] = {}
    if method == "lhs":
        design = lhs(gen, n, d)
        for j, name in enumerate(names):
            out[name] = np.asarray(inputs[name].ppf(design[:, j]))
    else:
        with gen._lock:
            start = int(gen._g.position)
            if start + n > MAX_POSITION:
                raise _library.ArgumentError(f"sample: the draw would pass position 2**64 - 1, "
                                             f"got position {start} and {n} values")
            for j, name in enumerate(names):
                sub = _restore(gen.seed, gen.stream + 1 + j, start, 0)
                out[name] = inputs[name].sample(sub, n)
            gen._g.position = start + n
    if target is not None and n > 0:
        x = np.asfortranarray(np.column_stack([out[name].astype(np.float64) for name in names]))
        _check(_lib().vrax_rank_correlate(n, d, _ptr(x), n, _ptr(target)), "sample")
        _library.warn_text()
        for j, name in enumerate(names):
            out[name] = x[:, j].astype(out[name].dtype)
    return out
