"""The package and the Python examples of the README, the package's README
and the reference pass ``mypy --strict``: a sampler with a size is an
array, without one a float, and the results have typed fields."""

import os
import re
import subprocess
import sys
import tempfile
import unittest

import vraxdll

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
DOCUMENTS = ["README.md", os.path.join("python", "README.md"), os.path.join("docs", "reference.md")]
BLOCK = re.compile(r"^```python\n(.*?)^```", re.S | re.M)


def mypy(*arguments):
    return subprocess.run([sys.executable, "-m", "mypy", "--strict", "--no-incremental",
                           "--cache-dir", os.devnull, *arguments], capture_output=True,
                          text=True, timeout=600, stdin=subprocess.DEVNULL)


class StrictTypes(unittest.TestCase):
    def test_the_package_and_the_documented_examples(self):
        with tempfile.TemporaryDirectory() as folder:
            files = []
            for document in DOCUMENTS:
                with open(os.path.join(ROOT, document)) as text:
                    blocks = BLOCK.findall(text.read())
                self.assertTrue(blocks, f"{document} shows no Python example")
                for i, block in enumerate(blocks):
                    name = re.sub(r"\W", "_", document) + f"_{i}.py"
                    files.append(os.path.join(folder, name))
                    with open(files[-1], "w") as example:
                        example.write(block)
            for arguments in (["-p", "vraxdll"], files):
                with self.subTest(arguments[0] if arguments[0] == "-p" else "examples"):
                    done = mypy(*arguments)
                    self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
        self.assertTrue(os.path.exists(os.path.join(os.path.dirname(vraxdll.__file__),
                                                    "py.typed")))


if __name__ == "__main__":
    unittest.main()
