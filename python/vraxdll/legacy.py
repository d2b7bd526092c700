"""The sixteen exports as a DLL host sees them.

For those who must reproduce a host's numbers: the library's one uniform
stream, results in single precision, and at most 32767 values per array
(counts reach the exports as 16-bit integers).  New code should use
:class:`vraxdll.Stream` and the reductions of :mod:`vraxdll`, which take
any length and compute in double precision.

::

    from vraxdll import legacy
    legacy.set_seed(12345)
    days = [legacy.triangular(low=40, mode=55, high=90) for _ in range(1000)]
    print(legacy.quantiles(days, [0.1, 0.5, 0.9]))

Values travel as 32-bit floats: arguments are rounded to single precision
and results come back as Python floats holding single-precision values, or
as ``numpy.float32`` arrays.

Bad arguments never reach the exports: a count or shape beyond what they
accept, and every argument that the library would reject (a probability of
0 or 1, a zero lognormal spread, reversed histogram limits, a proportion
outside (0, 1), ...), raise ``ValueError`` before the call, with the
library's own report where it has one.  The check is the matching function
of the modern interface with no values to draw, on a stream of its own.

The library's warnings (constant data, too few values) are printed on
standard output as for any host, and the call returns.  Python's standard
output and error are flushed before each call, so that the library's lines
come after what was printed before.

What still ends the process: storage that cannot be obtained inside a call
(a work array of the statistics exports) prints the library's report and
ends the process with exit status 0, as the exports do for every host.

The module holds a lock: calls from several threads take turns (the
exports share one stream and must never run at once).

Deprecated: these functions were the top-level functions of ``vraxdll``
before 1.1.0; the names ``vraxdll.set_seed``, ``vraxdll.uniform``, ... still
reach them, with a ``DeprecationWarning``.
"""

from __future__ import annotations

import ctypes
import math
import operator
import sys
import threading
from typing import Any, Callable, Optional, Tuple

import numpy as np
import numpy.typing as npt

from . import _library
from ._arguments import sampler_fault
from ._library import ArgumentError, shown
from .reductions import histogram_fault, proportions_fault

__all__ = [
    "MAX_COUNT", "STATISTICS", "load",
    "set_seed", "get_seed", "uniform", "triangular", "normal", "lognormal",
    "beta", "geometric", "yes_no", "correlated_normals",
    "statistics", "histogram", "quantiles", "sort", "spearman", "convergence",
]

#: The largest count (array length) the exports accept.
MAX_COUNT = 32767

#: Row names of the array returned by :func:`statistics`, in row order.
STATISTICS = (
    "mean", "variance", "standard deviation", "skewness", "excess kurtosis",
    "minimum", "maximum", "range", "coefficient of variation", "count",
    "lower 95% limit of the mean", "upper 95% limit of the mean",
    "lower 95% limit of the variance", "upper 95% limit of the variance",
    "sum of weights (not computed: NaN)",
)

_float_p = ctypes.POINTER(ctypes.c_float)
_short_p = ctypes.POINTER(ctypes.c_int16)
_f, _s, _i = ctypes.c_float, ctypes.c_int16, ctypes.c_int32

_lock = threading.Lock()
# The stream of the checks: no values are drawn from it.
_probe = _library.StreamState(1)
_lib: Any = None


def _bind(functions: _library.Functions) -> None:
    global _lib
    _lib = functions


_library.on_load(_bind)

try:  # the C runtime's buffers, flushed after a call that may print
    _c_fflush = ctypes.CDLL(None).fflush if sys.platform != "win32" else None
except (OSError, AttributeError):  # pragma: no cover
    _c_fflush = None


def load(path: Optional[str] = None) -> ctypes.CDLL:
    """Load the library from ``path`` (or from the default places) for the
    whole package and return the ``ctypes`` handle.

    The default places are the environment variable ``VRAXDLL_LIBRARY``,
    the file installed in the package and the system's library search path.
    On 32-bit Windows the DLL is loaded with ``ctypes.WinDLL``, the stdcall
    loader.
    """
    with _lock:
        return _library.load(path)


def _flush() -> None:
    for stream in (sys.stdout, sys.stderr):
        if stream is not None:
            try:
                stream.flush()
            except (OSError, ValueError):
                pass


def _flush_c() -> None:
    if _c_fflush is not None:
        _c_fflush(None)


def _check(status: int, function: str,
           fault: Optional[Callable[[], Optional[str]]] = None) -> None:
    """Raises the report of a failed check of the modern interface, after a
    first line from ``fault()``."""
    if status:
        _library.raise_status(status, f"legacy.{function}", fault)


def _sampler(status: int, sampler: str, params: Tuple[Tuple[str, float], ...]) -> None:
    if status:
        where = f"legacy.{sampler}"
        _library.raise_status(status, where, lambda: sampler_fault(where, sampler, params))


