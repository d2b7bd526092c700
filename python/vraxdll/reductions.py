"""Reductions of a sample of any length: statistics with confidence limits,
quantiles, a histogram, a sort by magnitude, Spearman's rank correlation
and a convergence measure, computed in double precision.

Data may be numpy arrays of any real or integer dtype, lists or pandas
Series (pandas' nullable numbers with NA as NaN).  ``float32`` data go to
the library's single-precision functions as they are; other real, integer
and boolean data are converted to ``float64``; complex, object, string and
date data raise ``TypeError``.
NaN values are missing and left out.  Results are ``float64``.

Bad arguments raise :class:`vraxdll.ArgumentError`, a ``ValueError`` whose
first line says which argument is wrong and why, followed by the library's
report; storage that cannot be obtained raises ``MemoryError``; the
library's warnings (a constant variable, too few values) are
:class:`vraxdll.LibraryWarning`.
"""

from __future__ import annotations

import ctypes
import math
from typing import Any, Callable, Dict, Optional, Sequence, Tuple, Union, overload

import numpy as np
import numpy.typing as npt

from . import _library
from ._arguments import c_int, real
from ._library import ArgumentError, shown
from .results import HistogramResult, StatisticsResult

__all__ = ["StatisticsResult", "HistogramResult", "statistics", "quantiles", "histogram", "sort",
           "spearman", "convergence"]

ArrayLike = npt.ArrayLike
_raise = _library.raise_status
_warn = _library.warn_text
_Function = Callable[..., int]
# Each reduction's function for float32 data and for float64 data.
_functions: Dict[str, Tuple[_Function, _Function]] = {}


def _bind(functions: _library.Functions) -> None:
    for name in ("statistics", "histogram", "quantiles", "sort", "spearman", "convergence"):
        single = getattr(functions, f"vrax_{name}") or _library.missing(f"vrax_{name}")
        double = getattr(functions, f"vrax_{name}_f64") or _library.missing(f"vrax_{name}_f64")
        _functions[name] = (single, double)


_library.on_load(_bind)


def _function(name: str, data: npt.NDArray[Any]) -> _Function:
    return _functions[name][0 if data.dtype == np.float32 else 1]


def _empty(function: str, name: str = "x") -> Callable[[], str]:
    return lambda: f"{function}: {name} must hold at least one value, got an empty array"


def _as_array(x: ArrayLike) -> npt.NDArray[Any]:
    """``x`` as a numpy array; pandas' nullable numbers (Int64, Float64,
    boolean), which numpy sees as objects, as float64 with NaN for NA."""
    array = np.asarray(x)
    if array.dtype == object and getattr(getattr(x, "dtype", None), "kind", "O") in "biuf":
        array = x.to_numpy(dtype=np.float64, na_value=np.nan)  # type: ignore[union-attr]
    return array


def _real_array(x: ArrayLike, name: str, function: str) -> npt.NDArray[np.floating[Any]]:
    """``x`` as a float32 or float64 array (float32 only if it is float32)."""
    array = _as_array(x)
    if array.dtype == np.float32 or array.dtype == np.float64:
        return array
    if array.dtype.kind in "biuf":
        return array.astype(np.float64)
    raise TypeError(f"{function}: {name} must hold real numbers, not values of dtype "
                    f"{array.dtype}")


def _vector(x: ArrayLike, name: str, function: str) -> npt.NDArray[np.floating[Any]]:
    array = _real_array(x, name, function)
    if array.ndim != 1:
        raise ArgumentError(f"{function}: {name} must be one-dimensional, got an array of "
                            f"shape {array.shape}")
    return np.ascontiguousarray(array)


def _fraction(confidence: Any) -> float:
    """A confidence level, 0 < confidence < 1; a level in percent is
    refused with the fraction it means."""
    level = real(confidence, "confidence", "statistics")
    if 0.0 < level < 1.0:
        return level
    hint = (f"; for {level:g} % give confidence={level / 100:g}" if 1.0 <= level < 100.0
            else "")
    raise ArgumentError(f"statistics: confidence must be a fraction, 0 < confidence < 1, or None "
                        f"for no limits, got {shown(confidence)}{hint}")


