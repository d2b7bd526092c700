"""Random sampling and summary statistics for Monte-Carlo studies.

A ctypes binding of the VRAXDLL library (``libvraxdll.so`` on Linux,
``VRAXDLL.dll`` on Windows).  The library keeps one uniform random stream;
every sampler draws from it in a fixed order, so the same seed and the same
sequence of calls give the same deviates on every build::

    import vraxdll
    vraxdll.set_seed(12345)
    days = [vraxdll.triangular(low=40, mode=55, high=90) for _ in range(1000)]
    print(vraxdll.quantiles(days, [0.1, 0.5, 0.9]))

Values travel as 32-bit floats: arguments are rounded to single precision
and results come back as Python floats holding single-precision values, or as
``numpy.float32`` arrays.

Counts reach the library as 16-bit integers, so no array may hold more than
32767 elements; this module raises ``ValueError`` before a call whose counts
or shapes the library would refuse.  Other bad arguments (a probability of 0
or 1, a zero lognormal spread, ...) are reported by the library itself: it
prints its report on standard output and ends the process with exit status
0.  The library has no locks: never call it from two threads at once.

The library is found through, in this order: :func:`load` called with a
path, the environment variable ``VRAXDLL_LIBRARY``, a library file next to
this module, and the system's library search path.
"""

import ctypes
import ctypes.util
import operator
import os
import sys

import numpy as np

__all__ = [
    "MAX_COUNT", "STATISTICS", "load",
    "set_seed", "get_seed", "uniform", "triangular", "normal", "lognormal",
    "beta", "geometric", "yes_no", "correlated_normals",
    "statistics", "histogram", "quantiles", "sort", "spearman", "convergence",
]

#: The largest count (array length) the library accepts.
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
_int_p = ctypes.POINTER(ctypes.c_int32)
_f, _s, _i = ctypes.c_float, ctypes.c_int16, ctypes.c_int32

# name: (result type, argument types); every argument is passed by reference.
_PROTOTYPES = {
    "VRAXBETA": (_f, [_float_p, _float_p]),
    "VRAXCNVERR": (_f, [_short_p, _short_p, _float_p]),
    "VRAXCRNORMAL": (_i, [_float_p] * 7),
    "VRAXGEOMETRIC": (_i, [_float_p]),
    "VRAXGETSEED": (_i, []),
    "VRAXHIST": (None, [_short_p, _float_p, _float_p, _float_p, _short_p, _float_p, _float_p]),
    "VRAXLOGNORMAL": (_f, [_float_p, _float_p]),
    "VRAXNORMAL": (_f, [_float_p, _float_p]),
    "VRAXQTIL": (None, [_short_p, _float_p, _short_p, _float_p, _float_p]),
    "VRAXSETSEED": (None, [_int_p]),
    "VRAXSORT": (None, [_short_p, _float_p, _float_p, _short_p]),
    "VRAXSPEAR": (_f, [_short_p, _float_p, _float_p]),
    "VRAXSTAT": (None, [_short_p, _short_p, _float_p, _short_p, _float_p]),
    "VRAXTRIANG": (_f, [_float_p, _float_p, _float_p]),
    "VRAXUNIFORM": (_f, [_float_p, _float_p]),
    "VRAXYESNO": (_i, [_float_p]),
}

_library = None


def _default_path():
    path = os.environ.get("VRAXDLL_LIBRARY")
    if path:
        return path
    here = os.path.dirname(os.path.abspath(__file__))
    name = "VRAXDLL.dll" if sys.platform == "win32" else "libvraxdll.so"
    if os.path.exists(os.path.join(here, name)):
        return os.path.join(here, name)
    return ctypes.util.find_library("vraxdll") or ctypes.util.find_library("VRAXDLL") or name


def load(path=None):
    """Load the library from ``path`` (or from the default places) and return it.

    Called implicitly by the first function that needs the library; call it
    yourself to choose the file.  On 32-bit Windows the DLL is loaded with
    the stdcall loader (``ctypes.WinDLL``), elsewhere with ``ctypes.CDLL``.
    """
    global _library
    path = path or _default_path()
    if sys.platform == "win32" and ctypes.sizeof(ctypes.c_void_p) == 4:
        library = ctypes.WinDLL(path)
    else:
        library = ctypes.CDLL(path)
    for name, (result, arguments) in _PROTOTYPES.items():
        function = getattr(library, name)
        function.restype = result
        function.argtypes = arguments
    _library = library
    return library


