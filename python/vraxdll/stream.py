"""Random streams with array draws, modelled on :class:`numpy.random.Generator`.

A :class:`Stream` is one position on the cycle of the library's generator
(multiplier 16807, modulus 2^31 - 1, period 2^31 - 2).  Its draws equal, bit
for bit, as many calls of the library's sampling exports from the same seed,
and a shaped draw fills its array in C order.
"""

from __future__ import annotations

import ctypes
import math
import numbers
import operator
import threading
from typing import Any, List, Optional, Sequence, Tuple, Union

import numpy as np

from . import _library
from ._distance import PERIOD, distance

__all__ = ["Stream", "PERIOD", "MAX_COUNT"]

#: The largest number of deviates one draw can make, 2^31 - 1.
MAX_COUNT = 2**31 - 1

Size = Union[None, int, Sequence[int]]
Real = Union[float, int, np.floating, np.integer]

_State = _library.StreamState
_raise = _library.raise_status
# Parameters of these types go straight to ctypes; others are checked first.
_PLAIN = frozenset((float, int))

_LOGNORMAL_CALL = (
    "lognormal() takes keyword arguments only: lognormal(mean=..., sd=..., size=...), "
    "where mean and sd are the arithmetic mean and standard deviation of the deviates "
    "themselves; numpy's lognormal(mean, sigma) takes the mean and sigma of their "
    "logarithm instead (numpy's lognormal(3.8, 0.2) has mean exp(3.8 + 0.2**2/2) = 45.6, "
    "this lognormal(mean=3.8, sd=0.2) has mean 3.8)")


def _bind(functions: _library.Functions) -> None:
    global _init, _from_key, _jump
    global _uniform, _triangular, _normal, _lognormal, _beta, _geometric, _yes_no, _correlated
    global _uniform1, _triangular1, _normal1, _lognormal1, _beta1, _geometric1, _yes_no1
    global _correlated1
    (_uniform1, _triangular1, _normal1, _lognormal1, _beta1, _geometric1, _yes_no1,
     _correlated1) = (_scalar_function(functions, name) for name in (
         "vrax_uniform", "vrax_triangular", "vrax_normal", "vrax_lognormal", "vrax_beta",
         "vrax_geometric", "vrax_yes_no", "vrax_correlated_normals"))
    _init = functions.vrax_stream_init
    _from_key = functions.vrax_stream_from_key
    _jump = functions.vrax_stream_jump
    _uniform = functions.vrax_uniform
    _triangular = functions.vrax_triangular
    _normal = functions.vrax_normal
    _lognormal = functions.vrax_lognormal
    _beta = functions.vrax_beta or _library.missing("vrax_beta")
    _geometric = functions.vrax_geometric
    _yes_no = functions.vrax_yes_no
    _correlated = functions.vrax_correlated_normals


def _scalar_function(functions: _library.Functions, name: str) -> Any:
    """A second handle on a fill for one deviate, without argument types: it
    is called with ready-made ctypes objects only, which ctypes passes
    without the conversions that cost most of a short call."""
    if getattr(functions, name) is None:
        return _library.missing(name)
    function = functions.handle[name]
    function.restype = ctypes.c_int32
    return function


_library.on_load(_bind)

# The count of a draw of one deviate, as a ready-made argument.
_ONE = ctypes.c_int64(1)


def _real(value: Any, name: str) -> float:
    """A scalar parameter as a float; arrays and non-numbers are refused."""
    if value.__class__ is float:
        return value
    if isinstance(value, np.ndarray) or not isinstance(value, numbers.Real):
        raise TypeError(f"{name} must be a real scalar, not {type(value).__name__}")
    try:
        return float(value)
    except OverflowError:
        raise ValueError(f"{name} = {value} is beyond the range of a float") from None


