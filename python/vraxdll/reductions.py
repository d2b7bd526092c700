"""Reductions of a sample of any length: statistics with confidence limits,
quantiles, a histogram, a sort by magnitude, Spearman's rank correlation
and a convergence measure, computed in double precision.

Data may be numpy arrays of any real or integer dtype, lists or pandas
Series (pandas' nullable numbers with NA as NaN).  ``float32`` data go to the library's single-precision functions
as they are; other real, integer and boolean data are converted to
``float64``; complex, object, string and date data raise ``TypeError``.
NaN values are missing and left out.  Results are ``float64``.

Bad arguments raise ``ValueError`` with the library's report, storage that
cannot be obtained ``MemoryError``; the library's warnings (a constant
variable, too few values) are :class:`vraxdll.LibraryWarning`.
"""

from __future__ import annotations

import ctypes
import math
import operator
from typing import Any, Optional, Tuple, Union

import numpy as np

from . import _library
from .stream import _real

__all__ = ["StatisticsResult", "statistics", "quantiles", "histogram", "sort", "spearman",
           "convergence"]

ArrayLike = Any
_raise = _library.raise_status
_warn = _library.warn_text


def _bind(functions: _library.Functions) -> None:
    global _statistics, _histogram, _quantiles, _sort, _spearman, _convergence
    pairs = {}
    for name in ("statistics", "histogram", "quantiles", "sort", "spearman", "convergence"):
        single = getattr(functions, f"vrax_{name}") or _library.missing(f"vrax_{name}")
        double = getattr(functions, f"vrax_{name}_f64") or _library.missing(f"vrax_{name}_f64")
        pairs[name] = (single, double)
    _statistics, _histogram, _quantiles = pairs["statistics"], pairs["histogram"], pairs["quantiles"]
    _sort, _spearman, _convergence = pairs["sort"], pairs["spearman"], pairs["convergence"]


_library.on_load(_bind)


def _as_array(x: ArrayLike) -> np.ndarray:
    """``x`` as a numpy array; pandas' nullable numbers (Int64, Float64,
    boolean), which numpy sees as objects, as float64 with NaN for NA."""
    array = np.asarray(x)
    if array.dtype == object and getattr(getattr(x, "dtype", None), "kind", "O") in "biuf":
        array = x.to_numpy(dtype=np.float64, na_value=np.nan)
    return array


def _real_array(x: ArrayLike, name: str) -> np.ndarray:
    """``x`` as a float32 or float64 array (float32 only if it is float32)."""
    array = _as_array(x)
    if array.dtype == np.float32 or array.dtype == np.float64:
        return array
    if array.dtype.kind in "biuf":
        return array.astype(np.float64)
    raise TypeError(f"{name} must hold real numbers, not values of dtype {array.dtype}")


def _vector(x: ArrayLike, name: str) -> np.ndarray:
    array = _real_array(x, name)
    if array.ndim != 1:
        raise ValueError(f"{name} must be one-dimensional, not of shape {array.shape}")
    return np.ascontiguousarray(array)


def _int(value: Any, name: str, bits: int) -> int:
    """An integer argument that fits the C type of ``bits`` bits (ctypes
    would silently wrap a larger one)."""
    value = operator.index(value)
    if not -2**(bits - 1) <= value < 2**(bits - 1):
        raise ValueError(f"{name} = {value} is beyond the range of a {bits}-bit integer")
    return value


def _is_single(array: np.ndarray) -> bool:
    return array.dtype == np.float32