def statistics(x: ArrayLike, confidence: Optional[float] = 0.95) -> StatisticsResult:
    """Univariate statistics with confidence limits.

    Parameters
    ----------
    x : array_like
        1-D data, or 2-D data with one row per observation and one column
        per variable.  A row with a NaN in any variable is left out.
    confidence : float or None, optional
        The confidence level of the limits of the mean and the variance, as
        a fraction, 0 < confidence < 1 (0.95 for 95 %, as scipy's
        ``confidence``; the C interface's ``vrax_statistics`` takes percent);
        None leaves the limits NaN.

    Returns
    -------
    StatisticsResult
        The named statistics; ``numpy.asarray`` of it gives the 15-row
        array.

    Raises
    ------
    ValueError
        No rows or no columns, data of more than two dimensions, a
        confidence that is not a fraction between 0 and 1.
    TypeError
        Data that are not real numbers.

    Warns
    -----
    LibraryWarning
        Too few valid values or a constant variable; the affected
        statistics are NaN.

    Examples
    --------
    >>> r = statistics([2.0, 4.0, 4.0, 5.0])
    >>> r.mean, r.count
    (3.75, 4)
    """
    array = _real_array(x, "x", "statistics")
    if array.ndim == 1:
        data = np.ascontiguousarray(array)
        nrow, nvar = array.shape[0], 1
        table = np.empty(15)
    elif array.ndim == 2:
        data = np.asfortranarray(array)
        nrow, nvar = array.shape
        table = np.empty((nvar, 15)).T  # column j at 15 * j
    else:
        raise ArgumentError(f"statistics: x must have one or two dimensions, got an array of "
                            f"shape {array.shape}")
    level = None if confidence is None else _fraction(confidence)
    status = _function("statistics", data)(
        nrow, c_int(nvar, "the number of variables", 32, "statistics"), data.ctypes.data,
        max(nrow, 1), 0.0 if level is None else 100.0 * level, table.ctypes.data)
    if status:
        _raise(status, "statistics", lambda: (
            f"statistics: x must hold at least one row, got {nrow}" if nrow < 1 else
            f"statistics: x must hold at least one variable, got {nvar}" if nvar < 1 else
            None))
    _warn()
    return StatisticsResult.from_table(table, level)


@overload
def quantiles(x: ArrayLike, p: float) -> float: ...


@overload
def quantiles(x: ArrayLike,
              p: Union[Sequence[float], npt.NDArray[Any]]) -> npt.NDArray[np.float64]: ...


def quantiles(x: ArrayLike, p: ArrayLike) -> Union[float, npt.NDArray[np.float64]]:
    """Empirical quantiles: the value at position p (n + 1) of the ordered
    sample, interpolated between neighbours, with the library's rules at
    the ends.

    Parameters
    ----------
    x : array_like
        1-D data; NaN values are left out.
    p : float or array_like
        Proportions, 0 < p < 1, of any shape.

    Returns
    -------
    float or numpy.ndarray
        A float for a scalar ``p``, else float64 values of ``p``'s shape.

    Raises
    ------
    ValueError
        Empty data or no proportions, a proportion outside (0, 1).
    """
    data = _vector(x, "x", "quantiles")
    proportions = np.asarray(p)
    if proportions.dtype.kind not in "biuf":
        raise TypeError(f"quantiles: p must hold real numbers, not values of dtype "
                        f"{proportions.dtype}")
    flat = np.ascontiguousarray(proportions, dtype=np.float64).ravel()
    result = np.empty(flat.size)
    status = _function("quantiles", data)(
        data.size, data.ctypes.data, c_int(flat.size, "len(p)", 32, "quantiles"),
        flat.ctypes.data, result.ctypes.data)
    if status:
        _raise(status, "quantiles", lambda: proportions_fault("quantiles", data, flat))
    _warn()
    if proportions.ndim == 0:
        return float(result[0])
    return result.reshape(proportions.shape)


