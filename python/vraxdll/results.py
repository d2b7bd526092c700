"""The named results of the reductions: :class:`StatisticsResult` of
:func:`vraxdll.statistics` and :class:`HistogramResult` of
:func:`vraxdll.histogram`."""

from __future__ import annotations

from dataclasses import dataclass, field
from typing import Any, NamedTuple, Optional, Tuple, Union

import numpy as np
import numpy.typing as npt

__all__ = ["StatisticsResult", "HistogramResult"]

#: A statistic: a float for 1-D data, one float64 value per variable for 2-D data.
Statistic = Union[float, npt.NDArray[np.float64]]


@dataclass(frozen=True, repr=False, eq=False)
class StatisticsResult:
    """The result of :func:`vraxdll.statistics`: named fields, and the
    15-row array.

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

    mean: Statistic
    variance: Statistic
    sd: Statistic
    skewness: Statistic
    kurtosis: Statistic
    min: Statistic
    max: Statistic
    range: Statistic
    cv: Statistic
    count: Union[int, npt.NDArray[np.int64]]
    mean_limits: Tuple[Statistic, Statistic]
    variance_limits: Tuple[Statistic, Statistic]
    confidence: Optional[float]
    _table: npt.NDArray[np.float64] = field(repr=False)

    _FIELDS = ("mean", "variance", "sd", "skewness", "kurtosis", "min", "max", "range", "cv",
               "count", "mean_limits", "variance_limits", "confidence")

    @classmethod
    def from_table(cls, table: npt.NDArray[np.float64],
                   confidence: Optional[float]) -> "StatisticsResult":
        """The result of the library's 15 rows (one column per variable)."""
        rows: list[Statistic]
        if table.ndim == 1:
            rows = [float(v) for v in table]
            count: Union[int, npt.NDArray[np.int64]] = int(table[9])
        else:
            rows = list(table)
            count = table[9].astype(np.int64)
        return cls(mean=rows[0], variance=rows[1], sd=rows[2], skewness=rows[3],
                   kurtosis=rows[4], min=rows[5], max=rows[6], range=rows[7], cv=rows[8],
                   count=count, mean_limits=(rows[10], rows[11]),
                   variance_limits=(rows[12], rows[13]), confidence=confidence, _table=table)

    def __array__(self, dtype: Optional[Any] = None,
                  copy: Optional[bool] = None) -> npt.NDArray[Any]:
        return self._table.astype(dtype if dtype is not None else np.float64, copy=True)

    def __getitem__(self, index: Any) -> Any:
        return self._table[index]

    def __len__(self) -> int:
        return 15

    def __repr__(self) -> str:
        fields = ", ".join(f"{name}={getattr(self, name)!r}" for name in self._FIELDS)
        return f"StatisticsResult({fields})"


class HistogramResult(NamedTuple):
    """The result of :func:`vraxdll.histogram`: a named tuple
    ``(counts, marks, edges)``.

    Attributes
    ----------
    counts : numpy.ndarray of int64
        The number of values in each of the k classes, exact for any length.
    marks : numpy.ndarray of float64
        The k class marks: the midpoints of the inner classes, and half a
        width below ``low`` and above ``high`` for the open classes
        (infinite where that is beyond the range of a double).
    edges : numpy.ndarray of float64
        The k + 1 class edges, ``-inf, low, low + w, ..., high, inf`` with
        the width ``w = (high - low) / (k - 2)``: class i holds the values
        x with ``edges[i] < x <= edges[i + 1]``, closed on the right, and
        the first class every ``x <= low``.  The library compares
        ``x - low`` with ``j * w`` in double precision, so a value within
        a rounding error of an inner edge ``low + j * w`` may count on
        either side of it.
    """

    counts: npt.NDArray[np.int64]
    marks: npt.NDArray[np.float64]
    edges: npt.NDArray[np.float64]
