"""Loading the shared library, the prototypes of its functions, and the
translation of its status codes and error text into Python exceptions and
warnings.

The library is found, in this order: the environment variable
``VRAXDLL_LIBRARY``, the file installed in this package, and the system's
library search path.  :func:`load` loads another file and rebinds every
module of the package to it.

``ctypes.CDLL`` releases the GIL for the length of each foreign call, so a
long fill or reduction lets other Python threads run.
"""

from __future__ import annotations

import ctypes
import ctypes.util
import os
import sys
import warnings
from typing import Any, Callable, Dict, List, NoReturn, Optional, Tuple

__all__ = ["LibraryWarning", "ArgumentError", "load", "library", "error_text", "raise_status",
           "warn_text", "shown"]


class LibraryWarning(RuntimeWarning):
    """A warning of the library (a constant variable, too few valid values),
    carrying its report text.  The affected results are NaN."""


class ArgumentError(ValueError):
    """A bad argument: a ``ValueError`` whose first line names the function,
    the argument and what is wrong, in numpy's style, e.g.
    ``quantiles: proportions must lie in (0, 1), got 1.0``; the library's
    report, where the library made the check, follows on the next lines.

    Attributes
    ----------
    headline : str
        The first line.
    report : str
        The library's report as it gave it, '' for a check made in Python.
    """

    def __init__(self, headline: str, report: str = "") -> None:
        text = report.lstrip("\n")
        super().__init__(f"{headline}\n{text}" if text else headline)
        self.headline = headline
        self.report = report


def shown(value: object, longest: int = 40) -> str:
    """``repr(value)`` for a message, an integer or text of more than
    ``longest`` characters shortened with an ellipsis (an integer keeps
    its number of digits)."""
    text = repr(value)
    if len(text) <= longest:
        return text
    if isinstance(value, int):
        digits = len(text.lstrip("-"))
        return f"{text[:12]}...{text[-6:]} ({digits} digits)"
    return f"{text[:longest - 13]}...{text[-10:]}"


# Status codes of the modern interface.
OK, EARG, ECOUNT, ESTATE, ENOMEM, EFAIL = range(6)

_EXCEPTIONS = {EARG: ValueError, ECOUNT: ValueError, ESTATE: ValueError,
               ENOMEM: MemoryError, EFAIL: RuntimeError}


class StreamState(ctypes.Structure):
    """The C ``vrax_stream``: the generator's whole state, one integer."""

    _fields_ = [("state", ctypes.c_int32)]


_f, _i32, _i64, _u64, _d, _p = (ctypes.c_float, ctypes.c_int32, ctypes.c_int64,
                                ctypes.c_uint64, ctypes.c_double, ctypes.c_void_p)
_stream = ctypes.POINTER(StreamState)
_u32 = ctypes.c_uint32


class GenState(ctypes.Structure):
    """The C ``vrax_gen``: the keyed generator's seed, stream and position."""

    _fields_ = [("seed", ctypes.c_uint64), ("stream", ctypes.c_uint32),
                ("reserved", ctypes.c_uint32), ("position", ctypes.c_uint64)]


_gen = ctypes.POINTER(GenState)


class DistState(ctypes.Structure):
    """The C ``vrax_dist``: a law's kind, parameters and truncation."""

    _fields_ = [("kind", ctypes.c_int32), ("truncated", ctypes.c_int32),
                ("p", ctypes.c_double * 4), ("lo", ctypes.c_double), ("hi", ctypes.c_double),
                ("f_lo", ctypes.c_double), ("s_lo", ctypes.c_double),
                ("f_hi", ctypes.c_double), ("s_hi", ctypes.c_double),
                ("table", ctypes.c_void_p), ("m", ctypes.c_int64)]


_dist = ctypes.POINTER(DistState)
_float_p = ctypes.POINTER(ctypes.c_float)
_short_p = ctypes.POINTER(ctypes.c_int16)
_int_p = ctypes.POINTER(ctypes.c_int32)
_i = ctypes.c_int32