def _shape(size: Any) -> Tuple[int, Tuple[int, ...]]:
    """The number of deviates and the shape of a draw of ``size``."""
    if size.__class__ is int:
        n = size
        shape: Tuple[int, ...] = (n,)
    else:
        try:
            n = operator.index(size)
            shape = (n,)
        except TypeError:
            try:
                shape = tuple([operator.index(d) for d in size])
            except TypeError:
                raise TypeError("size must be None, an int or a tuple of ints, "
                                f"not {type(size).__name__}") from None
            n = math.prod(shape)
            if shape and min(shape) < 0:
                n = -1
    if n < 0:
        raise ValueError(f"size = {size!r}: negative dimensions are not allowed")
    return n, shape


def _jumped_state(state: int, k: int) -> int:
    s = _State(state)
    status = _jump(s, k % PERIOD)
    if status:
        _raise(status)
    return s.state


def _restore(state: int, remaining: Optional[int]) -> "Stream":
    """Unpickles a stream: its state and, for a spawned one, what is left."""
    stream = Stream(state)
    stream._left = remaining
    return stream


class Stream:
    """A stream of deviates from the library's generator.

    Parameters
    ----------
    seed : int
        The state to start from, 1 to 2147483646: the value that the
        library's ``VRAXSETSEED`` accepts and ``VRAXGETSEED`` returns.

    Raises
    ------
    ValueError
        A seed outside 1 to 2147483646.
    TypeError
        A seed that is not an integer.

    Notes
    -----
    Each sampler takes ``size``: None for one deviate as a Python scalar, an
    int for a 1-D array, or a tuple for an array of that shape, filled in C
    order.  Continuous deviates are ``float32`` (Python floats holding
    single-precision values when ``size`` is None), discrete ones ``int32``.
    Parameters are scalars; they reach the library rounded to single
    precision.  NaN parameters and those the library rejects raise
    ``ValueError`` with the library's report.

    A draw of n deviates equals, bit for bit, n calls of the matching export
    from the same seed, and leaves the stream where those calls leave the
    seed.  A failed draw leaves the stream unchanged.

    Each stream holds a lock: threads that share one stream take turns, and
    the library runs without the GIL, so threads with streams of their own
    draw at once.  A stream pickles as its state (and, for a spawned
    stream, what is left of its block).

    Examples
    --------
    >>> s = Stream(12345)
    >>> days = s.triangular(40, 55, 90, size=1000)
    >>> days.dtype
    dtype('float32')
    """

    __slots__ = ("_s", "_lock", "_f", "_g", "_i", "_fa", "_ga", "_ia", "_left", "_ref",
                 "_c0", "_c1", "_c2", "_c3", "_c4", "_fr", "_gr", "_ir",
                 "_args1", "_args2", "_args3", "_args5", "__weakref__")

    def __init__(self, seed: int) -> None:
        seed = operator.index(seed)
        self._s = _State()
        if -2**31 <= seed < 2**31:
            status = _init(self._s, seed)
            if status:
                _raise(status)
        else:
            raise ValueError(f"seed = {seed}: a seed is from 1 to 2147483646")
        self._lock = threading.Lock()
        # Result cells of the scalar draws, passed by address.
        self._f, self._g, self._i = ctypes.c_float(), ctypes.c_float(), ctypes.c_int32()
        self._fa = ctypes.addressof(self._f)
        self._ga = ctypes.addressof(self._g)
        self._ia = ctypes.addressof(self._i)
        # Ready-made arguments of the scalar draws: the stream, the
        # parameters' cells and the results, by reference.
        self._ref = ctypes.byref(self._s)
        self._c0, self._c1, self._c2, self._c3, self._c4 = (ctypes.c_float() for _ in range(5))
        self._fr, self._gr = ctypes.byref(self._f), ctypes.byref(self._g)
        self._ir = ctypes.byref(self._i)
        # The whole argument lists, by the number of parameters.
        self._args1 = (self._ref, _ONE, self._c0, self._ir)
        self._args2 = (self._ref, _ONE, self._c0, self._c1, self._fr)
        self._args3 = (self._ref, _ONE, self._c0, self._c1, self._c2, self._fr)
        self._args5 = (self._ref, _ONE, self._c0, self._c1, self._c2, self._c3, self._c4,
                       self._fr, self._gr)
        self._left: Optional[int] = None

    @classmethod
    def from_key(cls, key: int) -> "Stream":
        """A stream whose state is spread well over the cycle for any key.

        Parameters
        ----------
        key : int
            0 to 2^64 - 1, such as a replication number.

        Returns
        -------
        Stream
            State 1 + splitmix64(key) mod 2147483646, the same in every
            release.

        Notes
        -----
        Keyed streams are random offsets on one cycle: k keys drawing L
        uniforms each overlap about k^2 L / 2^31 times.  For streams that
        are certain not to overlap, use :meth:`spawn`.
        """
        key = operator.index(key)
        if not 0 <= key < 2**64:
            raise ValueError(f"key = {key}: a key is from 0 to 2**64 - 1")
        s = _State()
        status = _from_key(s, key)
        if status:
            _raise(status)
        return cls(s.state)

    @property
    def state(self) -> int:
        """The generator's state, the value that ``VRAXGETSEED`` would give:
        ``Stream(stream.state)`` (or ``VRAXSETSEED``) resumes it exactly."""
        with self._lock:
            return self._s.state

    @property
    def remaining(self) -> Optional[int]:
        """For a spawned stream, the uniforms left in its block; else None."""
        with self._lock:
            return self._left

    def __repr__(self) -> str:
        with self._lock:
            state, left = self._s.state, self._left
        if left is None:
            return f"Stream(state={state})"
        return f"Stream(state={state}, remaining={left})"

    def __reduce__(self) -> Tuple[Any, Tuple[int, Optional[int]]]:
        with self._lock:
            return _restore, (self._s.state, self._left)

    def jumped(self, k: int) -> "Stream":
        """A new stream ``k`` uniforms ahead of this one (behind for k < 0).

        Parameters
        ----------
        k : int
            Any integer; a jump by the period, 2147483646, is the identity.
            For a spawned stream, 0 to :attr:`remaining`, and the new stream
            keeps the end of the block.

        Returns
        -------
        Stream
            This stream is not moved.
        """
        k = operator.index(k)
        with self._lock:
            state, left = self._s.state, self._left
        if left is not None:
            if not 0 <= k <= left:
                raise ValueError(f"k = {k}: a spawned stream jumps 0 to {left} uniforms, "
                                 "within what is left of its block")
            left -= k
        stream = Stream(_jumped_state(state, k))
        stream._left = left
        return stream

    def spawn(self, n: int, spacing: int) -> List["Stream"]:
        """Split off ``n`` substreams of ``spacing`` uniforms each that do not
        overlap.

        Substream i starts ``i * spacing`` uniforms ahead of this stream and
        raises ``ValueError`` when asked to draw past the end of its block.
        This stream moves past the ``n * spacing`` uniforms it gives away,
        so its later draws overlap none of the substreams (unless
        ``n * spacing`` is the whole period).

        Parameters
        ----------
        n : int
            The number of substreams, 0 or more.
        spacing : int
            The length of each block in uniforms, at least 1.  Samplers take
            one uniform per deviate (uniform, triangular, geometric, yes_no)
            or a variable number (normal and lognormal at least 2,
            correlated_normals at least 4, beta at least 1); leave room.

        Returns
        -------
        list of Stream

        Raises
        ------
        ValueError
            ``n * spacing`` beyond the period (2147483646 uniforms) or, for a
            spawned stream, beyond what is left of its block.
        """
        n, spacing = operator.index(n), operator.index(spacing)
        if n < 0 or spacing < 1:
            raise ValueError(f"spawn(n={n}, spacing={spacing}): n must be 0 or more "
                             "and spacing at least 1")
        need = n * spacing
        with self._lock:
            room = PERIOD if self._left is None else self._left
            if need > room:
                where = ("the period" if self._left is None
                         else "what is left of this stream's block")
                raise ValueError(f"spawn(n={n}, spacing={spacing}) needs {need} uniforms, "
                                 f"more than {where} ({room})")
            children = []
            cursor = _State(self._s.state)
            for _ in range(n):
                child = Stream(cursor.state)
                child._left = spacing
                children.append(child)
                status = _jump(cursor, spacing)
                if status:
                    _raise(status)
            self._s.state = cursor.state
            if self._left is not None:
                self._left -= need
        return children

    # ---- the draws -----------------------------------------------------
    # Each sampler has a short path for one deviate with plain float or int
    # parameters on a stream without a block; everything else goes through
    # _draw.

    def _draw(self, function: Any, per: int, exact: bool, params: Tuple[float, ...],
              size: Size, dtype: Any, pair: bool = False) -> Any:
        """Draws ``size`` deviates with ``function(s, n, *params, out[, out2])``;
        ``per`` uniforms per deviate (at least ``per`` unless ``exact``)."""
        if size is None:
            n, shape = 1, None
        else:
            n, shape = _shape(size)
        with self._lock:
            s = self._s
            if n > MAX_COUNT:  # the library's report, for a count it can be given
                if n >= 2**63:
                    raise ValueError(f"size = {size!r}: {n} deviates, more than the "
                                     f"{MAX_COUNT} of one draw")
                _raise(function(s, n, *params, *((None, None) if pair else (None,))))
            left = self._left
            if left is not None and per * n > left:
                raise ValueError(self._past_block(n, per * n, left, exact))
            if shape is None:
                addresses: Tuple[Any, ...] = ((self._fa, self._ga) if pair else
                                              (self._ia,) if dtype is np.int32 else (self._fa,))
            elif pair:
                out, out2 = np.empty(shape, dtype), np.empty(shape, dtype)
                addresses = (out.ctypes.data, out2.ctypes.data)
            else:
                out = np.empty(shape, dtype)
                addresses = (out.ctypes.data,)
            before = s.state
            status = function(s, n, *params, *addresses)
            if status:
                _raise(status)
            if left is not None:
                used = per * n if exact else distance(before, s.state)
                if used > left or used < per * n:  # past the block, or round the cycle
                    s.state = before
                    raise ValueError(self._past_block(n, used, left, True))
                self._left = left - used
            if shape is None:
                if pair:
                    return self._f.value, self._g.value
                return self._i.value if dtype is np.int32 else self._f.value
        return (out, out2) if pair else out

    @staticmethod
    def _past_block(n: int, need: int, left: int, exact: bool) -> str:
        many = "" if exact else "at least "
        return (f"a draw past the end of a spawned stream's block: {n} deviate(s) take "
                f"{many}{need} uniforms and {left} are left; the stream is unchanged")

    def uniform(self, low: Real = 0.0, high: Real = 1.0,
                size: Size = None) -> Union[float, np.ndarray]:
        """Uniform deviates ``low + (high - low) * U``, U in (0, 1).

        One uniform per deviate, as ``VRAXUNIFORM``.

        Parameters
        ----------
        low, high : float
            The limits; equal or infinite limits give what IEEE arithmetic
            gives.
        size : None, int or tuple of ints
            None for one deviate, else the shape of the array.

        Returns
        -------
        float or numpy.ndarray of float32
        """
        if size is None and self._left is None and low.__class__ in _PLAIN \
                and high.__class__ in _PLAIN:
            lock = self._lock
            lock.acquire()
            try:
                self._c0.value = low
                self._c1.value = high
                status = _uniform1(*self._args2)
                value = self._f.value
            except OverflowError:  # an int beyond the range of a float
                status = -1
            finally:
                lock.release()
            if not status:
                return value
            if status > 0:
                _raise(status)
        return self._draw(_uniform, 1, True, (_real(low, "low"), _real(high, "high")),
                          size, np.float32)

    def triangular(self, low: Real, mode: Real, high: Real,
                   size: Size = None) -> Union[float, np.ndarray]:
        """Triangular deviates with limits ``low``, ``high`` and mode ``mode``,
        by inversion.

        One uniform per deviate, as ``VRAXTRIANG``.  ``low == high`` has no
        real result (NaN).

        Parameters
        ----------
        low, mode, high : float
            ``low <= mode <= high`` (as float32), in this order, as numpy's
            ``triangular(left, mode, right)``.
        size : None, int or tuple of ints

        Returns
        -------
        float or numpy.ndarray of float32

        Raises
        ------
        ValueError
            Limits in reverse order or a mode outside them (the library's
            report), a NaN argument.
        """
        if size is None and self._left is None and low.__class__ in _PLAIN \
                and mode.__class__ in _PLAIN and high.__class__ in _PLAIN:
            lock = self._lock
            lock.acquire()
            try:
                self._c0.value = low
                self._c1.value = mode
                self._c2.value = high
                status = _triangular1(*self._args3)
                value = self._f.value
            except OverflowError:  # an int beyond the range of a float
                status = -1
            finally:
                lock.release()
            if not status:
                return value
            if status > 0:
                _raise(status)
        return self._draw(_triangular, 1, True, (_real(low, "low"), _real(mode, "mode"),
                                                 _real(high, "high")), size, np.float32)

    def normal(self, mean: Real = 0.0, sd: Real = 1.0,
               size: Size = None) -> Union[float, np.ndarray]:
        """Normal deviates ``mean + sd * Z`` (Kinderman and Ramage).

        Two uniforms or more per deviate, as ``VRAXNORMAL``.

        Parameters
        ----------
        mean, sd : float
        size : None, int or tuple of ints

        Returns
        -------
        float or numpy.ndarray of float32
        """
        if size is None and self._left is None and mean.__class__ in _PLAIN \
                and sd.__class__ in _PLAIN:
            lock = self._lock
            lock.acquire()
            try:
                self._c0.value = mean
                self._c1.value = sd
                status = _normal1(*self._args2)
                value = self._f.value
            except OverflowError:  # an int beyond the range of a float
                status = -1
            finally:
                lock.release()
            if not status:
                return value
            if status > 0:
                _raise(status)
        return self._draw(_normal, 2, False, (_real(mean, "mean"), _real(sd, "sd")),
                          size, np.float32)

    def lognormal(self, *args: object, mean: Optional[Real] = None, sd: Optional[Real] = None,
                  size: Size = None) -> Union[float, np.ndarray]:
        """Lognormal deviates with arithmetic mean ``mean`` and standard
        deviation ``sd`` (of the quantity itself, not of its logarithm).

        Draws as :meth:`normal`, as ``VRAXLOGNORMAL``.  The arguments are
        keyword-only: numpy's ``lognormal(mean, sigma)`` takes the mean and
        sigma of the logarithm, and a call copied from it would draw
        deviates of another distribution.

        Parameters
        ----------
        mean, sd : float
            Keyword-only.  ``sd`` must not be 0; ``mean <= 0`` has no real
            result.
        size : None, int or tuple of ints

        Returns
        -------
        float or numpy.ndarray of float32

        Raises
        ------
        TypeError
            Positional arguments, or ``mean`` or ``sd`` not given.

        Examples
        --------
        >>> price = Stream(1).lognormal(mean=45.0, sd=9.0, size=1000)
        """
        if args or mean is None or sd is None:
            raise TypeError(_LOGNORMAL_CALL + (f" (given {len(args)} positional argument(s))"
                                               if args else ""))
        if size is None and self._left is None and mean.__class__ in _PLAIN \
                and sd.__class__ in _PLAIN:
            lock = self._lock
            lock.acquire()
            try:
                self._c0.value = mean
                self._c1.value = sd
                status = _lognormal1(*self._args2)
                value = self._f.value
            except OverflowError:  # an int beyond the range of a float
                status = -1
            finally:
                lock.release()
            if not status:
                return value
            if status > 0:
                _raise(status)
        return self._draw(_lognormal, 2, False, (_real(mean, "mean"), _real(sd, "sd")),
                          size, np.float32)

    def beta(self, p: Real, q: Real, size: Size = None) -> Union[float, np.ndarray]:
        """Beta(p, q) deviates in (0, 1).

        As ``VRAXBETA``: two uniforms per attempt, one per deviate when ``p``
        or ``q`` is 1 or when both exceed 1 and ``p + q`` overflows float32
        (the deviate is then the limit p/(p + q)).

        Parameters
        ----------
        p, q : float
            Both positive.
        size : None, int or tuple of ints

        Returns
        -------
        float or numpy.ndarray of float32

        Raises
        ------
        RuntimeError
            Both parameters so small that 1000 attempts fail for one deviate.
        """
        if size is None and self._left is None and p.__class__ in _PLAIN \
                and q.__class__ in _PLAIN:
            lock = self._lock
            lock.acquire()
            try:
                self._c0.value = p
                self._c1.value = q
                status = _beta1(*self._args2)
                value = self._f.value
            except OverflowError:  # an int beyond the range of a float
                status = -1
            finally:
                lock.release()
            if not status:
                return value
            if status > 0:
                _raise(status)
        return self._draw(_beta, 1, False, (_real(p, "p"), _real(q, "q")), size, np.float32)

    def geometric(self, p: Real, size: Size = None) -> Union[int, np.ndarray]:
        """The number of trials up to and including the first success, each
        with success probability ``p``.

        One uniform per deviate, as ``VRAXGEOMETRIC``.

        Parameters
        ----------
        p : float
            0 < p < 1.
        size : None, int or tuple of ints

        Returns
        -------
        int or numpy.ndarray of int32
        """
        if size is None and self._left is None and p.__class__ in _PLAIN:
            lock = self._lock
            lock.acquire()
            try:
                self._c0.value = p
                status = _geometric1(*self._args1)
                value = self._i.value
            except OverflowError:  # an int beyond the range of a float
                status = -1
            finally:
                lock.release()
            if not status:
                return value
            if status > 0:
                _raise(status)
        return self._draw(_geometric, 1, True, (_real(p, "p"),), size, np.int32)

    def yes_no(self, p: Real, size: Size = None) -> Union[int, np.ndarray]:
        """1 with probability ``p``, else 0.

        One uniform per deviate, as ``VRAXYESNO``.

        Parameters
        ----------
        p : float
            0 < p < 1.
        size : None, int or tuple of ints

        Returns
        -------
        int or numpy.ndarray of int32
        """
        if size is None and self._left is None and p.__class__ in _PLAIN:
            lock = self._lock
            lock.acquire()
            try:
                self._c0.value = p
                status = _yes_no1(*self._args1)
                value = self._i.value
            except OverflowError:  # an int beyond the range of a float
                status = -1
            finally:
                lock.release()
            if not status:
                return value
            if status > 0:
                _raise(status)
        return self._draw(_yes_no, 1, True, (_real(p, "p"),), size, np.int32)

    def correlated_normals(self, mean1: Real, sd1: Real, mean2: Real, sd2: Real, corr: Real,
                           size: Size = None) -> Union[Tuple[float, float],
                                                       Tuple[np.ndarray, np.ndarray]]:
        """Pairs of normal deviates with means ``mean1``, ``mean2``, standard
        deviations ``sd1``, ``sd2`` and correlation ``corr``.

        Each pair draws as two calls of :meth:`normal`, as ``VRAXCRNORMAL``.

        Parameters
        ----------
        mean1, sd1, mean2, sd2, corr : float
            ``sd1 == 0`` while ``corr * sd2 != 0`` is refused;
            ``abs(corr) > 1`` has no real result.
        size : None, int or tuple of ints

        Returns
        -------
        (z1, z2) : two floats, or two numpy.ndarray of float32
        """
        if size is None and self._left is None and mean1.__class__ in _PLAIN \
                and sd1.__class__ in _PLAIN and mean2.__class__ in _PLAIN \
                and sd2.__class__ in _PLAIN and corr.__class__ in _PLAIN:
            lock = self._lock
            lock.acquire()
            try:
                self._c0.value = mean1
                self._c1.value = sd1
                self._c2.value = mean2
                self._c3.value = sd2
                self._c4.value = corr
                status = _correlated1(*self._args5)
                value = self._f.value, self._g.value
            except OverflowError:  # an int beyond the range of a float
                status = -1
            finally:
                lock.release()
            if not status:
                return value
            if status > 0:
                _raise(status)
        params = (_real(mean1, "mean1"), _real(sd1, "sd1"), _real(mean2, "mean2"),
                  _real(sd2, "sd2"), _real(corr, "corr"))
        return self._draw(_correlated, 4, False, params, size, np.float32, pair=True)
