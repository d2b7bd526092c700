"""A table of hostile calls, run one after another in one interpreter: each
must raise its exception (or return), and the interpreter must survive them
all and go on to its last line."""

import json
import subprocess
import sys
import unittest

# name, statement, the exception it raises (None: it returns)
HOSTILE = [
    # The calls that ended or killed the interpreter with the old binding.
    ("proportions 0 and 1", "vraxdll.quantiles([1, 2, 3, 4], [0, 0.5, 1])", "ValueError"),
    ("legacy: proportions 0 and 1", "legacy.quantiles([1, 2, 3, 4], [0, 0.5, 1])", "ValueError"),
    ("10^5 values", "vraxdll.statistics(np.arange(100_000.0))", None),
    ("legacy: 32768 values", "legacy.statistics(np.arange(32768.0))", "ValueError"),
    ("two threads on legacy", "both(lambda: [legacy.normal() for _ in range(3000)])", None),
    ("two threads on one stream", "both(lambda: [s.normal(size=999) for _ in range(30)])", None),
    ("legacy: zero lognormal sd", "legacy.lognormal(5, 0)", "ValueError"),
    ("legacy: certain yes/no", "legacy.yes_no(1)", "ValueError"),
    ("legacy: reversed histogram", "legacy.histogram([1, 2], low=5, high=1, classes=4)",
     "ValueError"),
    ("legacy: NaN in a histogram", "legacy.histogram([1, nan], 0, 5, 4)", "ValueError"),
    ("legacy: geometric NaN", "legacy.geometric(nan)", "ValueError"),
    ("legacy: beta p < 0", "legacy.beta(-1, 1)", "ValueError"),
    ("legacy: correlated sd1 = 0", "legacy.correlated_normals(0, 0, 0, 1, 0.5)", "ValueError"),
    ("legacy: left_out too large", "legacy.convergence([1, 2, 3], 3)", "ValueError"),
    # Streams and draws.
    ("zero lognormal sd", "s.lognormal(mean=5, sd=0, size=10)", "ValueError"),
    ("positional lognormal", "s.lognormal(3.8, 0.2)", "TypeError"),
    ("reversed triangular", "s.triangular(90, 55, 40, size=3)", "ValueError"),
    ("triangular mode outside", "s.triangular(0, 2, 1)", "ValueError"),
    ("certain yes/no", "s.yes_no(1)", "ValueError"),
    ("geometric p > 1", "s.geometric(2.5, size=3)", "ValueError"),
    ("beta q < 0", "s.beta(2, -1, size=(2, 2))", "ValueError"),
    ("correlated sd1 = 0", "s.correlated_normals(0, 0, 0, 1, 0.5, size=3)", "ValueError"),
    ("NaN mean", "s.normal(nan, 1)", "ValueError"),
    ("infinite sd", "s.normal(0, inf, size=3)", None),
    ("huge limits", "s.uniform(-3e38, 3e38, size=3)", None),
    ("array parameter", "s.uniform(np.zeros(2))", "TypeError"),
    ("string parameter", "s.normal('0')", "TypeError"),
    ("int beyond float", "s.triangular(0, 1, 10**400)", "ValueError"),
    ("size 2^31", "s.uniform(size=2**31)", "ValueError"),
    ("size 2^64", "s.uniform(size=2**64)", "ValueError"),
    ("size 2^63 by shape", "s.normal(size=(2**32, 2**31))", "ValueError"),
    ("negative size", "s.uniform(size=-5)", "ValueError"),
    ("text size", "s.uniform(size='x')", "TypeError"),
    ("jump 2^62", "s.jumped(2**62)", None),
    ("jump -10^30", "s.jumped(-10**30)", None),
    ("seed 0", "vraxdll.Stream(0)", "ValueError"),
    ("seed 2^31 - 1", "vraxdll.Stream(2**31 - 1)", "ValueError"),
    ("seed 2^64", "vraxdll.Stream(2**64)", "ValueError"),
    ("float seed", "vraxdll.Stream(1.5)", "TypeError"),
    ("negative key", "vraxdll.Stream.from_key(-1)", "ValueError"),
    ("unpickled zero state", "vraxdll.stream._restore(0, None)", "ValueError"),
    ("spawn past the period", "s.spawn(3, 2**30)", "ValueError"),
    ("spawn a huge count", "s.spawn(2**70, 1)", "ValueError"),
    ("draw past a block", "s.spawn(1, 10)[0].normal(size=6)", "ValueError"),
    ("jump past a block", "s.spawn(1, 10)[0].jumped(11)", "ValueError"),
    # Reductions.
    ("empty statistics", "vraxdll.statistics([])", "ValueError"),
    ("no variables", "vraxdll.statistics(np.zeros((5, 0)))", "ValueError"),
    ("three dimensions", "vraxdll.statistics(np.zeros((2, 2, 2)))", "ValueError"),
    ("complex data", "vraxdll.statistics(np.ones(3, complex))", "TypeError"),
    ("object data", "vraxdll.quantiles([1, None, 3], [0.5])", "TypeError"),
    ("text data", "vraxdll.sort(['a', 'b'])", "TypeError"),
    ("confidence 100", "vraxdll.statistics([1.0, 2.0, 3.0], confidence=100)", "ValueError"),
    ("confidence 95, in percent", "vraxdll.statistics([1.0, 2.0, 3.0], confidence=95)", "ValueError"),
    ("confidence 0", "vraxdll.statistics([1.0, 2.0, 3.0], confidence=0)", "ValueError"),
    ("confidence NaN", "vraxdll.statistics([1.0, 2.0, 3.0], confidence=nan)", "ValueError"),
    ("constant data", "vraxdll.statistics(np.ones(10))", "LibraryWarning"),
    ("reversed histogram", "vraxdll.histogram([1, 2], 5, 1, 4)", "ValueError"),
    ("NaN histogram limit", "vraxdll.histogram([1, 2], nan, 1, 4)", "ValueError"),
    ("infinite histogram limits", "vraxdll.histogram([1, 2], -inf, inf, 10)", "ValueError"),
    ("huge histogram limits", "vraxdll.histogram([1, 2], -1.7e308, 1.7e308, 5)", None),
    ("float32 limit beyond float", "vraxdll.histogram(np.ones(2, np.float32), 0, 1e39, 4)",
     "ValueError"),
    ("two classes", "vraxdll.histogram([1, 2], 0, 1, 2)", "ValueError"),
    ("negative classes", "vraxdll.histogram([1, 2], 0, 1, -3)", "ValueError"),
    ("2^40 classes", "vraxdll.histogram([1, 2], 0, 1, 2**40)", "ValueError"),
    ("no proportions", "vraxdll.quantiles([1, 2], [])", "ValueError"),
    ("NaN proportion", "vraxdll.quantiles([1, 2], [nan])", "ValueError"),
    ("complex proportion", "vraxdll.quantiles([1, 2], [0.5j])", "TypeError"),
    ("empty sort", "vraxdll.sort([])", "ValueError"),
    ("unpaired samples", "vraxdll.spearman([1, 2, 3], [1, 2])", "ValueError"),
    ("one pair", "vraxdll.spearman([1.0], [2.0])", None),
    ("negative left_out", "vraxdll.convergence([1, 2, 3], -1)", "ValueError"),
    ("left_out of all", "vraxdll.convergence([1, 2, 3], 3)", "ValueError"),
    ("left_out 2^70", "vraxdll.convergence([1, 2, 3], 2**70)", "ValueError"),
    # Storage that cannot be obtained, under a limit on the address space.
    ("storage of a fill", "limited(lambda: s.uniform(size=2**31 - 1))", "MemoryError"),
    ("storage of a reduction", "limited(lambda: vraxdll.spearman(big, big))", "MemoryError"),
]

