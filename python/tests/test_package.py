"""The installed package: it imports from any folder with the library it
carries, and the Python examples of the README and the reference print
their committed output."""

import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))


def run_python(code, cwd=None):
    """Runs `code` in a fresh interpreter of the one running the tests."""
    return subprocess.run([sys.executable, "-c", code], capture_output=True, text=True,
                          timeout=120, stdin=subprocess.DEVNULL, cwd=cwd)


class Installed(unittest.TestCase):
    def test_imports_from_any_folder_with_its_own_library(self):
        if os.environ.get("VRAXDLL_LIBRARY"):
            self.skipTest("VRAXDLL_LIBRARY names the library file")
        with tempfile.TemporaryDirectory() as folder:
            done = run_python("import os, vraxdll\n"
                              "print(os.path.dirname(vraxdll.__file__))\n"
                              "print(vraxdll._library.library.handle._name)\n"
                              "print(vraxdll.library_version(), vraxdll.__version__)", cwd=folder)
        self.assertEqual(done.returncode, 0, done.stderr)
        package, library, versions = done.stdout.splitlines()
        self.assertEqual(library, os.path.join(package, "libvraxdll.so"))
        self.assertEqual(versions, "1.1.0 1.1.0")
        self.assertTrue(os.path.exists(os.path.join(package, "py.typed")))


class DocumentedExamples(unittest.TestCase):
    # The Python examples of the README and the reference print their
    # committed output; the README's prints what its C twin prints (where
    # the files come from: docs/testing.md).
    CASES = [("readme_example.py", "readme_example.expected"),
             ("python_example.py", "python_example.expected"),
             ("risk_example.py", "risk_example.expected")]

    def test_examples_print_their_expected_output(self):
        examples = os.path.join(ROOT, "docs", "examples")
        for script, expected in self.CASES:
            with self.subTest(script):
                with open(os.path.join(examples, script)) as source:
                    done = run_python(source.read())
                self.assertEqual(done.returncode, 0, done.stderr)
                self.assertEqual(done.stderr, "")
                with open(os.path.join(examples, expected)) as text:
                    self.assertEqual(done.stdout, text.read())


if __name__ == "__main__":
    unittest.main()
