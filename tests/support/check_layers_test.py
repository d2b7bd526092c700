"""The layering check of check_layers.py finds the includes against the
table, on a fixture tree with a planted include and on cases of every kind,
and passes the includes the table allows."""
import contextlib
import io
import pathlib
import unittest

import check_layers as check

HERE = pathlib.Path(__file__).resolve().parent
ROOT = HERE.parent.parent

TABLE = """# Layers

| layer | holds | may include |
| --- | --- | --- |
| `core` | values | `core` |
| `math` | functions | `core`, `math` |
| `special` | special functions | `core`, `math`, `special` |
| `random` | samplers | `core`, `math`, `random` |
| `modern` | the interface | `core`, `random`, `modern`, `include/vrax.h` |
| `include/` | headers | nothing |

Text after the table.
"""
PUBLIC_HEADERS = {"vrax.h", "vraxdll.h"}

# case name, layer of the file, included name, the problem expected (a part of it), or None
CASES = [
    ("a layer below", "special", "math/log.h", None),
    ("its own layer", "random", "random/uniform.h", None),
    ("its public header", "modern", "vrax.h", None),
    ("a layer above", "math", "special/gamma.h", "math may include core, math; not special"),
    ("a layer beside", "random", "special/gamma.h", "random may include core, math, random; not special"),
    ("a layer two above", "core", "modern/fill.h", "core may include core; not modern"),
    ("the other public header", "modern", "vraxdll.h", "not include/vraxdll.h"),
    ("a public header in a public header", "include/", "vrax.h", "include/ may include nothing; not include/vrax.h"),
    ("a folder of no layer", "random", "gtest/gtest.h", "names no layer of the table nor a public header"),
    ("a name of no folder", "random", "uniform.h", "names no layer of the table nor a public header"),
    ("a file in a folder of no layer", "tools", "core/real.h", "the folder tools is not a layer of the table"),
]


class Includes(unittest.TestCase):
    def test_cases(self):
        rules = check.read_table(TABLE)
        for name, layer, included, expected in CASES:
            with self.subTest(name):
                text = "// a file\n#include <cmath>\n\n  #  include \"%s\"  // comment\n" % included
                found = check.violations(rules, layer, "src/f.h", text, PUBLIC_HEADERS)
                if expected is None:
                    self.assertEqual(found, [])
                else:
                    self.assertEqual(len(found), 1, found)
                    self.assertTrue(found[0].startswith("src/f.h:4: "), found[0])
                    self.assertIn(expected, found[0])


class Table(unittest.TestCase):
    def test_rows(self):
        rules = check.read_table(TABLE)
        self.assertEqual(rules["modern"], {"core", "random", "modern", "include/vrax.h"})
        self.assertEqual(rules["include/"], set())
        self.assertEqual(len(rules), 6)

    def test_no_table(self):
        with self.assertRaises(ValueError):
            check.read_table("# Layers\n\n| a | b |\n| --- | --- |\n| `x` | `y` |\n")

    def test_a_cycle_is_found(self):
        rules = check.read_table(TABLE.replace("| `core`, `math`, `special` |", "| `core`, `math`, `special`, `random` |")
                                 .replace("| `core`, `math`, `random` |", "| `core`, `math`, `random`, `special` |"))
        self.assertEqual(check.cycle(rules), ["random", "special", "random"])
        self.assertIsNone(check.cycle(check.read_table(TABLE)))


class PlantedInclude(unittest.TestCase):
    def test_the_check_fails_on_the_fixture_tree(self):
        # The real table, a fixture tree with one include against it.
        out = io.StringIO()
        with contextlib.redirect_stdout(out):
            status = check.main(["--root", str(HERE / "data" / "layers"), "--doc", str(ROOT / "docs" / "architecture.md")])
        self.assertEqual(status, 1)
        lines = out.getvalue().splitlines()
        self.assertEqual(len(lines), 1, lines)
        self.assertRegex(lines[0], r'^src/special/planted\.h:7: #include "stats/spearman\.h": special may include .*; not stats$')


if __name__ == "__main__":
    unittest.main()