PROGRAM = """
import json, resource, sys, threading, warnings
import numpy as np
import vraxdll
from vraxdll import legacy
nan, inf = float("nan"), float("inf")
warnings.simplefilter("error", vraxdll.LibraryWarning)
s = vraxdll.Stream(12345)
big = np.random.default_rng(1).normal(size=40_000_000).astype(np.float32)

def both(work):
    threads = [threading.Thread(target=work) for _ in range(2)]
    for thread in threads: thread.start()
    for thread in threads: thread.join()

def limited(call):
    # Room for about 64 MB more than in use now.
    with open("/proc/self/statm") as statm:
        size = int(statm.read().split()[0]) * resource.getpagesize()
    old = resource.getrlimit(resource.RLIMIT_AS)
    resource.setrlimit(resource.RLIMIT_AS, (size + 64 * 2**20, old[1]))
    try:
        return call()
    finally:
        resource.setrlimit(resource.RLIMIT_AS, old)

outcomes = []
for name, statement, _ in json.loads(sys.stdin.read()):
    try:
        exec(statement)
        outcomes.append(None)
    except Exception as error:
        outcomes.append("ValueError" if isinstance(error, vraxdll.ArgumentError)
                        else type(error).__name__)
print(json.dumps(outcomes))
print("survived")
"""


class HostileCalls(unittest.TestCase):
    def test_the_interpreter_survives_every_call(self):
        done = subprocess.run([sys.executable, "-c", PROGRAM], input=json.dumps(HOSTILE),
                              capture_output=True, text=True, timeout=300)
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
        lines = done.stdout.splitlines()
        self.assertEqual(lines[-1], "survived", done.stdout + done.stderr)
        outcomes = json.loads(lines[-2])
        for (name, statement, expected), got in zip(HOSTILE, outcomes):
            with self.subTest(name, statement=statement):
                self.assertEqual(got, expected)


if __name__ == "__main__":
    unittest.main()