class StatisticsResult:
    """The result of :func:`statistics`: named fields, and the 15-row array.

    For 1-D data each field is a float (``count`` an int) and each pair of
    limits a tuple of two floats; for 2-D data each is an array with one
    value per variable (``count`` of int64) and each pair of limits a tuple
    of two arrays.  ``numpy.asarray(result)`` gives the 15 rows (15 values,
    or 15 rows by variables) in the order of the library's statistics:
    mean, variance, sd, skewness, kurtosis, min, max, range, cv, count,
    the limits of the mean, the limits of the variance and a row of NaN
    (the sum of weights, not computed); ``result[i]`` is row i.

    Attributes
    ----------
    mean, variance, sd : float or numpy.ndarray
        The variance and sd with divisor n - 1.
    skewness, kurtosis : float or numpy.ndarray
        With divisor n; the kurtosis is the excess kurtosis.
    min, max, range, cv : float or numpy.ndarray
        ``cv`` is the coefficient of variation, sd / mean.
    count : int or numpy.ndarray
        The values used (rows without NaN).
    mean_limits, variance_limits : tuple
        The lower and upper confidence limits, NaN for ``confidence=None``.
    confidence : float or None
        The confidence level of the limits as a fraction (0.95 for 95 %),
        None for no limits.
    """

    __slots__ = ("_table", "confidence", "mean", "variance", "sd", "skewness", "kurtosis",
                 "min", "max", "range", "cv", "count", "mean_limits", "variance_limits")
    _FIELDS = ("mean", "variance", "sd", "skewness", "kurtosis", "min", "max", "range", "cv")

    def __init__(self, table: np.ndarray, confidence: Optional[float]) -> None:
        self._table = table
        self.confidence = confidence
        rows = [float(v) for v in table] if table.ndim == 1 else list(table)
        for i, name in enumerate(self._FIELDS):
            setattr(self, name, rows[i])
        if table.ndim == 1:
            self.count = int(rows[9])
        else:
            self.count = rows[9].astype(np.int64)
        self.mean_limits = (rows[10], rows[11])
        self.variance_limits = (rows[12], rows[13])

    def __array__(self, dtype: Optional[Any] = None, copy: Optional[bool] = None) -> np.ndarray:
        return self._table.astype(dtype if dtype is not None else np.float64, copy=True)

    def __getitem__(self, index: Any) -> Any:
        return self._table[index]

    def __len__(self) -> int:
        return 15

    def __repr__(self) -> str:
        fields = ", ".join(f"{name}={getattr(self, name)!r}"
                           for name in self._FIELDS + ("count", "mean_limits", "variance_limits"))
        return f"StatisticsResult({fields}, confidence={self.confidence!r})"


def _fraction(confidence: Any) -> float:
    """A confidence level, 0 < confidence < 1; a level in percent is
    refused with the fraction it means."""
    level = _real(confidence, "confidence")
    if 0.0 < level < 1.0:
        return level
    hint = (f"; for {level:g} % give confidence={level / 100:g}" if 1.0 <= level < 100.0
            else "")
    raise ValueError(f"confidence = {confidence!r}: the confidence level is a fraction, "
                     f"0 < confidence < 1 (None for no limits){hint}")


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
    array = _real_array(x, "x")
    if array.ndim == 1:
        data = np.ascontiguousarray(array)
        nrow, nvar = array.shape[0], 1
        table = np.empty(15)
    elif array.ndim == 2:
        data = np.asfortranarray(array)
        nrow, nvar = array.shape
        table = np.empty((nvar, 15)).T  # column j at 15 * j
    else:
        raise ValueError(f"x must have one or two dimensions, not shape {array.shape}")
    level = None if confidence is None else _fraction(confidence)
    function = _statistics[0] if _is_single(data) else _statistics[1]
    status = function(nrow, _int(nvar, "the number of variables", 32), data.ctypes.data,
                      max(nrow, 1), 0.0 if level is None else 100.0 * level, table.ctypes.data)
    if status:
        _raise(status)
    _warn()
    return StatisticsResult(table, level)


def quantiles(x: ArrayLike, p: ArrayLike) -> Union[float, np.ndarray]:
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
    data = _vector(x, "x")
    proportions = np.asarray(p)
    if proportions.dtype.kind not in "biuf":
        raise TypeError(f"p must hold real numbers, not values of dtype {proportions.dtype}")
    flat = np.ascontiguousarray(proportions, dtype=np.float64).ravel()
    result = np.empty(flat.size)
    function = _quantiles[0] if _is_single(data) else _quantiles[1]
    status = function(data.size, data.ctypes.data, _int(flat.size, "len(p)", 32),
                      flat.ctypes.data, result.ctypes.data)
    if status:
        _raise(status)
    _warn()
    if proportions.ndim == 0:
        return float(result[0])
    return result.reshape(proportions.shape)


