"""The keyed generator: Philox4x32-10 with numpy's distributions in double
precision, modelled on :class:`numpy.random.Generator`.

A :class:`Generator` is a key (``seed``), a substream (``stream``, one of
2**32) and a position (the number of values drawn so far).  The value at
position i of a sampler depends only on the seed, the stream, i and the
parameters, so a draw of n values equals, bit for bit, any split of it into
consecutive draws, a :meth:`Generator.jumped` generator continues exactly
where a longer draw would, and a draw split over threads (``threads=``)
gives the same bits for any number of threads.  Every draw advances the
position by the number of values it makes, whatever the sampler.

The same sampler at the same positions of one (seed, stream) gives the same
draws: two inputs of a study need their own streams (``Generator(seed,
stream=j)``) or their own ranges of positions.  A permutation (and
``shuffle``, and ``choice`` without replacement) is one result that takes
as many positions as it has elements.
"""

from __future__ import annotations

import ctypes
import operator
import re
import secrets
import threading
from typing import Any, List, Optional, Sequence, Tuple, Union, overload

import numpy as np
from numpy.typing import ArrayLike, NDArray

from . import _arguments, _library

__all__ = ["Generator", "MAX_POSITION"]

#: The last position of a generator, 2**64 - 1.
MAX_POSITION = 2**64 - 1

Array = NDArray[Any]
SizeLike = Union[int, Sequence[int]]
Size = Optional[SizeLike]

_Gen = _library.GenState
_functions: Optional[_library.Functions] = None


def _bind(functions: _library.Functions) -> None:
    global _functions
    _functions = functions


_library.on_load(_bind)


def _function(name: str) -> Any:
    function = getattr(_functions, name, None)
    if function is None:
        raise NotImplementedError(f"the loaded library has no {name}")
    return function


def _check(status: int, method: str = "") -> None:
    if status:
        _library.raise_status(status, method, lambda: _headline(method))


def _headline(method: str) -> Optional[str]:
    """The first line of the error of a refused argument, from the library's
    report ("... from vrax_gen_uniform.  b = Infinity.  b must be finite."):
    "uniform: b must be finite, got b = Infinity"."""
    text = " ".join(line.strip() for line in _library.error_text().splitlines())
    _, _, body = text.partition(" from ")
    sentences = [s.strip().rstrip(".") for s in re.split(r"\.\s\s+", body)[1:] if s.strip()]
    if not sentences:
        return None
    if len(sentences) >= 2 and " = " in sentences[0] and " must " in sentences[1]:
        return f"{method}: {sentences[1]}, got {sentences[0]}"
    return f"{method}: " + "; ".join(sentences)


def _shape(size: Size, method: str = "Generator") -> Tuple[int, ...]:
    """The shape of a draw of ``size`` (``()`` for one value), by the
    package's one reading of sizes."""
    return () if size is None else _arguments.shape(size, method)[1]


def _uint(value: Any, name: str, bits: int) -> int:
    try:
        v = operator.index(value)
    except TypeError:
        raise TypeError(f"Generator: {name} must be an integer, not {type(value).__name__}") from None
    if not 0 <= v < 2**bits:
        raise _library.ArgumentError(f"Generator: {name} must lie in 0 to 2**{bits} - 1, "
                                     f"got {_library.shown(v)}")
    return v