def _lib():
    return _library if _library is not None else load()


# ---- argument checks and conversions ----------------------------------------

def _count(value, name, low=1, high=MAX_COUNT):
    value = operator.index(value)
    if value < low or value > high:
        raise ValueError(f"{name} = {value}: must be from {low} to {high}")
    return _s(value)


def _vector(values, name, low=1):
    """A contiguous float32 copy (or view) of a 1-D sequence, with its count."""
    array = np.ascontiguousarray(values, dtype=np.float32)
    if array.ndim != 1:
        raise ValueError(f"{name} must be one-dimensional, not of shape {array.shape}")
    count = _count(array.size, f"len({name})", low)
    return array, count


def _ptr(array, kind=_float_p):
    return array.ctypes.data_as(kind)


def _ref(value):
    return ctypes.byref(_f(value))


# ---- the uniform stream -----------------------------------------------------

def set_seed(seed):
    """Start the stream from ``seed``.

    ``seed`` from 1 to 2147483646 becomes the seed; 0 takes a seed from the
    clock (query it with :func:`get_seed`).  Draws nothing.  Other values,
    which the library would silently ignore, raise ``ValueError``.
    """
    seed = operator.index(seed)
    if not 0 <= seed <= 2147483646:
        raise ValueError(f"seed = {seed}: must be from 1 to 2147483646, or 0 for the clock")
    _lib().VRAXSETSEED(ctypes.byref(_i(seed)))


def get_seed():
    """Return the seed in force: passing it to :func:`set_seed` resumes the
    stream exactly where it stands.  Puts a clock seed in force if none is.
    Draws nothing."""
    return int(_lib().VRAXGETSEED())


def uniform(low=0.0, high=1.0):
    """One uniform deviate ``low + (high - low) * U``, U in (0, 1).  One uniform."""
    return float(_lib().VRAXUNIFORM(_ref(low), _ref(high)))


def triangular(low, mode, high):
    """One triangular deviate with limits ``low``, ``high`` and mode ``mode``,
    by inversion.  One uniform.  ``low == high`` or a mode outside the
    limits has no real result (NaN or infinity)."""
    return float(_lib().VRAXTRIANG(_ref(low), _ref(mode), _ref(high)))


# ---- distribution samplers --------------------------------------------------

def normal(mean=0.0, sd=1.0):
    """One normal deviate ``mean + sd * Z``.  Two uniforms or more per call."""
    return float(_lib().VRAXNORMAL(_ref(mean), _ref(sd)))


def lognormal(mean, sd):
    """One lognormal deviate with arithmetic mean ``mean`` and standard
    deviation ``sd`` (of the quantity itself, not of its logarithm).  Draws
    as :func:`normal`.

    Ends the process: ``sd == 0``.  ``mean <= 0`` has no real result.
    """
    return float(_lib().VRAXLOGNORMAL(_ref(mean), _ref(sd)))


def beta(p, q):
    """One beta(p, q) deviate in (0, 1).  Two uniforms per attempt, one when
    ``p`` or ``q`` is 1.

    Ends the process: ``p <= 0`` or ``q <= 0``.
    """
    return float(_lib().VRAXBETA(_ref(p), _ref(q)))


def geometric(p):
    """The number of trials up to and including the first success, each
    with success probability ``p`` (an int >= 1).  One uniform.

    Ends the process: ``p <= 0`` or ``p >= 1``.
    """
    return int(_lib().VRAXGEOMETRIC(_ref(p)))


def yes_no(p):
    """1 with probability ``p``, else 0.  One uniform.

    Ends the process: ``p <= 0`` or ``p >= 1``.
    """
    return int(_lib().VRAXYESNO(_ref(p)))


def correlated_normals(mean1, sd1, mean2, sd2, corr):
    """A pair of normal deviates ``(z1, z2)`` with means ``mean1``, ``mean2``,
    standard deviations ``sd1``, ``sd2`` and correlation ``corr``.  Draws as
    two calls of :func:`normal`.  ``abs(corr) > 1`` has no real result.

    Ends the process: ``sd1 == 0`` while ``corr * sd2 != 0``.
    """
    z1, z2 = _f(), _f()
    _lib().VRAXCRNORMAL(_ref(mean1), _ref(sd1), _ref(mean2), _ref(sd2), _ref(corr),
                        ctypes.byref(z1), ctypes.byref(z2))
    return float(z1.value), float(z2.value)