# ---- argument checks and conversions ----------------------------------------

def _count(value: Any, name: str, function: str, low: int = 1,
           high: int = MAX_COUNT) -> ctypes.c_int16:
    value = operator.index(value)
    if value < low or value > high:
        raise ArgumentError(f"legacy.{function}: {name} must lie in {low}..{high}, "
                            f"got {shown(value)}")
    return _s(value)


def _vector(values: Any, name: str, function: str,
            low: int = 1) -> Tuple[npt.NDArray[Any], ctypes.c_int16]:
    """A contiguous float32 copy (or view) of a 1-D sequence, with its count."""
    array = np.ascontiguousarray(values, dtype=np.float32)
    if array.ndim != 1:
        raise ArgumentError(f"legacy.{function}: {name} must be one-dimensional, got an array "
                            f"of shape {array.shape}")
    count = _count(array.size, f"len({name})", function, low)
    return array, count


def _ptr(array: npt.NDArray[Any], kind: Any = _float_p) -> Any:
    return array.ctypes.data_as(kind)


def _ref(value: float) -> Any:
    return ctypes.byref(_f(value))


def _real(value: Any, name: str, function: str) -> float:
    """A parameter as the float32 value the export receives."""
    try:
        return float(_f(value).value)
    except OverflowError:
        raise ArgumentError(f"legacy.{function}: {name} is beyond the range of a float, "
                            f"got {shown(value)}") from None


# ---- the uniform stream -----------------------------------------------------

def set_seed(seed: int) -> None:
    """Start the stream from ``seed``.

    ``seed`` from 1 to 2147483646 becomes the seed; 0 takes a seed from the
    clock (query it with :func:`get_seed`).  Draws nothing.  Other values,
    which the library would silently ignore, raise ``ValueError``.
    """
    seed = operator.index(seed)
    if not 0 <= seed <= 2147483646:
        raise ArgumentError(f"legacy.set_seed: seed must lie in 1..2147483646, or be 0 for "
                            f"the clock, got {shown(seed)}")
    with _lock:
        _flush()
        _lib.VRAXSETSEED(ctypes.byref(_i(seed)))


def get_seed() -> int:
    """Return the seed in force: passing it to :func:`set_seed` resumes the
    stream exactly where it stands.  Puts a clock seed in force if none is.
    Draws nothing."""
    with _lock:
        _flush()
        return int(_lib.VRAXGETSEED())


def uniform(low: float = 0.0, high: float = 1.0) -> float:
    """One uniform deviate ``low + (high - low) * U``, U in (0, 1).  One uniform."""
    a, b = _real(low, "low", "uniform"), _real(high, "high", "uniform")
    with _lock:
        _flush()
        return float(_lib.VRAXUNIFORM(_ref(a), _ref(b)))


def triangular(low: float, mode: float, high: float) -> float:
    """One triangular deviate with limits ``low``, ``high`` and mode ``mode``,
    by inversion.  One uniform.  ``low == high`` or a mode outside the
    limits has no real result (NaN or infinity)."""
    a, c, b = (_real(low, "low", "triangular"), _real(mode, "mode", "triangular"),
               _real(high, "high", "triangular"))
    with _lock:
        _flush()
        return float(_lib.VRAXTRIANG(_ref(a), _ref(c), _ref(b)))


# ---- distribution samplers --------------------------------------------------

def normal(mean: float = 0.0, sd: float = 1.0) -> float:
    """One normal deviate ``mean + sd * Z``.  Two uniforms or more per call."""
    m, d = _real(mean, "mean", "normal"), _real(sd, "sd", "normal")
    with _lock:
        _flush()
        return float(_lib.VRAXNORMAL(_ref(m), _ref(d)))


def lognormal(mean: float, sd: float) -> float:
    """One lognormal deviate with arithmetic mean ``mean`` and standard
    deviation ``sd`` (of the quantity itself, not of its logarithm).  Draws
    as :func:`normal`.

    Raises ``ValueError`` (the library's report): ``sd == 0``, or a NaN.
    ``mean <= 0`` has no real result.
    """
    m, d = _real(mean, "mean", "lognormal"), _real(sd, "sd", "lognormal")
    with _lock:
        _sampler(_lib.vrax_lognormal(_probe, 0, m, d, None), "lognormal",
                 (("mean", m), ("sd", d)))
        _flush()
        return float(_lib.VRAXLOGNORMAL(_ref(m), _ref(d)))


def beta(p: float, q: float) -> float:
    """One beta(p, q) deviate in (0, 1).  Two uniforms per attempt, one when
    ``p`` or ``q`` is 1 or when both exceed 1 and ``p + q`` overflows
    float32 (the deviate is then the limit p/(p + q)).

    Raises ``ValueError`` (the library's report): ``p <= 0`` or ``q <= 0``,
    or a NaN.
    """
    a, b = _real(p, "p", "beta"), _real(q, "q", "beta")
    with _lock:
        _sampler(_lib.vrax_beta(_probe, 0, a, b, None), "beta", (("p", a), ("q", b)))
        _flush()
        return float(_lib.VRAXBETA(_ref(a), _ref(b)))