# name: (result type, argument types).  Arrays are passed as addresses.
MODERN = {
    "vrax_version": (ctypes.c_char_p, []),
    "vrax_error_text": (ctypes.c_size_t, [ctypes.c_char_p, ctypes.c_size_t]),
    "vrax_stream_init": (_i32, [_stream, _i32]),
    "vrax_stream_from_key": (_i32, [_stream, _u64]),
    "vrax_stream_jump": (_i32, [_stream, _i64]),
    "vrax_uniform": (_i32, [_stream, _i64, _f, _f, _p]),
    "vrax_triangular": (_i32, [_stream, _i64, _f, _f, _f, _p]),
    "vrax_normal": (_i32, [_stream, _i64, _f, _f, _p]),
    "vrax_lognormal": (_i32, [_stream, _i64, _f, _f, _p]),
    "vrax_beta": (_i32, [_stream, _i64, _f, _f, _p]),
    "vrax_geometric": (_i32, [_stream, _i64, _f, _p]),
    "vrax_yes_no": (_i32, [_stream, _i64, _f, _p]),
    "vrax_correlated_normals": (_i32, [_stream, _i64, _f, _f, _f, _f, _f, _p, _p]),
    "vrax_statistics": (_i32, [_i64, _i32, _p, _i64, _d, _p]),
    "vrax_statistics_f64": (_i32, [_i64, _i32, _p, _i64, _d, _p]),
    "vrax_histogram": (_i32, [_i64, _p, _i32, _f, _f, _p]),
    "vrax_histogram_f64": (_i32, [_i64, _p, _i32, _d, _d, _p]),
    "vrax_quantiles": (_i32, [_i64, _p, _i32, _p, _p]),
    "vrax_quantiles_f64": (_i32, [_i64, _p, _i32, _p, _p]),
    "vrax_sort": (_i32, [_i64, _p, _p, _p]),
    "vrax_sort_f64": (_i32, [_i64, _p, _p, _p]),
    "vrax_spearman": (_i32, [_i64, _p, _p, _p]),
    "vrax_spearman_f64": (_i32, [_i64, _p, _p, _p]),
    "vrax_convergence": (_i32, [_i64, _i64, _p, _p]),
    "vrax_convergence_f64": (_i32, [_i64, _i64, _p, _p]),
    "vrax_gen_init": (_i32, [_gen, _u64, _u32]),
    "vrax_gen_jump": (_i32, [_gen, _i64]),
    "vrax_philox4x32_10": (_i32, [_p, _p, _p]),
    "vrax_gen_spawn": (_i32, [_gen, _u64, _gen]),
    "vrax_gen_bits": (_i32, [_gen, _i64, _p]),
    "vrax_gen_uniform": (_i32, [_gen, _i64, _d, _d, _p]),
    "vrax_gen_uniform_f32": (_i32, [_gen, _i64, _f, _f, _p]),
    "vrax_gen_integers": (_i32, [_gen, _i64, _i64, _i64, _p]),
    "vrax_gen_normal": (_i32, [_gen, _i64, _d, _d, _p]),
    "vrax_gen_normal_f32": (_i32, [_gen, _i64, _f, _f, _p]),
    "vrax_gen_lognormal": (_i32, [_gen, _i64, _d, _d, _p]),
    "vrax_gen_exponential": (_i32, [_gen, _i64, _d, _p]),
    "vrax_gen_gamma": (_i32, [_gen, _i64, _d, _d, _p]),
    "vrax_gen_beta": (_i32, [_gen, _i64, _d, _d, _p]),
    "vrax_gen_chisquare": (_i32, [_gen, _i64, _d, _p]),
    "vrax_gen_student_t": (_i32, [_gen, _i64, _d, _p]),
    "vrax_gen_weibull": (_i32, [_gen, _i64, _d, _d, _p]),
    "vrax_gen_triangular": (_i32, [_gen, _i64, _d, _d, _d, _p]),
    "vrax_gen_pert": (_i32, [_gen, _i64, _d, _d, _d, _d, _p]),
    "vrax_gen_poisson": (_i32, [_gen, _i64, _d, _p]),
    "vrax_gen_binomial": (_i32, [_gen, _i64, _i64, _d, _p]),
    "vrax_gen_geometric": (_i32, [_gen, _i64, _d, _p]),
    "vrax_gen_bernoulli": (_i32, [_gen, _i64, _d, _p]),
    "vrax_gen_multivariate_normal": (_i32, [_gen, _i64, _i32, _p, _p, _p]),
    "vrax_gen_choice": (_i32, [_gen, _i64, _i64, _p, _p]),
    "vrax_gen_permutation": (_i32, [_gen, _i64, _p]),
    "vrax_gen_lhs": (_i32, [_gen, _i64, _i32, _p]),
    "vrax_nearest_correlation": (_i32, [_i32, _p, _p, _p]),
    "vrax_rank_correlate": (_i32, [_i64, _i32, _p, _i64, _p]),
    "vrax_sensitivity": (_i32, [_i64, _i32, _p, _i64, _p, _p]),
    "vrax_lhs_replicates": (_i32, [_i64, _i64, _p, _i32, _p, _d, _p]),
    "vrax_dist_uniform": (_i32, [_dist, _d, _d]),
    "vrax_dist_triangular": (_i32, [_dist, _d, _d, _d]),
    "vrax_dist_pert": (_i32, [_dist, _d, _d, _d, _d]),
    "vrax_dist_normal": (_i32, [_dist, _d, _d]),
    "vrax_dist_lognormal": (_i32, [_dist, _d, _d]),
    "vrax_dist_exponential": (_i32, [_dist, _d]),
    "vrax_dist_gamma": (_i32, [_dist, _d, _d]),
    "vrax_dist_beta": (_i32, [_dist, _d, _d, _d, _d]),
    "vrax_dist_weibull": (_i32, [_dist, _d, _d]),
    "vrax_dist_student_t": (_i32, [_dist, _d, _d, _d]),
    "vrax_dist_normal_from_percentiles": (_i32, [_dist, _d, _d]),
    "vrax_dist_lognormal_from_percentiles": (_i32, [_dist, _d, _d]),
    "vrax_dist_triangular_from_percentiles": (_i32, [_dist, _d, _d, _d]),
    "vrax_dist_pert_from_percentiles": (_i32, [_dist, _d, _d, _d, _d]),
    "vrax_dist_truncate": (_i32, [_dist, _d, _d]),
    "vrax_dist_pdf": (_i32, [_dist, _i64, _p, _p]),
    "vrax_dist_cdf": (_i32, [_dist, _i64, _p, _p]),
    "vrax_dist_sf": (_i32, [_dist, _i64, _p, _p]),
    "vrax_dist_ppf": (_i32, [_dist, _i64, _p, _p]),
    "vrax_dist_isf": (_i32, [_dist, _i64, _p, _p]),
    "vrax_dist_moments": (_i32, [_dist, _p, _p]),
    "vrax_dist_sample": (_i32, [_dist, _gen, _i64, _p]),
    "vrax_dist_poisson": (_i32, [_dist, _d]),
    "vrax_dist_binomial": (_i32, [_dist, _i64, _d]),
    "vrax_dist_geometric": (_i32, [_dist, _d]),
    "vrax_gen_uniform_array": (_i32, [_gen, _i64, _p, _p, _p]),
    "vrax_gen_normal_array": (_i32, [_gen, _i64, _p, _p, _p]),
    "vrax_gen_lognormal_array": (_i32, [_gen, _i64, _p, _p, _p]),
    "vrax_gen_exponential_array": (_i32, [_gen, _i64, _p, _p]),
    "vrax_gen_gamma_array": (_i32, [_gen, _i64, _p, _p, _p]),
    "vrax_gen_beta_array": (_i32, [_gen, _i64, _p, _p, _p]),
    "vrax_gen_chisquare_array": (_i32, [_gen, _i64, _p, _p]),
    "vrax_gen_student_t_array": (_i32, [_gen, _i64, _p, _p]),
    "vrax_gen_weibull_array": (_i32, [_gen, _i64, _p, _p, _p]),
    "vrax_gen_triangular_array": (_i32, [_gen, _i64, _p, _p, _p, _p]),
    "vrax_gen_pert_array": (_i32, [_gen, _i64, _p, _p, _p, _p, _p]),
    "vrax_gen_poisson_array": (_i32, [_gen, _i64, _p, _p]),
    "vrax_gen_binomial_array": (_i32, [_gen, _i64, _p, _p, _p]),
    "vrax_gen_geometric_array": (_i32, [_gen, _i64, _p, _p]),
    "vrax_gen_bernoulli_array": (_i32, [_gen, _i64, _p, _p]),
    "vrax_gen_integers_array": (_i32, [_gen, _i64, _p, _p, _p]),
}