# ---- statistics -------------------------------------------------------------

def statistics(x):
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
        raise ValueError(f"x must have one or two dimensions, not shape {array.shape}")
    table = np.asfortranarray(array if array.ndim == 2 else array[:, np.newaxis])
    rows = _count(table.shape[0], "number of observations")
    columns = _count(table.shape[1], "number of variables")
    stat = np.full((15, table.shape[1]), np.nan, dtype=np.float32, order="F")
    _lib().VRAXSTAT(ctypes.byref(rows), ctypes.byref(columns), _ptr(table),
                    ctypes.byref(rows), _ptr(stat))
    return stat[:, 0].copy() if array.ndim == 1 else stat


def histogram(x, low, high, classes):
    """A histogram of ``classes`` classes: x <= low; ``classes - 2`` classes
    of equal width between ``low`` and ``high``, each open on the left and
    closed on the right; x > high.

    Returns ``(marks, tallies)``, two float32 arrays of ``classes`` values:
    the class marks (midpoints, and half a width beyond the limits for the
    open classes) and the counts.  Raises ``ValueError`` unless
    3 <= classes <= 32767 and 1 <= len(x) <= 32767.  Draws nothing.

    Ends the process: ``high <= low``; a NaN in ``x``.
    """
    values, count = _vector(x, "x")
    k = _count(classes, "classes", 3)
    marks = np.zeros(k.value, dtype=np.float32)
    tallies = np.zeros(k.value, dtype=np.float32)
    _lib().VRAXHIST(ctypes.byref(count), _ptr(values), _ref(low), _ref(high),
                    ctypes.byref(k), _ptr(marks), _ptr(tallies))
    return marks, tallies


def quantiles(x, proportions):
    """Empirical quantiles of ``x`` for each proportion, as a float32 array.

    NaNs in ``x`` are left out.  Raises ``ValueError`` unless ``x`` and
    ``proportions`` each hold 1 to 32767 values.  Draws nothing.

    Ends the process: a proportion outside (0, 1).
    """
    values, count = _vector(x, "x")
    levels, nq = _vector(proportions, "proportions")
    result = np.zeros(nq.value, dtype=np.float32)
    _lib().VRAXQTIL(ctypes.byref(count), _ptr(values), ctypes.byref(nq), _ptr(levels),
                    _ptr(result))
    return result


def sort(x):
    """Sort by absolute value: returns ``(values, order)`` with
    ``values == x[order]`` ordered by increasing magnitude, signs kept.

    ``order`` is a 0-based int array (the library's permutation minus one).
    For samples without negative values this is the ordinary ascending
    order.  Raises ``ValueError`` unless ``x`` holds 1 to 32767 values.
    Draws nothing.
    """
    values, count = _vector(x, "x")
    result = np.zeros(count.value, dtype=np.float32)
    permutation = np.zeros(count.value, dtype=np.int16)
    _lib().VRAXSORT(ctypes.byref(count), _ptr(values), _ptr(result),
                    _ptr(permutation, _short_p))
    return result, permutation.astype(np.intp) - 1


def spearman(x, y):
    """Spearman's rank correlation of the paired samples ``x`` and ``y``,
    corrected for ties.  Raises ``ValueError`` unless both hold the same
    number of values, 1 to 32767.  Draws nothing.
    """
    first, count = _vector(x, "x")
    second, other = _vector(y, "y")
    if count.value != other.value:
        raise ValueError(f"x and y must have the same length, not {count.value} and {other.value}")
    return float(_lib().VRAXSPEAR(ctypes.byref(count), _ptr(first), _ptr(second)))


def convergence(x, left_out):
    """How much the summary of ``x`` still moves: the largest change of the
    standard deviation, the mean and the 10, 25, 75 and 90 % quantiles
    between ``x[:len(x) - left_out]`` and the whole of ``x``, in standard
    deviations of the shorter sample.  0.0 when that sample is constant
    (after the library's warning); NaN when it holds a single value.

    Raises ``ValueError`` unless 0 <= left_out < len(x) <= 32767.  Draws
    nothing.
    """
    values, count = _vector(x, "x")
    left = _count(left_out, "left_out", 0, count.value - 1)
    return float(_lib().VRAXCNVERR(ctypes.byref(left), ctypes.byref(count), _ptr(values)))
