"""Random streams with array draws, modelled on :class:`numpy.random.Generator`.

A :class:`Stream` is one position on the cycle of the library's generator
(multiplier 16807, modulus 2^31 - 1, period 2^31 - 2).  Its draws equal, bit
for bit, as many calls of the library's sampling exports from the same seed,
and a shaped draw fills its array in C order.
"""

from __future__ import annotations

import ctypes
import operator
import secrets
import threading
from typing import Any, Callable, List, Optional, Sequence, Tuple, Union, overload

import numpy as np
import numpy.typing as npt

from . import _library
from ._arguments import real, sampler_fault, shape
from ._distance import PERIOD, distance
from ._library import ArgumentError, shown

__all__ = ["Stream", "PERIOD", "MAX_COUNT"]

#: The largest number of deviates one draw can make, 2^31 - 1.
MAX_COUNT = 2**31 - 1

#: ``size``: None for one deviate, else an int or a tuple of ints.
Size = Union[None, int, Sequence[int]]
#: A ``size`` that asks for an array.
Shape = Union[int, Sequence[int]]
#: A scalar parameter.
Real = Union[float, np.floating[Any], np.integer[Any]]
FloatArray = npt.NDArray[np.float32]
IntArray = npt.NDArray[np.int32]

_State = _library.StreamState
_raise = _library.raise_status
# Parameters of these types go straight to ctypes; others are checked first.
_PLAIN = frozenset((float, int))
_Function = Callable[..., int]

_LOGNORMAL_CALL = (
    "Stream.lognormal() takes keyword arguments only: lognormal(mean=..., sd=..., size=...), "
    "where mean and sd are the arithmetic mean and standard deviation of the deviates "
    "themselves; numpy's lognormal(mean, sigma) takes the mean and sigma of their "
    "logarithm instead (numpy's lognormal(3.8, 0.2) has mean exp(3.8 + 0.2**2/2) = 45.6, "
    "this lognormal(mean=3.8, sd=0.2) has mean 3.8)")


class _Calls:
    """The library's functions that streams call: each fill, and each fill's
    quick handle for one deviate (see :meth:`_library.Functions.quick`)."""

    def __init__(self, functions: _library.Functions) -> None:
        self.init: _Function = functions.vrax_stream_init
        self.from_key: _Function = functions.vrax_stream_from_key
        self.jump: _Function = functions.vrax_stream_jump
        names = ("uniform", "triangular", "normal", "lognormal", "beta", "geometric", "yes_no",
                 "correlated_normals")
        self.fills = {name: getattr(functions, f"vrax_{name}") or
                      _library.missing(f"vrax_{name}") for name in names}
        self.quick = {name: functions.quick(f"vrax_{name}") for name in names}


_calls: _Calls
_uniform1: _Function
_triangular1: _Function
_normal1: _Function
_lognormal1: _Function
_beta1: _Function
_geometric1: _Function
_yes_no1: _Function
_correlated1: _Function
_fill_uniform: _Function
_fill_normal: _Function
_fill_lognormal: _Function
_fill_beta: _Function
_fill_geometric: _Function
_fill_yes_no: _Function


def _bind(functions: _library.Functions) -> None:
    global _calls, _uniform1, _triangular1, _normal1, _lognormal1, _beta1, _geometric1
    global _yes_no1, _correlated1, _fill_uniform, _fill_normal, _fill_lognormal, _fill_beta
    global _fill_geometric, _fill_yes_no
    _calls = _Calls(functions)
    fills = _calls.fills
    _fill_uniform, _fill_normal = fills["uniform"], fills["normal"]
    _fill_lognormal, _fill_beta = fills["lognormal"], fills["beta"]
    _fill_geometric, _fill_yes_no = fills["geometric"], fills["yes_no"]
    quick = _calls.quick
    (_uniform1, _triangular1, _normal1, _lognormal1, _beta1, _geometric1, _yes_no1,
     _correlated1) = (quick["uniform"], quick["triangular"], quick["normal"], quick["lognormal"],
                      quick["beta"], quick["geometric"], quick["yes_no"],
                      quick["correlated_normals"])


