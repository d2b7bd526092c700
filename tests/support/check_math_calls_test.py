"""The source checks of check_math_calls.py find the faults they exist for,
and pass the ways the library writes its calls."""
import pathlib
import tempfile
import unittest

import check_math_calls as check

# case name, source text, the names of the C library calls it holds
DIRECT = [
    ("std::log", "double f(double x) { return std::log(x); }", ["log"]),
    ("global exp", "double f(double x) { return ::exp(x) + 1.0; }", ["exp"]),
    ("unqualified pow and a float variant", "y = pow(x, 2.0) + logf(z);", ["pow", "logf"]),
    ("builtin and spaces", "y = __builtin_sin (x) * std :: cos (x);", ["__builtin_sin", "cos"]),
    ("log1p and expm1", "y = std::log1p(-x) - std::expm1(x);", ["log1p", "expm1"]),
    ("the library's own", "y = math::log(x) + vrax::math::exp(x) + math::log1p(-x);", []),
    ("other names", "y = quick_log(x) + log_front(a, b, x) + s.exp(x) + p->pow(2) + std::sqrt(x);", []),
    ("comments and strings", '// std::log(x)\n/* exp(y) */ puts("pow(x, y)"); c = \'(\';', []),
    ("reentrant lgamma", "y = lgamma_r(x, &s) + ::lgammaf_r(f, &s) + std::lgamma(x);", ["lgamma_r", "lgammaf_r", "lgamma"]),
    ("complex functions", "z = cexp(w) * cpow(a, b) + clog(z) + csin(z) + std::exp(c);",
     ["cexp", "cpow", "clog", "csin", "exp"]),
    ("taken as a function", "std::transform(a, b, c, std::exp); double (*f)(double) = &std::log;\n"
     "auto g = &::pow; using std::sin; h = static_cast<float (*)(float)>(std::expf);",
     ["exp", "log", "pow", "sin", "expf"]),
    ("variables of those names", "int exp; std::frexp(x, &exp); y = std::ldexp(m, exp); double log = 0.0;", []),
    ("exact functions and the FP environment",
     "fegetenv(&e); fesetenv(&e); _mm_setcsr(_mm_getcsr() | 0x8040); fesetround(FE_TONEAREST);\n"
     "y = std::sqrt(std::fabs(x)) + std::floor(x) + std::trunc(x) + __builtin_fma(a, b, c);", []),
]

# The same inside src/math: unqualified calls there are vrax::math's own.
INSIDE_MATH = [
    ("the library's own", "double log(double x) { return log_kernel(x) + exp(y) + detail::pow(x, y); }", []),
    ("the C library's spellings",
     "y = std::log(x) + ::exp(x) + __builtin_pow(x, y) + logf(z) + lgamma_r(x, &s) + cexp(w);",
     ["log", "exp", "__builtin_pow", "logf", "lgamma_r", "cexp"]),
    ("taken as a function", "auto f = &std::exp; g(std::sin);", ["exp", "sin"]),
]


class DirectCalls(unittest.TestCase):
    def test_cases(self):
        for name, text, expected in DIRECT:
            with self.subTest(name):
                self.assertEqual([n for _, n in check.direct_calls(text)], expected)

    def test_inside_math(self):
        for name, text, expected in INSIDE_MATH:
            with self.subTest(name):
                self.assertEqual([n for _, n in check.direct_calls(text, inside_math=True)], expected)

    def test_line_numbers(self):
        self.assertEqual(check.direct_calls("a\n// exp(x)\ny = exp(x);\n"), [(3, "exp")])


class SourceTree(unittest.TestCase):
    """Both checks read the tree they are given: all of src/ for the direct
    check, src/math included, and a tree without sources fails."""

    def tree(self, files):
        d = tempfile.TemporaryDirectory()
        self.addCleanup(d.cleanup)
        root = pathlib.Path(d.name)
        for path, text in files.items():
            (root / path).parent.mkdir(parents=True, exist_ok=True)
            (root / path).write_text(text)
        return root

    def test_src_math_is_checked(self):
        root = self.tree({"src/math/log.cpp": "namespace vrax::math {\ndouble log(double x) { return std::log(x); }\n}\n",
                          "src/math/exp.h": "namespace vrax::math { inline double twice(double x) { return exp(x); } }",
                          "src/random/f.cpp": "double f(double u) { return math::log(u); }"})
        self.assertEqual(check.check_direct(root), ["src/math/log.cpp:2: log from the C library; call vrax::math"])

    def test_no_sources_fails(self):
        for name, files in (("missing root", None), ("empty src", {"src/README": ""}),
                            ("only other files", {"src/math/notes.md": "std::log(x)"})):
            with self.subTest(name):
                root = self.tree(files) if files is not None else pathlib.Path("/nonexistent/root")
                for problems in (check.check_direct(root), check.check_sites(root, "")):
                    self.assertEqual(len(problems), 1)
                    self.assertIn("no C++ sources", problems[0])


class CallSites(unittest.TestCase):
    SOURCE = "double f(double u) {\n  return math::log(u / (1.0 -\n    u)) + math::exp( 2.0 * u );\n}\n"

    def check(self, doc):
        with tempfile.TemporaryDirectory() as d:
            root = pathlib.Path(d)
            (root / "src" / "random").mkdir(parents=True)
            (root / "src" / "math").mkdir()
            (root / "src" / "random" / "f.cpp").write_text(self.SOURCE)
            (root / "src" / "math" / "log.cpp").write_text("double g() { return math::log(2.0); }")
            return check.check_sites(root, doc)

    def test_listed_calls_pass(self):
        doc = "| `src/random/f.cpp` | `math::log(u / (1.0 - u))`<br>`math::exp(2.0 * u)` | u a float |\n"
        self.assertEqual(self.check(doc), [])

    def test_missing_call(self):
        problems = self.check("| `src/random/f.cpp` | `math::log(u / (1.0 - u))` | u |\n")
        self.assertEqual(len(problems), 1)
        self.assertIn("src/random/f.cpp:3: math::exp(2.0 * u) is not in the list", problems[0])

    def test_lane_calls(self):
        text = "y = lanes::log<N>(u1 / (1.0 - u1)) + vrax::math::lanes::exp< 4 >(v) + lanes::held(x);"
        self.assertEqual([c for _, c in check.math_calls(text)],
                         ["lanes::log(u1 / (1.0 - u1))", "lanes::exp(v)"])

    def test_exact_operations_are_not_sites(self):
        text = "d = math::two_sum(a.hi, -b.hi); p = math::product(c, 4); y = math::log(x);"
        self.assertEqual([c for _, c in check.math_calls(text)], ["math::log(x)"])

    def test_stale_call(self):
        doc = ("| `src/random/f.cpp` | `math::log(u / (1.0 - u))`<br>`math::exp(2.0 * u)`"
               "<br>`math::pow(u, 3.0)` | u |\n")
        problems = self.check(doc)
        self.assertEqual(len(problems), 1)
        self.assertIn("math::pow(u, 3.0) in src/random/f.cpp, which is not there", problems[0])


if __name__ == "__main__":
    unittest.main()
