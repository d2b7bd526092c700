"""Builds libvraxdll.so from the repository with CMake (the library target
only, tests and examples off) and puts it into the package.

    /usr/bin/python3 -m venv --system-site-packages build/python-venv
    build/python-venv/bin/pip install --no-build-isolation --no-index ./python

VRAXDLL_BUILD_DIR chooses the CMake build folder (default build/python-lib
at the top of the repository), VRAX_JOBS the number of compile jobs (default
the number of processors, at most 8).
"""
import os
import shutil
import subprocess

from setuptools import setup
from setuptools.command.build_py import build_py
from setuptools.dist import Distribution

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
LIBRARY = "libvraxdll.so"


def run_quietly(command):
    """Runs `command`; its output is shown only if it fails."""
    done = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    if done.returncode != 0:
        print(done.stdout)
        raise SystemExit(f"failed ({done.returncode}): {' '.join(command)}")


def build_library():
    if not os.path.exists(os.path.join(ROOT, "CMakeLists.txt")):
        raise SystemExit(f"the library's sources are not at {ROOT}: build from the repository")
    build = os.environ.get("VRAXDLL_BUILD_DIR") or os.path.join(ROOT, "build", "python-lib")
    jobs = os.environ.get("VRAX_JOBS") or str(min(8, os.cpu_count() or 2))
    run_quietly(["cmake", "-S", ROOT, "-B", build, "-DCMAKE_BUILD_TYPE=Release",
                 "-DVRAX_BUILD_TESTS=OFF", "-DVRAX_BUILD_EXAMPLES=OFF", "-DVRAX_BUILD_BENCH=OFF"])
    run_quietly(["cmake", "--build", build, "--target", "vraxdll", "-j", jobs])
    return os.path.realpath(os.path.join(build, "lib", LIBRARY))


class BuildWithLibrary(build_py):
    """The pure-Python files, and the library beside them."""

    def run(self):
        super().run()
        target = os.path.join(self.build_lib, "vraxdll", LIBRARY)
        shutil.copyfile(build_library(), target)


class PlatformDistribution(Distribution):
    """A wheel for this platform only: it holds a shared library."""

    def has_ext_modules(self):
        return True


# setuptools' own build folder goes under the repository's build/ too, out of
# the source tree.
setup(cmdclass={"build_py": BuildWithLibrary}, distclass=PlatformDistribution,
      options={"build": {"build_base": os.path.join(ROOT, "build", "python-setuptools")}})
