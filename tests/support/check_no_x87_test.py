"""check_no_x87.py finds the x87 instructions whose results the precision
control can change, and passes the moves that GCC's i386 code keeps."""
import subprocess
import sys
import unittest

import check_no_x87 as check


def listing(*instructions, function="f(double)"):
    lines = ["00000000 <%s>:" % function]
    lines += ["  %x:\t%s" % (4 * i, text) for i, text in enumerate(instructions)]
    return "\n".join(lines) + "\n"


# case name, instructions, the faults' instructions
CASES = [
    ("a return value and a converted integer",
     ["movsd  %xmm0,0x8(%esp)", "fldl   0x8(%esp)", "ret", "fildll 0x10(%esp)", "fstpl  0x8(%esp)",
      "flds   0x4(%esp)", "fstps  (%eax)", "fabs", "fchs", "fldz", "fld1", "fstp   %st(0)", "fxch   %st(1)"], []),
    ("GCC's truncation to int64",
     ["fnstcw 0x1e(%esp)", "movzwl 0x1e(%esp),%eax", "or     $0xc,%ah", "mov    %ax,0x1c(%esp)",
      "fldl   0x8(%esp)", "fldcw  0x1c(%esp)", "fistpll 0x10(%esp)", "fldcw  0x1e(%esp)"], []),
    ("arithmetic", ["fildll (%esp)", "fadds  0x2c", "fmulp  %st,%st(1)", "fdivrl 0x8(%esp)",
                    "fsubl  0x10(%esp)", "fsqrt", "fiaddl (%esp)"],
     ["fadds 0x2c", "fmulp %st,%st(1)", "fdivrl 0x8(%esp)", "fsubl 0x10(%esp)", "fsqrt", "fiaddl (%esp)"]),
    ("80-bit loads and stores", ["fldt   0x10(%esp)", "fstpt  (%eax)"], ["fldt 0x10(%esp)", "fstpt (%eax)"]),
    ("transcendental and remainder", ["fsin", "fyl2x", "f2xm1", "fprem1", "frndint"],
     ["fsin", "fyl2x", "f2xm1", "fprem1", "frndint"]),
    ("a control word set on its own", ["fldcw  0x1c(%esp)", "fldl   0x8(%esp)", "fstpl  (%eax)"],
     ["fldcw 0x1c(%esp)"]),
    ("other instructions", ["movsd  0x8(%esp),%xmm0", "addsd  %xmm1,%xmm0", "cvtsi2sd %eax,%xmm1",
                            "call   1c <f(double)+0x1c>"], []),
]


class Listings(unittest.TestCase):
    def test_cases(self):
        for name, instructions, expected in CASES:
            with self.subTest(name):
                self.assertEqual([f[2] for f in check.faults(listing(*instructions))], expected)

    def test_fault_names_function_and_address(self):
        self.assertEqual(check.faults(listing("nop", "fadd   %st(1),%st", function="g()")),
                         [("g()", "4", "fadd %st(1),%st")])

    def test_fixture_fails(self):
        run = subprocess.run([sys.executable, "check_no_x87.py", "--listing", "data/listing_with_x87_add.txt"],
                             capture_output=True, text=True)
        self.assertEqual(run.returncode, 1)
        self.assertIn("vrax::math::UInt128::to_double() const at 18: x87 instruction fadds 0x2c", run.stdout)


if __name__ == "__main__":
    unittest.main()