def geometric(p: float) -> int:
    """The number of trials up to and including the first success, each
    with success probability ``p`` (an int >= 1).  One uniform.

    Raises ``ValueError`` (the library's report): ``p <= 0`` or ``p >= 1``
    (after rounding to single precision), or NaN.
    """
    a = _real(p, "p", "geometric")
    with _lock:
        _sampler(_lib.vrax_geometric(_probe, 0, a, None), "geometric", (("p", a),))
        _flush()
        return int(_lib.VRAXGEOMETRIC(_ref(a)))


def yes_no(p: float) -> int:
    """1 with probability ``p``, else 0.  One uniform.

    Raises ``ValueError`` (the library's report): ``p <= 0`` or ``p >= 1``
    (after rounding to single precision), or NaN.
    """
    a = _real(p, "p", "yes_no")
    with _lock:
        _sampler(_lib.vrax_yes_no(_probe, 0, a, None), "yes_no", (("p", a),))
        _flush()
        return int(_lib.VRAXYESNO(_ref(a)))


def correlated_normals(mean1: float, sd1: float, mean2: float, sd2: float,
                       corr: float) -> Tuple[float, float]:
    """A pair of normal deviates ``(z1, z2)`` with means ``mean1``, ``mean2``,
    standard deviations ``sd1``, ``sd2`` and correlation ``corr``.  Draws as
    two calls of :func:`normal`.  ``abs(corr) > 1`` has no real result, and
    NaN parameters give NaN deviates.

    Raises ``ValueError`` (the library's report): ``sd1 == 0`` while
    ``corr * sd2 != 0``.
    """
    names = ("mean1", "sd1", "mean2", "sd2", "corr")
    values = [_real(v, name, "correlated_normals")
              for name, v in zip(names, (mean1, sd1, mean2, sd2, corr))]
    z1, z2 = _f(), _f()
    with _lock:
        if not any(math.isnan(v) for v in values):
            _sampler(_lib.vrax_correlated_normals(_probe, 0, *values, None, None),
                     "correlated_normals", tuple(zip(names, values)))
        elif values[1] == 0 and _f(values[4] * values[3]).value != 0:
            # The modern check refuses every NaN; the export only this one.
            raise ArgumentError(f"legacy.correlated_normals: sd1 = 0 needs corr * sd2 = 0, got "
                                f"corr={shown(corr)} and sd2={shown(sd2)}")
        _flush()
        _lib.VRAXCRNORMAL(*(ctypes.byref(_f(v)) for v in values),
                          ctypes.byref(z1), ctypes.byref(z2))
    return float(z1.value), float(z2.value)


# ---- statistics -------------------------------------------------------------

def statistics(x: Any) -> npt.NDArray[Any]:
    """Univariate statistics with 95 % confidence limits.

    ``x`` is a sequence of observations, or a 2-D array with one row per
    observation and one column per variable.  Returns a float32 array of 15
    values (or 15 rows, one column per variable) in the order of
    :data:`STATISTICS`; the last row is not computed and holds NaN.  A row
    with a NaN in any variable is left out.  Variance and confidence limits
    use the divisor n - 1; skewness and kurtosis the divisor n.

    Too few observations or constant data print a warning on standard output
    and set the affected statistics to NaN or 0.  Raises ``ValueError`` for
    an empty array or more than 32767 rows or columns.  Draws nothing.
    """
    array = np.asarray(x, dtype=np.float32)
    if array.ndim not in (1, 2):
        raise ArgumentError(f"legacy.statistics: x must have one or two dimensions, got an "
                            f"array of shape {array.shape}")
    table = np.asfortranarray(array if array.ndim == 2 else array[:, np.newaxis])
    rows = _count(table.shape[0], "the number of observations", "statistics")
    columns = _count(table.shape[1], "the number of variables", "statistics")
    stat = np.full((15, table.shape[1]), np.nan, dtype=np.float32, order="F")
    with _lock:
        _flush()
        _lib.VRAXSTAT(ctypes.byref(rows), ctypes.byref(columns), _ptr(table),
                      ctypes.byref(rows), _ptr(stat))
        _flush_c()
    return stat[:, 0].copy() if array.ndim == 1 else stat