# The sixteen exports: every argument by reference.  The export-list check
# of the tests reads this table and MODERN against exports.txt and the
# headers.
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


class Functions:
    """The library's functions by name; a function the loaded file lacks is
    None."""

    def __init__(self, handle: ctypes.CDLL) -> None:
        self.handle = handle
        prototypes: Dict[str, Tuple[Any, Any]] = {**MODERN, **_PROTOTYPES}
        for name, (result, arguments) in prototypes.items():
            function = getattr(handle, name, None)
            if function is not None:
                function.restype = result
                function.argtypes = arguments
            setattr(self, name, function)

    def __getattr__(self, name: str) -> Any:  # the names of the tables above
        raise AttributeError(f"the library has no function {name!r}")

    def quick(self, name: str) -> Callable[..., int]:
        """A second handle on ``name`` for calls of a few nanoseconds: it
        returns an int status, takes no argument types (it is called with
        ready-made ctypes objects only, which pass without conversions),
        and keeps the GIL for the call, which is shorter than releasing
        and taking it back.  A function the file lacks is a stand-in that
        raises ``NotImplementedError``."""
        if getattr(self, name) is None:
            return missing(name)
        handle = self.handle
        if not (sys.platform == "win32" and ctypes.sizeof(ctypes.c_void_p) == 4):
            # The stdcall DLL keeps its own loader; elsewhere the same file
            # through ctypes.PyDLL, whose calls hold the GIL.
            handle = ctypes.PyDLL(handle._name, handle=handle._handle)
        function = handle[name]
        function.restype = ctypes.c_int32
        return function


