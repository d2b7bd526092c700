"""The checks and conversions of arguments that every class and function of
the package shares: scalar parameters, sizes, C integers, and the first
line of the error of a sampler whose parameters the library refused."""

from __future__ import annotations

import ctypes
import math
import numbers
import operator
from typing import Any, Sequence, Tuple

import numpy as np

from ._library import ArgumentError, shown

__all__ = ["real", "shape", "c_int", "sampler_fault"]


def real(value: Any, name: str, function: str) -> float:
    """A scalar parameter as a float; arrays and non-numbers are refused."""
    if value.__class__ is float:
        return value  # type: ignore[no-any-return]
    if isinstance(value, np.ndarray) or not isinstance(value, numbers.Real):
        raise TypeError(f"{function}: {name} must be a real scalar, not {type(value).__name__}")
    try:
        return float(value)
    except OverflowError:
        raise ArgumentError(f"{function}: {name} is beyond the range of a float, "
                            f"got {shown(value)}") from None


def shape(size: Any, function: str) -> Tuple[int, Tuple[int, ...]]:
    """The number of deviates and the shape of a draw of ``size``."""
    if size.__class__ is int:
        n: int = size
        dims: Tuple[int, ...] = (n,)
    else:
        try:
            n = operator.index(size)
            dims = (n,)
        except TypeError:
            try:
                dims = tuple([operator.index(d) for d in size])
            except TypeError:
                raise TypeError(f"{function}: size must be None, an int or a tuple of ints, "
                                f"not {type(size).__name__}") from None
            n = math.prod(dims)
            if dims and min(dims) < 0:
                n = -1
    if n < 0:
        raise ArgumentError(f"{function}: size must not have negative dimensions, "
                            f"got {shown(size)}")
    return n, dims


def c_int(value: Any, name: str, bits: int, function: str) -> int:
    """An integer argument that fits the C type of ``bits`` bits (ctypes
    would silently wrap a larger one)."""
    value = operator.index(value)
    if not -2**(bits - 1) <= value < 2**(bits - 1):
        raise ArgumentError(f"{function}: {name} is beyond the range of a {bits}-bit integer, "
                            f"got {shown(value)}")
    return value  # type: ignore[no-any-return]


def _single(value: float) -> float:
    """``value`` rounded to single precision, as the library receives it."""
    return ctypes.c_float(value).value


def _got(value: float) -> str:
    rounded = _single(value)
    if rounded == value or math.isnan(value):
        return f"got {shown(value)}"
    return f"got {shown(value)} ({rounded!r} in single precision)"


def sampler_fault(function: str, sampler: str, params: Sequence[Tuple[str, float]]) -> str:
    """The first line of the error of a sampler whose parameters (name and
    value, in order) the library refused: which parameter and why, by the
    rules the library applies to their single-precision values."""
    for name, value in params:
        if math.isnan(value):
            return f"{function}: {name} must not be NaN, got nan"
    values = {name: _single(value) for name, value in params}
    given = dict(params)
    if sampler == "triangular":
        low, mode, high = values["low"], values["mode"], values["high"]
        if not low <= mode <= high:
            what = ("the limits must not be in reverse order" if high < low
                    else "the mode must lie between the limits")
            return (f"{function}: {what}, low <= mode <= high, got low={shown(given['low'])}, "
                    f"mode={shown(given['mode'])}, high={shown(given['high'])}")
    elif sampler == "lognormal":
        if values["sd"] == 0:
            return f"{function}: sd must not be 0, {_got(given['sd'])}"
    elif sampler == "beta":
        for name in ("p", "q"):
            if not values[name] > 0:
                return f"{function}: {name} must be positive, {_got(given[name])}"
    elif sampler in ("geometric", "yes_no"):
        if not 0 < values["p"] < 1:
            return f"{function}: p must lie in (0, 1), {_got(given['p'])}"
    elif sampler == "correlated_normals":
        if values["sd1"] == 0 and _single(values["corr"] * values["sd2"]) != 0:
            return (f"{function}: sd1 = 0 needs corr * sd2 = 0, got corr={shown(given['corr'])} "
                    f"and sd2={shown(given['sd2'])}")
    return f"{function}: the library refused the parameters " + ", ".join(
        f"{name}={shown(value)}" for name, value in params)