def histogram(x: Any, low: float, high: float,
              classes: int) -> Tuple[npt.NDArray[Any], npt.NDArray[Any]]:
    """A histogram of ``classes`` classes: x <= low; ``classes - 2`` classes
    of equal width between ``low`` and ``high``, each open on the left and
    closed on the right; x > high.

    Returns ``(marks, tallies)``, two float32 arrays of ``classes`` values:
    the class marks (midpoints, and half a width beyond the limits for the
    open classes) and the counts.  Raises ``ValueError`` unless
    3 <= classes <= 32767 and 1 <= len(x) <= 32767, and (the library's
    report) for ``high <= low``, a NaN limit or a NaN in ``x``.  Draws
    nothing.
    """
    values, count = _vector(x, "x", "histogram")
    k = _count(classes, "classes", "histogram", 3)
    marks = np.zeros(k.value, dtype=np.float32)
    tallies = np.zeros(k.value, dtype=np.float32)
    counts = np.zeros(k.value, dtype=np.int64)
    lo, hi = _real(low, "low", "histogram"), _real(high, "high", "histogram")
    with _lock:
        _check(_lib.vrax_histogram(count.value, values.ctypes.data, k.value, lo, hi,
                                   counts.ctypes.data), "histogram",
               lambda: histogram_fault("legacy.histogram", values, k.value, lo, hi))
        _flush()
        _lib.VRAXHIST(ctypes.byref(count), _ptr(values), _ref(lo), _ref(hi),
                      ctypes.byref(k), _ptr(marks), _ptr(tallies))
        _flush_c()
    return marks, tallies


def quantiles(x: Any, proportions: Any) -> npt.NDArray[Any]:
    """Empirical quantiles of ``x`` for each proportion, as a float32 array.

    NaNs in ``x`` are left out.  Raises ``ValueError`` unless ``x`` and
    ``proportions`` each hold 1 to 32767 values, and (the library's report)
    for a proportion outside (0, 1) after rounding to single precision.
    Draws nothing.
    """
    values, count = _vector(x, "x", "quantiles")
    levels, nq = _vector(proportions, "proportions", "quantiles")
    result = np.zeros(nq.value, dtype=np.float32)
    as_given = levels.astype(np.float64)
    checked = np.zeros(nq.value)
    with _lock:
        _check(_lib.vrax_quantiles(count.value, values.ctypes.data, nq.value,
                                   as_given.ctypes.data, checked.ctypes.data), "quantiles",
               lambda: proportions_fault("legacy.quantiles", values, as_given))
        _flush()
        _lib.VRAXQTIL(ctypes.byref(count), _ptr(values), ctypes.byref(nq), _ptr(levels),
                      _ptr(result))
        _flush_c()
    return result


def sort(x: Any) -> Tuple[npt.NDArray[Any], npt.NDArray[Any]]:
    """Sort by absolute value: returns ``(values, order)`` with
    ``values == x[order]`` ordered by increasing magnitude, signs kept.

    ``order`` is a 0-based int array (the library's permutation minus one).
    For samples without negative values this is the ordinary ascending
    order.  Raises ``ValueError`` unless ``x`` holds 1 to 32767 values.
    Draws nothing.
    """
    values, count = _vector(x, "x", "sort")
    result = np.zeros(count.value, dtype=np.float32)
    permutation = np.zeros(count.value, dtype=np.int16)
    with _lock:
        _flush()
        _lib.VRAXSORT(ctypes.byref(count), _ptr(values), _ptr(result),
                      _ptr(permutation, _short_p))
    return result, permutation.astype(np.intp) - 1


def spearman(x: Any, y: Any) -> float:
    """Spearman's rank correlation of the paired samples ``x`` and ``y``,
    corrected for ties.  Raises ``ValueError`` unless both hold the same
    number of values, 1 to 32767.  Draws nothing.
    """
    first, count = _vector(x, "x", "spearman")
    second, other = _vector(y, "y", "spearman")
    if count.value != other.value:
        raise ArgumentError(f"legacy.spearman: x and y must have the same length, got "
                            f"{count.value} and {other.value}")
    with _lock:
        _flush()
        rho = float(_lib.VRAXSPEAR(ctypes.byref(count), _ptr(first), _ptr(second)))
        _flush_c()
    return rho


def convergence(x: Any, left_out: int) -> float:
    """How much the summary of ``x`` still moves: the largest change of the
    standard deviation, the mean and the 10, 25, 75 and 90 % quantiles
    between ``x[:len(x) - left_out]`` and the whole of ``x``, in standard
    deviations of the shorter sample.  0.0 when that sample is constant
    (after the library's warning); NaN when it holds a single value.

    Raises ``ValueError`` unless 0 <= left_out < len(x) <= 32767.  Draws
    nothing.
    """
    values, count = _vector(x, "x", "convergence")
    left = _count(left_out, "left_out", "convergence", 0, count.value - 1)
    with _lock:
        _flush()
        change = float(_lib.VRAXCNVERR(ctypes.byref(left), ctypes.byref(count), _ptr(values)))
        _flush_c()
    return change