def proportions_fault(function: str, data: npt.NDArray[Any],
                      flat: npt.NDArray[np.float64]) -> Optional[str]:
    """The first line of the error of quantiles the library refused."""
    if data.size == 0:
        return _empty(function)()
    if flat.size == 0:
        return f"{function}: p must hold at least one proportion, got none"
    bad = flat[~((flat > 0) & (flat < 1))]
    if bad.size:
        return f"{function}: proportions must lie in (0, 1), got {shown(float(bad[0]))}"
    return None


def histogram(x: ArrayLike, low: float, high: float, classes: int) -> HistogramResult:
    """A histogram with an open class at each end.

    The first class holds x <= low; ``classes - 2`` classes of equal width
    between ``low`` and ``high`` follow, each open on the left and closed on
    the right; the last class holds x > high.  numpy's ``histogram`` instead
    closes its bins on the left (the last one on both sides) and leaves out
    the values outside its range.

    Parameters
    ----------
    x : array_like
        1-D data.
    low, high : float
        The limits of the inner classes, finite and ``low < high`` (for
        float32 data rounded to single precision, as the classes are).
    classes : int
        The number of classes, both open ones included (at least 3).

    Returns
    -------
    HistogramResult
        The named tuple ``(counts, marks, edges)``: the int64 counts of the
        classes, exact for any length; the float64 class marks (midpoints,
        and half a width below ``low`` and above ``high`` for the open
        classes, infinite where that is beyond the range of a double); and
        the ``classes + 1`` edges, ``-inf``, ``low``, ..., ``high``, ``inf``.

    Raises
    ------
    ValueError
        Empty data, fewer than 3 classes, limits that are not finite,
        ``high <= low`` and the other arguments that the library rejects.
    """
    data = _vector(x, "x", "histogram")
    k = c_int(classes, "classes", 32, "histogram")
    lo, hi = real(low, "low", "histogram"), real(high, "high", "histogram")
    for name, value in (("low", lo), ("high", hi)):
        if math.isinf(value):
            raise ArgumentError(f"histogram: {name} must be finite, got {value!r}")
    counts = np.zeros(max(k, 0), dtype=np.int64)
    single = data.dtype == np.float32
    status = _function("histogram", data)(data.size, data.ctypes.data, k, lo, hi,
                                          counts.ctypes.data)
    if status:
        _raise(status, "histogram", lambda: histogram_fault("histogram", data, k, lo, hi))
    _warn()
    if single:
        lo, hi = float(np.float32(lo)), float(np.float32(hi))
        width = float(np.float32((hi - lo) / (k - 2)))
    else:
        width = (hi - lo) / (k - 2)
    steps = np.arange(k - 1, dtype=np.float64)
    edges = np.empty(k + 1)
    edges[0], edges[-1] = -math.inf, math.inf
    if math.isinf(width):  # hi - lo overflows: the marks of the halved limits, doubled
        half = (0.5 * hi - 0.5 * lo) / (k - 2)
        with np.errstate(over="ignore"):  # the open classes' marks may be beyond a double
            marks = 2.0 * ((np.arange(k, dtype=np.float64) - 0.5) * half + 0.5 * lo)
            marks[0] = 2.0 * (0.5 * lo - 0.5 * half)
            marks[-1] = 2.0 * (0.5 * hi + 0.5 * half)
        edges[1:-1] = 2.0 * (steps * half + 0.5 * lo)
    else:
        marks = (np.arange(k, dtype=np.float64) - 0.5) * width + lo
        marks[0] = lo - 0.5 * width
        marks[-1] = hi + 0.5 * width
        edges[1:-1] = steps * width + lo
    edges[1], edges[-2] = lo, hi
    return HistogramResult(counts, marks, edges)