def histogram(x: ArrayLike, low: float, high: float,
              classes: int) -> Tuple[np.ndarray, np.ndarray]:
    """A histogram with an open class at each end.

    Class 1 holds x <= low; ``classes - 2`` classes of equal width between
    ``low`` and ``high`` follow, each open on the left and closed on the
    right; the last class holds x > high.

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
    marks : numpy.ndarray of float64
        The class midpoints, and half a width below ``low`` and above
        ``high`` for the open classes (infinite where that is beyond the
        range of a double).
    counts : numpy.ndarray of int64
        The number of values in each class, exact for any length.

    Raises
    ------
    ValueError
        Empty data, fewer than 3 classes, limits that are not finite,
        ``high <= low`` and the other arguments that the library rejects.
    """
    data = _vector(x, "x")
    k = _int(classes, "classes", 32)
    lo, hi = _real(low, "low"), _real(high, "high")
    for name, value in (("low", lo), ("high", hi)):
        if math.isinf(value):
            raise ValueError(f"{name} = {value!r}: the limits of a histogram must be finite")
    counts = np.zeros(max(k, 0), dtype=np.int64)
    single = _is_single(data)
    function = _histogram[0] if single else _histogram[1]
    status = function(data.size, data.ctypes.data, k, lo, hi, counts.ctypes.data)
    if status:
        _raise(status)
    _warn()
    if single:
        lo, hi = float(np.float32(lo)), float(np.float32(hi))
        width = float(np.float32((hi - lo) / (k - 2)))
    else:
        width = (hi - lo) / (k - 2)
    if math.isinf(width):  # hi - lo overflows: the marks of the halved limits, doubled
        half = (0.5 * hi - 0.5 * lo) / (k - 2)
        with np.errstate(over="ignore"):  # the open classes' marks may be beyond a double
            marks = 2.0 * ((np.arange(k, dtype=np.float64) - 0.5) * half + 0.5 * lo)
            marks[0] = 2.0 * (0.5 * lo - 0.5 * half)
            marks[-1] = 2.0 * (0.5 * hi + 0.5 * half)
        return marks, counts
    marks = (np.arange(k, dtype=np.float64) - 0.5) * width + lo
    marks[0] = lo - 0.5 * width
    marks[-1] = hi + 0.5 * width
    return marks, counts


def sort(x: ArrayLike) -> Tuple[np.ndarray, np.ndarray]:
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
    data = _vector(original, "x")
    values = np.empty(data.size, dtype=data.dtype)
    order = np.empty(data.size, dtype=np.int64)
    function = _sort[0] if _is_single(data) else _sort[1]
    status = function(data.size, data.ctypes.data, values.ctypes.data, order.ctypes.data)
    if status:
        _raise(status)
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
    first, second = _vector(x, "x"), _vector(y, "y")
    if first.size != second.size:
        raise ValueError(f"x and y must have the same length, not {first.size} and {second.size}")
    if _is_single(first) and _is_single(second):
        function = _spearman[0]
    else:
        function = _spearman[1]
        first, second = first.astype(np.float64, copy=False), second.astype(np.float64, copy=False)
    rho = ctypes.c_double()
    status = function(first.size, first.ctypes.data, second.ctypes.data, ctypes.addressof(rho))
    if status:
        _raise(status)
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
    data = _vector(x, "x")
    m = _int(left_out, "left_out", 64)
    result = ctypes.c_double()
    function = _convergence[0] if _is_single(data) else _convergence[1]
    status = function(m, data.size, data.ctypes.data, ctypes.addressof(result))
    if status:
        _raise(status)
    _warn()
    return result.value