library: Optional[Functions] = None
_binders: List[Callable[[Functions], None]] = []


def _default_path() -> str:
    path = os.environ.get("VRAXDLL_LIBRARY")
    if path:
        return path
    here = os.path.dirname(os.path.abspath(__file__))
    name = "VRAXDLL.dll" if sys.platform == "win32" else "libvraxdll.so"
    if os.path.exists(os.path.join(here, name)):
        return os.path.join(here, name)
    return ctypes.util.find_library("vraxdll") or ctypes.util.find_library("VRAXDLL") or name


def load(path: Optional[str] = None) -> ctypes.CDLL:
    """Load the library from ``path`` (or from the default places) and make
    it the one that every function of the package calls.

    On 32-bit Windows the DLL is loaded with the stdcall loader
    (``ctypes.WinDLL``), elsewhere with ``ctypes.CDLL``.  Returns the
    ``ctypes`` handle.  Streams made before keep their state and go on
    with the new file.
    """
    global library
    path = path or _default_path()
    if sys.platform == "win32" and ctypes.sizeof(ctypes.c_void_p) == 4:
        handle = ctypes.WinDLL(path)
    else:
        handle = ctypes.CDLL(path)
    functions = Functions(handle)
    library = functions
    for bind in _binders:
        bind(functions)
    return handle


def on_load(bind: Callable[[Functions], None]) -> None:
    """Calls ``bind(functions)`` now and after every later :func:`load`."""
    _binders.append(bind)
    if library is None:
        load()
    else:
        bind(library)


def missing(name: str) -> Callable[..., NoReturn]:
    """A stand-in for a function the loaded library file does not have."""

    def call(*_: object) -> NoReturn:
        raise NotImplementedError(f"the loaded library has no {name}")

    return call


def _functions() -> Functions:
    """The loaded library's functions, loading it first if none is."""
    if library is None:
        load()
    assert library is not None
    return library


def error_text() -> str:
    """The calling thread's last error or warning report ('' if none)."""
    function = _functions().vrax_error_text
    size = int(function(None, 0))
    if not size:
        return ""
    buffer = ctypes.create_string_buffer(size + 1)
    function(buffer, size + 1)
    return buffer.value.decode("ascii", "replace")


def raise_status(status: int, function: str = "",
                 fault: Optional[Callable[[], Optional[str]]] = None) -> NoReturn:
    """Raises the exception of a failed call of the Python function
    ``function``: for a bad argument an :class:`ArgumentError` whose first
    line is ``fault()`` (what is wrong, in the words of the Python call) and
    whose report is the library's; otherwise ``MemoryError`` or
    ``RuntimeError`` with the report."""
    text = error_text()
    if status in (EARG, ECOUNT, ESTATE):
        headline = fault() if fault is not None else None
        if headline is None:
            first = text.strip().splitlines()[0].strip(" *") if text.strip() else ""
            headline = f"{function}: the library refused an argument" + (
                f" ({first})" if first else "")
        raise ArgumentError(headline, text)
    exception = _EXCEPTIONS.get(status, RuntimeError)
    if not text:
        text = ("the library could not obtain storage" if status == ENOMEM
                else f"the library returned status {status}")
    raise exception(f"{function}: {text.lstrip()}" if function else text)


def warn_text(stacklevel: int = 3) -> None:
    """After a successful call: its warning report, if any, as a
    :class:`LibraryWarning`."""
    if _functions().vrax_error_text(None, 0):
        warnings.warn(error_text(), LibraryWarning, stacklevel=stacklevel)