def histogram_fault(function: str, data: npt.NDArray[Any], k: int, lo: float,
                    hi: float) -> Optional[str]:
    """The first line of the error of a histogram the library refused."""
    if data.size == 0:
        return _empty(function)()
    if k < 3:
        return f"{function}: classes must be at least 3 (both open classes included), got {k}"
    if data.dtype == np.float32:
        lo, hi = ctypes.c_float(lo).value, ctypes.c_float(hi).value
        for name, value in (("low", lo), ("high", hi)):
            if math.isinf(value):
                return (f"{function}: {name} must be finite in single precision, as the "
                        f"float32 data are, got {value!r}")
    if math.isnan(lo) or math.isnan(hi):
        return f"{function}: {'low' if math.isnan(lo) else 'high'} must not be NaN, got nan"
    if not lo < hi:
        return f"{function}: low must be less than high, got low={lo!r}, high={hi!r}"
    if np.isnan(data).any():
        return f"{function}: x must not contain NaN (a missing value has no class)"
    return None


def sort(x: ArrayLike) -> Tuple[npt.NDArray[Any], npt.NDArray[np.int64]]:
    """Sort by magnitude (absolute value), signs kept.

    Parameters
    ----------
    x : array_like
        1-D data.

    Returns
    -------
    values : numpy.ndarray
        ``x[order]``, in the dtype of ``x``.
    order : numpy.ndarray of int64
        The 0-based permutation.  For data without negative values this
        is the ascending order.

    Raises
    ------
    ValueError
        Empty data.
    """
    original = _as_array(x)
    data = _vector(original, "x", "sort")
    values: npt.NDArray[Any] = np.empty(data.size, dtype=data.dtype)
    order = np.empty(data.size, dtype=np.int64)
    status = _function("sort", data)(data.size, data.ctypes.data, values.ctypes.data,
                                     order.ctypes.data)
    if status:
        _raise(status, "sort", _empty("sort") if data.size == 0 else None)
    _warn()
    if original.dtype != data.dtype:
        values = original[order]
    return values, order


def spearman(x: ArrayLike, y: ArrayLike) -> float:
    """Spearman's rank correlation of paired samples, with average ranks for
    ties and the tie corrections.

    Parameters
    ----------
    x, y : array_like
        1-D data of the same length; fewer than two pairs give NaN.

    Returns
    -------
    float

    Raises
    ------
    ValueError
        Samples of different lengths.
    """
    first, second = _vector(x, "x", "spearman"), _vector(y, "y", "spearman")
    if first.size != second.size:
        raise ArgumentError(f"spearman: x and y must have the same length, got {first.size} "
                            f"and {second.size}")
    if first.dtype != second.dtype:
        first, second = first.astype(np.float64, copy=False), second.astype(np.float64, copy=False)
    rho = ctypes.c_double()
    status = _function("spearman", first)(first.size, first.ctypes.data, second.ctypes.data,
                                          ctypes.addressof(rho))
    if status:
        _raise(status, "spearman")
    _warn()
    return rho.value


def convergence(x: ArrayLike, left_out: int) -> float:
    """How much the summary of a run still moves: the largest change of the
    standard deviation, the mean and the 10, 25, 75 and 90 % quantiles
    between ``x[:len(x) - left_out]`` and the whole of ``x``, in standard
    deviations of the shorter sample.

    Parameters
    ----------
    x : array_like
        1-D data, in the order of the run.
    left_out : int
        The number of last values that the shorter sample leaves out.

    Returns
    -------
    float
        0.0 when the shorter sample is constant (after a
        :class:`LibraryWarning`); NaN when it holds a single value.

    Raises
    ------
    ValueError
        ``left_out`` outside the range that the library accepts.
    """
    data = _vector(x, "x", "convergence")
    m = c_int(left_out, "left_out", 64, "convergence")
    result = ctypes.c_double()
    status = _function("convergence", data)(m, data.size, data.ctypes.data,
                                            ctypes.addressof(result))
    if status:
        _raise(status, "convergence", lambda: (
            _empty("convergence")() if data.size == 0 else
            f"convergence: left_out must lie in 0..{data.size - 1}, len(x) - 1, got {shown(m)}"))
    _warn()
    return result.value