class Generator:
    """Keyed random draws: numpy's ``Generator`` in name and meaning wherever
    numpy has the method, on the library's Philox4x32-10.

    Parameters
    ----------
    seed : int, optional
        The key, 0 to 2**64 - 1.  None takes 64 bits of the operating
        system's entropy; it is readable as :attr:`seed`, so the run can be
        repeated.
    stream : int
        The substream, 0 to 2**32 - 1.

    Notes
    -----
    Every sampler takes ``size`` (None for one value as a Python scalar, an
    int or a tuple of ints) and parameters that broadcast as numpy's do.
    ``threads=k`` splits a draw over k threads, with the same bits for any
    k; the library runs without the GIL.  A generator pickles and copies as
    its seed, stream, position and the number of children spawned.

    Examples
    --------
    >>> g = Generator(12345)
    >>> x = g.normal(10.0, 2.0, size=1000)
    >>> g.position
    1000
    """

    __slots__ = ("_g", "_spawned", "_lock", "__weakref__")

    def __init__(self, seed: Optional[int] = None, stream: int = 0) -> None:
        if seed is None:
            seed = secrets.randbits(64)
        self._g = _Gen(_uint(seed, "seed", 64), _uint(stream, "stream", 32), 0, 0)
        self._spawned = 0
        self._lock = threading.Lock()

    @property
    def seed(self) -> int:
        """The key, 0 to 2**64 - 1."""
        return int(self._g.seed)

    @property
    def stream(self) -> int:
        """The substream, 0 to 2**32 - 1."""
        return int(self._g.stream)

    @property
    def position(self) -> int:
        """The number of values drawn so far."""
        return int(self._g.position)

    def __repr__(self) -> str:
        return f"Generator(seed={self.seed}, stream={self.stream}) at position {self.position}"

    def __reduce__(self) -> Tuple[Any, Tuple[int, int, int, int]]:
        return (_restore, (self.seed, self.stream, self.position, self._spawned))

    def __copy__(self) -> "Generator":
        return _restore(self.seed, self.stream, self.position, self._spawned)

    def __deepcopy__(self, memo: Any) -> "Generator":
        return self.__copy__()

    def jumped(self, k: int) -> "Generator":
        """A new generator at position ``position + k`` (k may be negative);
        this one is unchanged."""
        g = _Gen(self._g.seed, self._g.stream, 0, self._g.position)
        try:
            k = operator.index(k)
        except TypeError:
            raise TypeError(f"jumped: k must be an integer, not {type(k).__name__}") from None
        if not -2**63 <= k < 2**63:
            raise _library.ArgumentError("jumped: k must lie in -2**63 to 2**63 - 1")
        _check(_function("vrax_gen_jump")(ctypes.byref(g), k), "jumped")
        return _restore(int(g.seed), int(g.stream), int(g.position), 0)

    def spawn(self, n: int) -> List["Generator"]:
        """``n`` new child generators (stream 0, position 0), through
        ``vrax_gen_spawn``: the children k = c, c + 1, ... of this generator,
        where c counts the children spawned before, so C hosts and Python
        spawn alike."""
        n = operator.index(n)
        if n < 0:
            raise _library.ArgumentError(f"spawn: n must be non-negative, got {n}")
        spawn = _function("vrax_gen_spawn")
        children = []
        with self._lock:
            for k in range(self._spawned, self._spawned + n):
                child = _Gen()
                _check(spawn(ctypes.byref(self._g), k, ctypes.byref(child)), "spawn")
                children.append(_restore(int(child.seed), 0, 0, 0))
            self._spawned += n
        return children

    # ---- the fill machinery -------------------------------------------------

    def _run(self, cfun: str, count: int, args: Tuple[Any, ...], out: Array, per: int,
             threads: int, method: str = "", arrays: Sequence[Array] = ()) -> None:
        """Fills ``out`` (C-contiguous, ``count`` values of ``per`` elements)
        from the current position and advances it by ``count``.  The
        ``arrays`` (C-contiguous, ``count`` values each) follow ``args`` as
        pointers, each thread's to its own first value."""
        function = _function(cfun)

        def pointers(lo: int) -> Tuple[Any, ...]:
            return tuple(a.ctypes.data + lo * a.itemsize for a in arrays)

        threads = operator.index(threads)
        if threads < 1:
            raise _library.ArgumentError(f"{method}: threads must be at least 1, got {threads}")
        address = out.ctypes.data
        step = out.itemsize * per
        with self._lock:
            start = int(self._g.position)
            if threads == 1 or count < 2 * threads:
                g = _Gen(self._g.seed, self._g.stream, 0, start)
                _check(function(ctypes.byref(g), count, *args, *pointers(0), address), method)
            else:
                bounds = [count * t // threads for t in range(threads + 1)]
                statuses = [0] * threads
                texts = [("", "")] * threads

                def work(t: int) -> None:
                    lo, hi = bounds[t], bounds[t + 1]
                    g = _Gen(self._g.seed, self._g.stream, 0, (start + lo) % 2**64)
                    statuses[t] = function(ctypes.byref(g), hi - lo, *args, *pointers(lo),
                                           address + lo * step)
                    if statuses[t]:
                        texts[t] = (_headline(method) or f"{method}: refused",
                                    _library.error_text())

                pool = [threading.Thread(target=work, args=(t,)) for t in range(threads)]
                for thread in pool:
                    thread.start()
                for thread in pool:
                    thread.join()
                if arrays and any(statuses):
                    # A thread's report counts the elements from its own
                    # first; the whole call names the first bad one.
                    g = _Gen(self._g.seed, self._g.stream, 0, start)
                    _check(function(ctypes.byref(g), count, *args, *pointers(0), address), method)
                for status, (headline, report) in zip(statuses, texts):
                    if status:
                        if status in (_library.EARG, _library.ECOUNT, _library.ESTATE):
                            raise _library.ArgumentError(headline, report)
                        raise _library._EXCEPTIONS.get(status, RuntimeError)(
                            f"{method}: {report.lstrip()}")
                if start + count > MAX_POSITION:
                    raise _library.ArgumentError(f"{method}: the draw would pass position 2**64 - 1, "
                                                 f"got position {start} and {count} values")
            self._g.position = start + count

    def _fill(self, method: str, cfun: str, dtype: Any, params: Tuple[Any, ...],
              kinds: Tuple[str, ...], size: Size, threads: int = 1) -> Any:
        scalars = all(isinstance(p, (float, int)) and not isinstance(p, bool) or np.ndim(p) == 0
                      for p in params)
        if scalars:
            args = tuple(_scalar(p, k, method) for p, k in zip(params, kinds))
            shape = _shape(size, method)
            count = int(np.prod(shape)) if shape else 1
            out = np.empty(shape if shape else (1,), dtype=dtype)
            self._run(cfun, count, args, out, 1, threads, method)
            return out if size is not None else out[0].item()
        # Parameters that vary: value i is the value a draw with parameters
        # i would have at its position, through the fill's array form (one
        # call, split over threads as the scalar fills are).
        arrays = [np.asarray(p, dtype=np.int64 if k == "i" else np.float64) for p, k in zip(params, kinds)]
        shape = _shape(size, method) if size is not None else np.broadcast_shapes(*(a.shape for a in arrays))
        try:
            arrays = [np.broadcast_to(a, shape) for a in arrays]
        except ValueError:
            raise _library.ArgumentError(f"{method}: the parameters' shapes {[a.shape for a in arrays]} "
                             f"do not broadcast to size {shape}") from None
        flat = [np.ascontiguousarray(a).reshape(-1) for a in arrays]
        count = int(np.prod(shape))
        out = np.empty(count, dtype=dtype)
        if getattr(_functions, cfun + "_array", None) is not None:
            self._run(cfun + "_array", count, (), out, 1, threads, method, flat)
            return out.reshape(shape)
        # Without an array form, one call a value.
        function = _function(cfun)
        with self._lock:
            start = int(self._g.position)
            if start + count > MAX_POSITION:
                raise _library.ArgumentError(f"{method}: the draw would pass position 2**64 - 1")
            g = _Gen(self._g.seed, self._g.stream, 0, 0)
            for i in range(count):
                g.position = start + i
                args = tuple(_scalar(a[i], k, method) for a, k in zip(flat, kinds))
                _check(function(ctypes.byref(g), 1, *args, out.ctypes.data + i * out.itemsize), method)
            self._g.position = start + count
        return out.reshape(shape)

    # ---- samplers -------------------------------------------------------------

    @overload
    def bits(self, size: None = None, *, threads: int = 1) -> int: ...
    @overload
    def bits(self, size: SizeLike, *, threads: int = 1) -> Array: ...

    def bits(self, size: Size = None, *, threads: int = 1) -> Any:
        """Raw 32-bit words (uint32): value i is word i mod 4 of block i div 4."""
        return self._fill("bits", "vrax_gen_bits", np.uint32, (), (), size, threads)

    @overload
    def random(self, size: None = None, dtype: Any = np.float64, *, threads: int = 1) -> float: ...
    @overload
    def random(self, size: SizeLike, dtype: Any = np.float64, *, threads: int = 1) -> Array: ...

    def random(self, size: Size = None, dtype: Any = np.float64, *, threads: int = 1) -> Any:
        """Uniform on [0, 1) on the grid of 2**-53 (float32: 2**-24)."""
        if np.dtype(dtype) == np.float32:
            return self._fill("random", "vrax_gen_uniform_f32", np.float32, (0.0, 1.0), ("f", "f"),
                              size, threads)
        if np.dtype(dtype) != np.float64:
            raise TypeError(f"random: dtype must be float64 or float32, got {np.dtype(dtype)}")
        return self._fill("random", "vrax_gen_uniform", np.float64, (0.0, 1.0), ("d", "d"), size,
                          threads)

    @overload
    def standard_normal(self, size: None = None, dtype: Any = np.float64, *, threads: int = 1) -> float: ...
    @overload
    def standard_normal(self, size: SizeLike, dtype: Any = np.float64, *, threads: int = 1) -> Array: ...

    def standard_normal(self, size: Size = None, dtype: Any = np.float64, *, threads: int = 1) -> Any:
        """Standard normal values (float32 from the single-precision kernel)."""
        if np.dtype(dtype) == np.float32:
            return self._fill("standard_normal", "vrax_gen_normal_f32", np.float32, (0.0, 1.0),
                              ("f", "f"), size, threads)
        if np.dtype(dtype) != np.float64:
            raise TypeError(f"standard_normal: dtype must be float64 or float32, got {np.dtype(dtype)}")
        return self._fill("standard_normal", "vrax_gen_normal", np.float64, (0.0, 1.0), ("d", "d"),
                          size, threads)

    @overload
    def standard_exponential(self, size: None = None, dtype: Any = np.float64, *, threads: int = 1) -> float: ...
    @overload
    def standard_exponential(self, size: SizeLike, dtype: Any = np.float64, *, threads: int = 1) -> Array: ...

    def standard_exponential(self, size: Size = None, dtype: Any = np.float64, *,
                             threads: int = 1) -> Any:
        """Exponential values with mean 1 (float32: the double values rounded)."""
        x = self._fill("standard_exponential", "vrax_gen_exponential", np.float64, (1.0,), ("d",),
                       size, threads)
        if np.dtype(dtype) == np.float32:
            return np.float32(x) if size is None else x.astype(np.float32)
        return x

    @overload
    def integers(self, low: int, high: Optional[int] = None, size: None = None,  # type: ignore[misc]
                 dtype: Any = np.int64, endpoint: bool = False, *, threads: int = 1) -> int: ...
    @overload
    def integers(self, low: ArrayLike, high: Optional[ArrayLike] = None, size: SizeLike = ...,
                 dtype: Any = np.int64, endpoint: bool = False, *, threads: int = 1) -> Array: ...

    def integers(self, low: ArrayLike, high: Optional[ArrayLike] = None, size: Size = None,
                 dtype: Any = np.int64, endpoint: bool = False, *, threads: int = 1) -> Any:
        """Integers in [low, high) (``endpoint=True``: [low, high]), unbiased;
        ``integers(k)`` is [0, k)."""
        if high is None:
            low, high = 0, low
        dt = np.dtype(dtype)
        if dt.kind not in "iu":
            raise TypeError(f"integers: dtype must be an integer type, got {dt}")
        info = np.iinfo(dt)
        lo_a, hi_a = np.asarray(low), np.asarray(high)
        if endpoint:
            hi_a = hi_a.astype(object) + 1
        if np.ndim(lo_a) == 0 and np.ndim(hi_a) == 0:
            lo_i, hi_i = int(lo_a), int(hi_a)
            if lo_i >= hi_i:
                raise _library.ArgumentError(f"integers: low >= high, got low = {lo_i}, high = {hi_i}")
            if lo_i < max(info.min, -2**63) or hi_i - 1 > min(info.max, 2**63 - 1):
                raise _library.ArgumentError(f"integers: [{lo_i}, {hi_i}) is beyond the range of {dt}")
            x = self._fill("integers", "vrax_gen_integers", np.int64, (lo_i, hi_i), ("i", "i"), size,
                           threads)
        else:
            x = self._fill("integers", "vrax_gen_integers", np.int64,
                           (lo_a.astype(np.int64), hi_a.astype(np.int64)), ("i", "i"), size, threads)
        if size is None and np.ndim(x) == 0:
            return int(x)
        return x.astype(dt, copy=False)

    @overload
    def uniform(self, low: float = 0.0, high: float = 1.0, size: None = None, *, threads: int = 1) -> float: ...  # type: ignore[misc]
    @overload
    def uniform(self, low: ArrayLike = 0.0, high: ArrayLike = 1.0, size: SizeLike = ..., *, threads: int = 1) -> Array: ...

    def uniform(self, low: ArrayLike = 0.0, high: ArrayLike = 1.0, size: Size = None, *, threads: int = 1) -> Any:
        """Uniform on [low, high): ``low + (high - low) u``, ``high`` only by rounding."""
        return self._fill("uniform", "vrax_gen_uniform", np.float64, (low, high,), ('d', 'd'), size, threads)

    @overload
    def normal(self, loc: float = 0.0, scale: float = 1.0, size: None = None, *, threads: int = 1) -> float: ...  # type: ignore[misc]
    @overload
    def normal(self, loc: ArrayLike = 0.0, scale: ArrayLike = 1.0, size: SizeLike = ..., *, threads: int = 1) -> Array: ...

    def normal(self, loc: ArrayLike = 0.0, scale: ArrayLike = 1.0, size: Size = None, *, threads: int = 1) -> Any:
        """Normal with mean ``loc`` and standard deviation ``scale`` (a ziggurat with an exact tail)."""
        return self._fill("normal", "vrax_gen_normal", np.float64, (loc, scale,), ('d', 'd'), size, threads)

    @overload
    def lognormal(self, mean: float = 0.0, sigma: float = 1.0, size: None = None, *, threads: int = 1) -> float: ...  # type: ignore[misc]
    @overload
    def lognormal(self, mean: ArrayLike = 0.0, sigma: ArrayLike = 1.0, size: SizeLike = ..., *, threads: int = 1) -> Array: ...

    def lognormal(self, mean: ArrayLike = 0.0, sigma: ArrayLike = 1.0, size: Size = None, *, threads: int = 1) -> Any:
        """``exp`` of a normal with mean ``mean`` and sd ``sigma``: numpy's meaning (the parameters of the logarithm)."""
        return self._fill("lognormal", "vrax_gen_lognormal", np.float64, (mean, sigma,), ('d', 'd'), size, threads)

    @overload
    def exponential(self, scale: float = 1.0, size: None = None, *, threads: int = 1) -> float: ...  # type: ignore[misc]
    @overload
    def exponential(self, scale: ArrayLike = 1.0, size: SizeLike = ..., *, threads: int = 1) -> Array: ...

    def exponential(self, scale: ArrayLike = 1.0, size: Size = None, *, threads: int = 1) -> Any:
        """Exponential with mean ``scale``."""
        return self._fill("exponential", "vrax_gen_exponential", np.float64, (scale,), ('d',), size, threads)

    @overload
    def gamma(self, shape: float, scale: float = 1.0, size: None = None, *, threads: int = 1) -> float: ...  # type: ignore[misc]
    @overload
    def gamma(self, shape: ArrayLike, scale: ArrayLike = 1.0, size: SizeLike = ..., *, threads: int = 1) -> Array: ...

    def gamma(self, shape: ArrayLike, scale: ArrayLike = 1.0, size: Size = None, *, threads: int = 1) -> Any:
        """Gamma with ``shape`` > 0 and ``scale``; tiny shapes give the rounding of the exact deviate, 0 where it underflows."""
        return self._fill("gamma", "vrax_gen_gamma", np.float64, (shape, scale,), ('d', 'd'), size, threads)

    @overload
    def beta(self, a: float, b: float, size: None = None, *, threads: int = 1) -> float: ...  # type: ignore[misc]
    @overload
    def beta(self, a: ArrayLike, b: ArrayLike, size: SizeLike = ..., *, threads: int = 1) -> Array: ...

    def beta(self, a: ArrayLike, b: ArrayLike, size: Size = None, *, threads: int = 1) -> Any:
        """Beta with shapes ``a``, ``b`` > 0."""
        return self._fill("beta", "vrax_gen_beta", np.float64, (a, b,), ('d', 'd'), size, threads)

    @overload
    def chisquare(self, df: float, size: None = None, *, threads: int = 1) -> float: ...  # type: ignore[misc]
    @overload
    def chisquare(self, df: ArrayLike, size: SizeLike = ..., *, threads: int = 1) -> Array: ...

    def chisquare(self, df: ArrayLike, size: Size = None, *, threads: int = 1) -> Any:
        """Chi-square with ``df`` degrees of freedom."""
        return self._fill("chisquare", "vrax_gen_chisquare", np.float64, (df,), ('d',), size, threads)

    @overload
    def standard_t(self, df: float, size: None = None, *, threads: int = 1) -> float: ...  # type: ignore[misc]
    @overload
    def standard_t(self, df: ArrayLike, size: SizeLike = ..., *, threads: int = 1) -> Array: ...

    def standard_t(self, df: ArrayLike, size: Size = None, *, threads: int = 1) -> Any:
        """Student's t with ``df`` degrees of freedom."""
        return self._fill("standard_t", "vrax_gen_student_t", np.float64, (df,), ('d',), size, threads)

    @overload
    def weibull(self, a: float, size: None = None, *, threads: int = 1) -> float: ...  # type: ignore[misc]
    @overload
    def weibull(self, a: ArrayLike, size: SizeLike = ..., *, threads: int = 1) -> Array: ...

    def weibull(self, a: ArrayLike, size: Size = None, *, threads: int = 1) -> Any:
        """Weibull with shape ``a`` and scale 1, as numpy's."""
        return self._fill("weibull", "vrax_gen_weibull", np.float64, (a, 1.0), ('d', 'd'), size, threads)

    @overload
    def triangular(self, left: float, mode: float, right: float, size: None = None, *, threads: int = 1) -> float: ...  # type: ignore[misc]
    @overload
    def triangular(self, left: ArrayLike, mode: ArrayLike, right: ArrayLike, size: SizeLike = ..., *, threads: int = 1) -> Array: ...

    def triangular(self, left: ArrayLike, mode: ArrayLike, right: ArrayLike, size: Size = None, *, threads: int = 1) -> Any:
        """Triangular on [left, right] with its mode; left <= mode <= right, left < right."""
        return self._fill("triangular", "vrax_gen_triangular", np.float64, (left, mode, right,), ('d', 'd', 'd'), size, threads)

    @overload
    def pert(self, low: float, mode: float, high: float, lamb: float = 4.0, size: None = None, *, threads: int = 1) -> float: ...  # type: ignore[misc]
    @overload
    def pert(self, low: ArrayLike, mode: ArrayLike, high: ArrayLike, lamb: ArrayLike = 4.0, size: SizeLike = ..., *, threads: int = 1) -> Array: ...

    def pert(self, low: ArrayLike, mode: ArrayLike, high: ArrayLike, lamb: ArrayLike = 4.0, size: Size = None, *, threads: int = 1) -> Any:
        """PERT on [low, high]: ``low + (high - low) B`` with B beta(1 + lamb (mode - low)/(high - low), 1 + lamb (high - mode)/(high - low)); ``lamb`` = 4 is the classic PERT."""
        return self._fill("pert", "vrax_gen_pert", np.float64, (low, mode, high, lamb,), ('d', 'd', 'd', 'd'), size, threads)

    @overload
    def poisson(self, lam: float = 1.0, size: None = None, *, threads: int = 1) -> int: ...  # type: ignore[misc]
    @overload
    def poisson(self, lam: ArrayLike = 1.0, size: SizeLike = ..., *, threads: int = 1) -> Array: ...

    def poisson(self, lam: ArrayLike = 1.0, size: Size = None, *, threads: int = 1) -> Any:
        """Poisson with mean ``lam`` (exact for every ``lam`` up to 1e12)."""
        return self._fill("poisson", "vrax_gen_poisson", np.int64, (lam,), ('d',), size, threads)

    @overload
    def binomial(self, n: float, p: float, size: None = None, *, threads: int = 1) -> int: ...  # type: ignore[misc]
    @overload
    def binomial(self, n: ArrayLike, p: ArrayLike, size: SizeLike = ..., *, threads: int = 1) -> Array: ...

    def binomial(self, n: ArrayLike, p: ArrayLike, size: Size = None, *, threads: int = 1) -> Any:
        """Binomial with ``n`` trials of probability ``p`` (exact for every n and p)."""
        return self._fill("binomial", "vrax_gen_binomial", np.int64, (n, p,), ('i', 'd'), size, threads)

    @overload
    def geometric(self, p: float, size: None = None, *, threads: int = 1) -> int: ...  # type: ignore[misc]
    @overload
    def geometric(self, p: ArrayLike, size: SizeLike = ..., *, threads: int = 1) -> Array: ...

    def geometric(self, p: ArrayLike, size: Size = None, *, threads: int = 1) -> Any:
        """Trials to the first success, 1 or more, as numpy's; a count beyond 2**63 - 1 saturates."""
        return self._fill("geometric", "vrax_gen_geometric", np.int64, (p,), ('d',), size, threads)

    @overload
    def bernoulli(self, p: float, size: None = None, *, threads: int = 1) -> int: ...  # type: ignore[misc]
    @overload
    def bernoulli(self, p: ArrayLike, size: SizeLike = ..., *, threads: int = 1) -> Array: ...

    def bernoulli(self, p: ArrayLike, size: Size = None, *, threads: int = 1) -> Any:
        """1 with probability ``p``, else 0."""
        return self._fill("bernoulli", "vrax_gen_bernoulli", np.int32, (p,), ('d',), size, threads)

    # ---- multivariate, choice and permutations -------------------------------

    def multivariate_normal(self, mean: ArrayLike, cov: ArrayLike, size: Size = None, *,
                            threads: int = 1) -> Array:
        """Rows of a normal vector with the given mean (d values) and
        covariance (d x d, symmetric positive semidefinite within the
        library's tolerance; a singular one works): an array of shape
        size + (d,), each row one value (one position)."""
        m = np.ascontiguousarray(mean, dtype=np.float64)
        c = np.ascontiguousarray(cov, dtype=np.float64)
        if m.ndim != 1 or c.shape != (m.size, m.size):
            raise _library.ArgumentError(f"multivariate_normal: mean must be 1-D and cov square of its length, "
                             f"got shapes {m.shape} and {c.shape}")
        d = m.size
        shape = _shape(size, "multivariate_normal")
        count = int(np.prod(shape)) if shape else 1
        out = np.empty((count, d), dtype=np.float64)
        self._run("vrax_gen_multivariate_normal", count,
                  (d, m.ctypes.data, c.ctypes.data), out, d, threads, "multivariate_normal")
        return out.reshape(shape + (d,))

    def permutation(self, x: Union[int, ArrayLike]) -> Array:
        """A uniformly random permutation of ``range(x)`` (an int), or a
        permuted copy of an array along its first axis.  It takes as many
        positions as it has elements and is one result: it cannot be split."""
        if isinstance(x, (int, np.integer)):
            n = operator.index(x)
            if n < 0:
                raise _library.ArgumentError(f"permutation: x must be non-negative, got {n}")
            out = np.empty(n, dtype=np.int64)
            self._run("vrax_gen_permutation", n, (), out, 1, 1, "permutation")
            return out
        a = np.asarray(x)
        if a.ndim == 0:
            raise _library.ArgumentError("permutation: x must be an integer or at least 1-D")
        return a[self.permutation(a.shape[0])]

    def shuffle(self, x: Any) -> None:
        """Shuffles a sequence or an array in place along its first axis."""
        order = self.permutation(len(x))
        if isinstance(x, np.ndarray):
            x[...] = x[order]
        else:
            items = [x[i] for i in order]
            for i, item in enumerate(items):
                x[i] = item

    def choice(self, a: Union[int, ArrayLike], size: Size = None, replace: bool = True,
               p: Optional[ArrayLike] = None, shuffle: bool = True) -> Any:
        """Values of ``a`` (or of ``range(a)`` for an int), as numpy's
        ``choice``: with replacement, uniform or with probabilities ``p``
        (an alias table); without replacement, the first of a permutation,
        or with ``p`` the smallest keys E/p of exponential E (weighted
        sampling without replacement, Efraimidis and Spirakis 2006), which
        takes as many positions as there are elements."""
        pool = None if isinstance(a, (int, np.integer)) else np.asarray(a)
        k = operator.index(a) if pool is None else pool.shape[0]  # type: ignore[arg-type]
        if k < 1:
            raise _library.ArgumentError(f"choice: a must be a positive integer or a non-empty array, got {k} elements")
        shape = _shape(size, "choice")
        m = int(np.prod(shape)) if shape else 1
        w = None
        if p is not None:
            w = np.ascontiguousarray(p, dtype=np.float64)
            if w.shape != (k,):
                raise _library.ArgumentError(f"choice: p must have {k} elements, got shape {w.shape}")
        if replace:
            if w is None:
                idx = np.asarray(self.integers(0, k, size=m))
            else:
                idx = np.empty(m, dtype=np.int64)
                self._run("vrax_gen_choice", m, (k, w.ctypes.data), idx, 1, 1, "choice")
        else:
            if m > k:
                raise _library.ArgumentError(f"choice: cannot take {m} values of {k} without replacement")
            if w is None:
                idx = self.permutation(k)[:m]
            else:
                if not np.all(np.isfinite(w)) or np.any(w < 0) or np.count_nonzero(w) < m:
                    raise _library.ArgumentError("choice: p must be finite, non-negative and have at least "
                                     f"{m} positive entries")
                e = np.asarray(self.standard_exponential(size=k))
                with np.errstate(divide="ignore"):
                    keys = e / w
                idx = np.argsort(keys, kind="stable")[:m]
        result = idx if pool is None else pool[idx]
        if size is None:
            return result[0].item() if pool is None or pool.ndim == 1 else result[0]
        return result.reshape(shape + (result.shape[1:] if pool is not None else ()))


def _restore(seed: int, stream: int, position: int, spawned: int) -> Generator:
    g = Generator(seed, stream)
    g._g.position = position
    g._spawned = spawned
    return g


def _scalar(value: Any, kind: str, method: str) -> Union[int, float]:
    if kind == "i":
        try:
            v = operator.index(value)
        except TypeError:
            f = float(value)
            if f != f or f != int(f):
                raise _library.ArgumentError(f"{method}: an integer parameter is needed, got {value!r}") from None
            v = int(f)
        if not -2**63 <= v < 2**63:
            raise _library.ArgumentError(f"{method}: an integer parameter beyond 64 bits")
        return v
    try:
        return float(value)
    except (TypeError, ValueError):
        raise TypeError(f"{method}: parameters must be real numbers, not {type(value).__name__}") from None
    except OverflowError:
        raise _library.ArgumentError(f"{method}: a parameter beyond the range of a float") from None
