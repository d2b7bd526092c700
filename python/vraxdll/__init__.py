"""Random sampling and summary statistics for Monte-Carlo studies, on numpy.

A binding of the VRAXDLL library (``libvraxdll.so``, installed with the
package) through ctypes:

- :class:`Stream`: seeded streams (seeded from the system's entropy when no
  seed is given, :attr:`Stream.seed` telling which) of the library's generator, with array
  draws of any size (uniform, triangular, normal, lognormal, beta,
  geometric, yes/no and correlated normal pairs), jumps, and substreams
  that do not overlap (:meth:`Stream.spawn`);
- :class:`Generator`: the keyed generator (Philox4x32-10) with numpy's
  distributions in double precision, any value by its position, fills split
  over threads with the same bits, and spawned children;
- the reductions of a sample of any length, in double precision:
  :func:`statistics`, :func:`quantiles`, :func:`histogram`, :func:`sort`,
  :func:`spearman` and :func:`convergence`, with the named results
  :class:`StatisticsResult` and :class:`HistogramResult`;
- :mod:`vraxdll.risk`: distributions of uncertain inputs, their joint
  sampling (Monte Carlo or Latin hypercube, rank correlation), the nearest
  correlation matrix, sensitivity measures and Latin hypercube replicates;
- :mod:`vraxdll.legacy`: the sixteen exports as a DLL host sees them.

::

    import vraxdll
    s = vraxdll.Stream(12345)
    days = s.triangular(low=40, mode=55, high=90, size=100_000)
    r = vraxdll.statistics(days)
    print(r.mean, r.sd, vraxdll.quantiles(days, [0.1, 0.5, 0.9]))

Bad arguments raise :class:`ArgumentError`, a ``ValueError`` whose first line
names the function, the argument and what is wrong, followed by the
library's report where the library made the check (``TypeError`` for a
wrong type); storage that cannot be obtained raises ``MemoryError``;
the library's warnings are :class:`LibraryWarning`.  Nothing ends the
interpreter.  The library runs without the GIL, so threads with streams of
their own draw and reduce at once.
"""

from __future__ import annotations

import warnings as _warnings
from typing import Any, List

from . import _library, legacy, risk
from ._library import ArgumentError, LibraryWarning
from .generator import Generator
from .reductions import convergence, histogram, quantiles, sort, spearman, statistics
from .results import HistogramResult, StatisticsResult
from .stream import PERIOD, Stream

__version__ = "1.1.0"

__all__ = [
    "Stream", "Generator", "PERIOD", "ArgumentError", "LibraryWarning", "StatisticsResult",
    "HistogramResult",
    "statistics", "quantiles", "histogram", "sort", "spearman", "convergence",
    "legacy", "risk", "library_version",
]


def library_version() -> str:
    """The version of the loaded library (``vrax_version``), e.g. "1.1.0"."""
    return str(_library._functions().vrax_version().decode("ascii"))


# The top-level functions of releases before 1.1.0 that are now in
# vraxdll.legacy (the reductions' names now belong to the new reductions).
_DEPRECATED = ("set_seed", "get_seed", "uniform", "triangular", "normal", "lognormal", "beta",
               "geometric", "yes_no", "correlated_normals", "load", "MAX_COUNT", "STATISTICS")


def __getattr__(name: str) -> Any:
    if name in _DEPRECATED:
        _warnings.warn(f"vraxdll.{name} is deprecated; use vraxdll.legacy.{name}, or "
                       "vraxdll.Stream for streams of your own", DeprecationWarning, stacklevel=2)
        return getattr(legacy, name)
    raise AttributeError(f"module 'vraxdll' has no attribute {name!r}")


def __dir__() -> List[str]:
    # The deprecated names are left out, so that help(vraxdll) and tools that
    # list the module's names reach none of them (and raise no warning).
    return sorted(globals())