_library.on_load(_bind)

# The count of a draw of one deviate, as a ready-made argument.
_ONE = ctypes.c_int64(1)

# Scalar draws of one sampler with the same parameters: after this many in a
# row they are served from a buffer, filled by one call, of 16 deviates,
# twice as many at each refill up to _MOST_BUFFERED.
_RUN = 8
_MOST_BUFFERED = 1024


def _same(a: Any, b: Any) -> bool:
    """Parameters the library receives alike (a zero only as the same object,
    as 0.0 and -0.0 compare equal)."""
    return a is b or (a == b and a != 0)


def _jumped_state(state: int, k: int) -> int:
    s = _State(state)
    status = _calls.jump(s, k % PERIOD)
    if status:
        _raise(status, "Stream.jumped")
    return int(s.state)


def _restore(state: int, remaining: Optional[int], seed: Optional[int] = None) -> "Stream":
    """Unpickles a stream: its state, what is left of a spawned one's block,
    and the seed it started from."""
    stream = Stream(state)
    stream._left = remaining
    if seed is not None:
        stream._seed = seed
    return stream


class Stream:
    """A stream of deviates from the library's generator.

    Parameters
    ----------
    seed : int or None, optional
        The state to start from, 1 to 2147483646: the value that the
        library's ``VRAXSETSEED`` accepts and ``VRAXGETSEED`` returns.
        None (the default) takes a seed from the operating system's entropy
        (:mod:`secrets`); :attr:`seed` tells it, so that the run can be
        repeated with ``Stream(seed)``.

    Raises
    ------
    ArgumentError
        A seed outside 1 to 2147483646 (a ``ValueError``).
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
    :class:`vraxdll.ArgumentError`, whose first line names the parameter,
    followed by the library's report.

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
    dtype("float32")
    """

    __slots__ = ("_s", "_seed", "_lock", "_f", "_g", "_i", "_fa", "_ga", "_ia", "_left", "_ref",
                 "_c0", "_c1", "_c2", "_c3", "_c4", "_fr", "_gr", "_ir",
                 "_args1", "_args2", "_args3", "_args5",
                 "_buf", "_bfill", "_bname", "_b0", "_b1", "_run", "_bstart", "_bn", "_scratch",
                 "__weakref__")

    def __init__(self, seed: Optional[int] = None) -> None:
        seed = 1 + secrets.randbelow(PERIOD) if seed is None else operator.index(seed)
        self._s = _State()
        if not -2**31 <= seed < 2**31:
            raise ArgumentError(f"Stream: seed must lie in 1..2147483646, got {shown(seed)}")
        status = _calls.init(self._s, seed)
        if status:
            _raise(status, "Stream", lambda: f"Stream: seed must lie in 1..2147483646, got {seed}")
        self._seed: int = seed
        self._lock = threading.Lock()
        # Result cells of the scalar draws, passed by address.
        self._f, self._g, self._i = ctypes.c_float(), ctypes.c_float(), ctypes.c_int32()
        self._fa = ctypes.addressof(self._f)
        self._ga = ctypes.addressof(self._g)
        self._ia = ctypes.addressof(self._i)
        # Ready-made arguments of the scalar draws: the stream, the
        # parameters' cells and the results, by reference.
        self._ref = ctypes.byref(self._s)
        cells: List[Any] = [ctypes.c_float() for _ in range(5)]
        self._c0, self._c1, self._c2, self._c3, self._c4 = cells
        self._fr, self._gr = ctypes.byref(self._f), ctypes.byref(self._g)
        self._ir = ctypes.byref(self._i)
        # The whole argument lists, by the number of parameters.
        self._args1 = (self._ref, _ONE, self._c0, self._ir)
        self._args2 = (self._ref, _ONE, self._c0, self._c1, self._fr)
        self._args3 = (self._ref, _ONE, self._c0, self._c1, self._c2, self._fr)
        self._args5 = (self._ref, _ONE, self._c0, self._c1, self._c2, self._c3, self._c4,
                       self._fr, self._gr)
        self._left: Optional[int] = None
        # The buffer of scalar draws: the deviates not yet returned, last
        # first; the fill and parameters they are of; the run of scalar
        # draws with those; the state before the buffer's fill and its
        # length.  The stream's state is then the one after the whole
        # buffer, and _settle() puts it where the deviates returned leave it.
        self._buf: Optional[List[float]] = None
        self._bfill: Optional[_Function] = None
        self._bname = ""
        self._b0: Any = None
        self._b1: Any = None
        self._run = 0
        self._bstart = 0
        self._bn = 0
        self._scratch: Optional[FloatArray] = None

    def _settle(self) -> None:
        """Ends the buffer of scalar draws and its run (with the lock held):
        the state becomes that after the deviates returned, by drawing them
        again from the state before the buffer."""
        buf, self._buf, self._bfill, self._run = self._buf, None, None, 0
        if buf:
            taken = self._bn - len(buf)
            self._s.state = self._bstart
            if taken:
                fill = _calls.fills[self._bname]
                params = (self._b0,) if self._b1 is None else (self._b0, self._b1)
                status = fill(self._s, taken, *params, self._scratch_of(self._b1 is None))
                assert status == 0, status  # the same draw succeeded for more

    def _scratch_of(self, discrete: bool) -> int:
        """The address of the room for a buffer: int32 for the discrete
        samplers, float32 for the others."""
        scratch = self._scratch
        if scratch is None or (scratch.dtype == np.int32) != discrete:
            scratch = self._scratch = np.empty(_MOST_BUFFERED, np.int32 if discrete else np.float32)
        return int(scratch.ctypes.data)

    def _buffered(self, sampler: str, quick: _Function, p0: Any,
                  p1: Any = None) -> Optional[float]:
        """A scalar draw with plain parameters that missed the buffer (with
        the lock held), of a sampler with two parameters and float deviates
        or (``p1`` None) one parameter and int deviates: one deviate by one
        call, or, within a run of such draws, a new buffer.  None if the
        library refuses the parameters (nothing is drawn)."""
        fill = _calls.fills[sampler]
        same = self._bfill is fill and _same(p0, self._b0) and _same(p1, self._b1)
        if same and not self._buf:  # the run goes on; its buffer, if any, is used up
            self._buf = None
            self._run += 1
        else:
            if self._bfill is not None:
                self._settle()
            self._bfill, self._bname, self._b0, self._b1, self._run = fill, sampler, p0, p1, 1
        discrete = p1 is None
        try:
            if self._run < _RUN:
                self._c0.value = p0
                if discrete:
                    if quick(*self._args1):
                        return None
                    return int(self._i.value)
                self._c1.value = p1
                if quick(*self._args2):
                    return None
                return float(self._f.value)
            n = min(_MOST_BUFFERED, 16 << (self._run - _RUN))
            out = self._scratch_of(discrete)
            before = self._s.state
            if fill(self._s, n, *((p0,) if discrete else (p0, p1)), out):
                self._bfill, self._run = None, 0
                return None
        except (OverflowError, ctypes.ArgumentError):  # an int beyond the range of a float
            self._bfill, self._run = None, 0
            return None
        self._bstart, self._bn = before, n
        assert self._scratch is not None
        buf: List[float] = self._scratch[n - 1::-1].tolist()
        self._buf = buf
        return buf.pop()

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
            raise ArgumentError(f"Stream.from_key: key must lie in 0..2**64 - 1, "
                                f"got {shown(key)}")
        s = _State()
        status = _calls.from_key(s, key)
        if status:
            _raise(status, "Stream.from_key")
        return cls(s.state)

    @property
    def seed(self) -> int:
        """The state this stream started from: ``Stream(stream.seed)``
        draws the same deviates again.  For a stream made without a seed,
        the one taken from the operating system's entropy."""
        return self._seed

    @property
    def state(self) -> int:
        """The generator's state, the value that ``VRAXGETSEED`` would give:
        ``Stream(stream.state)`` (or ``VRAXSETSEED``) resumes it exactly."""
        with self._lock:
            if self._bfill is not None:
                self._settle()
            return int(self._s.state)

    @property
    def remaining(self) -> Optional[int]:
        """For a spawned stream, the uniforms left in its block; else None."""
        with self._lock:
            return self._left

    def __repr__(self) -> str:
        with self._lock:
            if self._bfill is not None:
                self._settle()
            state, left = self._s.state, self._left
        if left is None:
            return f"Stream(state={state})"
        return f"Stream(state={state}, remaining={left})"

    def __reduce__(self) -> Tuple[Any, Tuple[int, Optional[int], int]]:
        with self._lock:
            if self._bfill is not None:
                self._settle()
            return _restore, (self._s.state, self._left, self._seed)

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
            if self._bfill is not None:
                self._settle()
            state, left = self._s.state, self._left
        if left is not None:
            if not 0 <= k <= left:
                raise ArgumentError(f"Stream.jumped: k must lie in 0..{left}, what is left of "
                                    f"this spawned stream's block, got {shown(k)}")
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
        ArgumentError
            ``n * spacing`` beyond the period (2147483646 uniforms) or, for a
            spawned stream, beyond what is left of its block.
        """
        n, spacing = operator.index(n), operator.index(spacing)
        if n < 0:
            raise ArgumentError(f"Stream.spawn: n must not be negative, got {shown(n)}")
        if spacing < 1:
            raise ArgumentError(f"Stream.spawn: spacing must be at least 1, got {shown(spacing)}")
        need = n * spacing
        with self._lock:
            if self._bfill is not None:
                self._settle()
            room = PERIOD if self._left is None else self._left
            if need > room:
                where = ("the period" if self._left is None
                         else "what is left of this stream's block")
                raise ArgumentError(f"Stream.spawn: n * spacing must be at most {where}, "
                                    f"{room}, got {shown(need)}")
            children = []
            cursor = _State(self._s.state)
            for _ in range(n):
                child = Stream(cursor.state)
                child._left = spacing
                children.append(child)
                status = _calls.jump(cursor, spacing)
                if status:
                    _raise(status, "Stream.spawn")
            self._s.state = cursor.state
            if self._left is not None:
                self._left -= need
        return children

    # ---- the draws -----------------------------------------------------
    # Each sampler has a short path for one deviate with plain float or int
    # parameters on a stream without a block; everything else goes through
    # _draw.

    def _draw(self, sampler: str, per: int, exact: bool, names: Tuple[str, ...],
              given: Tuple[Any, ...], size: Size, dtype: Any, pair: bool = False) -> Any:
        """Draws ``size`` deviates of ``sampler`` with parameters ``given``
        (named ``names``), ``per`` uniforms per deviate (at least ``per``
        unless ``exact``)."""
        function = _calls.fills[sampler]
        where = f"Stream.{sampler}"
        params = tuple(real(value, name, where) for name, value in zip(names, given))
        if size is None:
            n, dims = 1, None
        else:
            n, dims = shape(size, where)
        with self._lock:
            if self._bfill is not None:
                self._settle()
            s = self._s
            if n > MAX_COUNT:  # the library's report, for a count it can be given
                headline = (f"{where}: size must make at most {MAX_COUNT} deviates, "
                            f"got {shown(n)}")
                if n >= 2**63:
                    raise ArgumentError(headline)
                _raise(function(s, n, *params, *((None, None) if pair else (None,))), where,
                       lambda: headline)
            left = self._left
            if left is not None and per * n > left:
                raise ArgumentError(self._past_block(where, n, per * n, left, exact))
            if dims is None:
                addresses: Tuple[Any, ...] = ((self._fa, self._ga) if pair else
                                              (self._ia,) if dtype is np.int32 else (self._fa,))
            elif pair:
                out, out2 = np.empty(dims, dtype), np.empty(dims, dtype)
                addresses = (out.ctypes.data, out2.ctypes.data)
            else:
                out = np.empty(dims, dtype)
                addresses = (out.ctypes.data,)
            before = s.state
            status = function(s, n, *params, *addresses)
            if status:
                _raise(status, where, lambda: sampler_fault(where, sampler,
                                                            tuple(zip(names, params))))
            if left is not None:
                used = per * n if exact else distance(before, s.state)
                if used > left or used < per * n:  # past the block, or round the cycle
                    s.state = before
                    raise ArgumentError(self._past_block(where, n, used, left, True))
                self._left = left - used
            if dims is None:
                if pair:
                    return self._f.value, self._g.value
                return self._i.value if dtype is np.int32 else self._f.value
        return (out, out2) if pair else out

    @staticmethod
    def _past_block(where: str, n: int, need: int, left: int, exact: bool) -> str:
        many = "" if exact else "at least "
        return (f"{where}: a draw must not go past the end of a spawned stream's block: "
                f"{n} deviate(s) take {many}{need} uniforms and {left} are left; the stream "
                "is unchanged")

    @overload
    def uniform(self, low: Real = ..., high: Real = ..., size: None = ...) -> float: ...

    @overload
    def uniform(self, low: Real, high: Real, size: Shape) -> FloatArray: ...

    @overload
    def uniform(self, low: Real = ..., high: Real = ..., *, size: Shape) -> FloatArray: ...

    def uniform(self, low: Real = 0.0, high: Real = 1.0, size: Size = None) -> Any:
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
        if size is None and low.__class__ in _PLAIN and high.__class__ in _PLAIN \
                and self._left is None:
            with self._lock:
                buf = self._buf
                if buf and self._bfill is _fill_uniform:
                    b0, b1 = self._b0, self._b1
                    if (low is b0 or low == b0 != 0) and (high is b1 or high == b1 != 0):
                        return buf.pop()
                value = self._buffered("uniform", _uniform1, low, high)
            if value is not None:
                return value
        return self._draw("uniform", 1, True, ("low", "high"), (low, high), size, np.float32)

    @overload
    def triangular(self, low: Real, mode: Real, high: Real, size: None = ...) -> float: ...

    @overload
    def triangular(self, low: Real, mode: Real, high: Real, size: Shape) -> FloatArray: ...

    def triangular(self, low: Real, mode: Real, high: Real, size: Size = None) -> Any:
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
        if size is None and low.__class__ in _PLAIN and mode.__class__ in _PLAIN \
                and high.__class__ in _PLAIN and self._left is None:
            value: Any
            with self._lock:
                if self._bfill is not None:
                    self._settle()
                try:
                    self._c0.value = low
                    self._c1.value = mode
                    self._c2.value = high
                except OverflowError:  # an int beyond the range of a float
                    status = -1
                else:
                    status = _triangular1(*self._args3)
                    value = self._f.value
            if not status:
                return value
        return self._draw("triangular", 1, True, ("low", "mode", "high"), (low, mode, high), size,
                          np.float32)

    @overload
    def normal(self, mean: Real = ..., sd: Real = ..., size: None = ...) -> float: ...

    @overload
    def normal(self, mean: Real, sd: Real, size: Shape) -> FloatArray: ...

    @overload
    def normal(self, mean: Real = ..., sd: Real = ..., *, size: Shape) -> FloatArray: ...

    def normal(self, mean: Real = 0.0, sd: Real = 1.0, size: Size = None) -> Any:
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
        if size is None and mean.__class__ in _PLAIN and sd.__class__ in _PLAIN \
                and self._left is None:
            with self._lock:
                buf = self._buf
                if buf and self._bfill is _fill_normal:
                    b0, b1 = self._b0, self._b1
                    if (mean is b0 or mean == b0 != 0) and (sd is b1 or sd == b1 != 0):
                        return buf.pop()
                value = self._buffered("normal", _normal1, mean, sd)
            if value is not None:
                return value
        return self._draw("normal", 2, False, ("mean", "sd"), (mean, sd), size, np.float32)

    @overload
    def beta(self, p: Real, q: Real, size: None = ...) -> float: ...

    @overload
    def beta(self, p: Real, q: Real, size: Shape) -> FloatArray: ...

    def beta(self, p: Real, q: Real, size: Size = None) -> Any:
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
        if size is None and p.__class__ in _PLAIN and q.__class__ in _PLAIN and self._left is None:
            with self._lock:
                buf = self._buf
                if buf and self._bfill is _fill_beta:
                    b0, b1 = self._b0, self._b1
                    if (p is b0 or p == b0 != 0) and (q is b1 or q == b1 != 0):
                        return buf.pop()
                value = self._buffered("beta", _beta1, p, q)
            if value is not None:
                return value
        return self._draw("beta", 1, False, ("p", "q"), (p, q), size, np.float32)

    @overload
    def geometric(self, p: Real, size: None = ...) -> int: ...

    @overload
    def geometric(self, p: Real, size: Shape) -> IntArray: ...

    def geometric(self, p: Real, size: Size = None) -> Any:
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
        if size is None and p.__class__ in _PLAIN and self._left is None:
            with self._lock:
                buf = self._buf
                if buf and self._bfill is _fill_geometric:
                    b0 = self._b0
                    if p is b0 or p == b0 != 0:
                        return buf.pop()
                value = self._buffered("geometric", _geometric1, p)
            if value is not None:
                return value
        return self._draw("geometric", 1, True, ("p",), (p,), size, np.int32)

    @overload
    def yes_no(self, p: Real, size: None = ...) -> int: ...

    @overload
    def yes_no(self, p: Real, size: Shape) -> IntArray: ...

    def yes_no(self, p: Real, size: Size = None) -> Any:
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
        if size is None and p.__class__ in _PLAIN and self._left is None:
            with self._lock:
                buf = self._buf
                if buf and self._bfill is _fill_yes_no:
                    b0 = self._b0
                    if p is b0 or p == b0 != 0:
                        return buf.pop()
                value = self._buffered("yes_no", _yes_no1, p)
            if value is not None:
                return value
        return self._draw("yes_no", 1, True, ("p",), (p,), size, np.int32)

    @overload
    def correlated_normals(self, mean1: Real, sd1: Real, mean2: Real, sd2: Real,
                           corr: Real, size: None = ...) -> Tuple[float, float]: ...

    @overload
    def correlated_normals(self, mean1: Real, sd1: Real, mean2: Real, sd2: Real,
                           corr: Real, size: Shape) -> Tuple[FloatArray, FloatArray]: ...

    def correlated_normals(self, mean1: Real, sd1: Real, mean2: Real, sd2: Real,
                           corr: Real, size: Size = None) -> Any:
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
        if size is None and mean1.__class__ in _PLAIN and sd1.__class__ in _PLAIN \
                and mean2.__class__ in _PLAIN and sd2.__class__ in _PLAIN \
                and corr.__class__ in _PLAIN and self._left is None:
            value: Any
            with self._lock:
                if self._bfill is not None:
                    self._settle()
                try:
                    self._c0.value = mean1
                    self._c1.value = sd1
                    self._c2.value = mean2
                    self._c3.value = sd2
                    self._c4.value = corr
                except OverflowError:  # an int beyond the range of a float
                    status = -1
                else:
                    status = _correlated1(*self._args5)
                    value = self._f.value, self._g.value
            if not status:
                return value
        return self._draw("correlated_normals", 4, False, ("mean1", "sd1", "mean2", "sd2", "corr"),
                          (mean1, sd1, mean2, sd2, corr), size, np.float32, pair=True)

    @overload
    def lognormal(self, *args: object, mean: Real, sd: Real, size: None = ...) -> float: ...

    @overload
    def lognormal(self, *args: object, mean: Real, sd: Real, size: Shape) -> FloatArray: ...

    def lognormal(self, *args: object, mean: Optional[Real] = None, sd: Optional[Real] = None,
                  size: Size = None) -> Any:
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
        if size is None and mean.__class__ in _PLAIN and sd.__class__ in _PLAIN \
                and self._left is None:
            with self._lock:
                buf = self._buf
                if buf and self._bfill is _fill_lognormal:
                    b0, b1 = self._b0, self._b1
                    if (mean is b0 or mean == b0 != 0) and (sd is b1 or sd == b1 != 0):
                        return buf.pop()
                value = self._buffered("lognormal", _lognormal1, mean, sd)
            if value is not None:
                return value
        return self._draw("lognormal", 2, False, ("mean", "sd"), (mean, sd), size, np.float32)
