"""The parallel study gives one report, bit for bit, on a LocalCluster of two
worker processes, on one, and in one process without dask, and for any number
of blocks apart from the line that names them."""

import os
import subprocess
import sys
import unittest

STUDY = os.path.join(os.path.dirname(os.path.abspath(__file__)), "study.py")
ARGUMENTS = ["--seed", "424242", "--iterations", "30000", "--blocks", "12"]


def report(*where):
    arguments = list(ARGUMENTS)
    if "--blocks" in where:
        arguments = arguments[:-2]
    done = subprocess.run([sys.executable, STUDY, *arguments, *where], capture_output=True,
                          text=True, timeout=240, stdin=subprocess.DEVNULL)
    if done.returncode != 0:
        raise AssertionError(f"study.py {' '.join(where)} failed:\n{done.stderr}")
    return done.stdout


class ParallelStudy(unittest.TestCase):
    def test_the_report_does_not_depend_on_the_workers(self):
        serial = report("--serial")
        self.assertIn("30000 iterations in 12 blocks", serial)
        self.assertIn("Convergence", serial)
        self.assertEqual(report("--workers", "2"), serial)
        self.assertEqual(report("--workers", "1"), serial)

    def test_the_report_does_not_depend_on_the_blocks(self):
        def without_blocks(text):
            return [line for line in text.splitlines() if "blocks of up to" not in line]

        twelve = report("--serial")
        for blocks in ("1", "7"):
            other = report("--serial", "--blocks", blocks)
            self.assertIn(f"in {blocks} blocks", other)
            self.assertEqual(without_blocks(other), without_blocks(twelve))


if __name__ == "__main__":
    unittest.main()
