#!/usr/bin/env python3
"""The 32-bit DLL's own code computes in SSE2 only: no instruction of its
objects (the library's, not the statically linked C and C++ run-times')
lets the x87 precision control or the x87 unit's 64-bit significand change
a result.

The i386 calling convention returns float and double in the x87 register
st(0), and GCC, which has no SSE2 instruction for them in 32-bit mode,
converts 64-bit integers with fild and truncates doubles to 64-bit integers
with fistp (setting the rounding control to truncation around it).  Those
instructions only move values: a load of a float, double or integer of at
most 64 bits into the 80-bit register is exact, a store rounds once to its
format under the rounding control, whatever the precision control, and
fabs, fchs and the constants 0 and 1 are exact.  They are allowed; every
other x87 instruction (fadd, fmul, fdiv, fsqrt, fprem, the transcendental
ones, 80-bit loads and stores, ...) is a fault, and so is a write of the
control word other than GCC's truncation sequence (fnstcw, fldcw of the
modified word, fistp, fldcw of the saved word).

Usage: check_no_x87.py --objdump TOOL OBJECT_DIR
       check_no_x87.py --listing FILE     (objdump -d output, for the tests)
"""
import argparse
import pathlib
import re
import subprocess
import sys

# The x87 instructions that only move a value whose result the precision
# control cannot change (AT&T mnemonics, with GCC's size suffixes).
MOVES = set(("fld flds fldl fst fsts fstl fstp fstps fstpl fxch "
             "fild filds fildl fildll fist fists fistl fistp fistps fistpl fistpll "
             "fisttp fisttps fisttpl fisttpll fabs fchs fldz fld1 fnstcw fstcw fldcw").split())
# Every x87 mnemonic begins with f; no other instruction GCC emits for i686
# does (fxsave and fxrstor save the x87 state and are x87 instructions too).
_LINE = re.compile(r"^\s*([0-9a-f]+):\s+([a-z][a-z0-9]*)\b\s*(.*)$")
_FUNCTION = re.compile(r"^[0-9a-f]+ <(.*)>:$")
_ST = re.compile(r"%st(\(\d\))?$")


def faults(listing):
    """(function, address, instruction) of every x87 instruction of an
    objdump -d listing that is not an allowed move, in order."""
    x87 = []  # (function, address, mnemonic, operands)
    function = "?"
    for line in listing.splitlines():
        m = _FUNCTION.match(line)
        if m:
            function = m.group(1)
            continue
        m = _LINE.match(line)
        if m and m.group(2).startswith("f"):
            x87.append((function, m.group(1), m.group(2), m.group(3).split("#")[0].strip()))
    found = []
    for i, (function, address, mnemonic, operands) in enumerate(x87):
        # fld and fstp of a register (fld %st(1), fstp %st(0)) copy or pop;
        # without a size suffix and with a memory operand the mnemonic would
        # be an 80-bit access (fldt, fstpt), which is not in MOVES.
        allowed = mnemonic in MOVES and (mnemonic not in ("fld", "fst", "fstp") or _ST.match(operands))
        if mnemonic == "fldcw":
            # The truncation sequence: the x87 instruction after the first
            # fldcw is the integer store, the one before the second is.
            after = x87[i + 1][2] if i + 1 < len(x87) and x87[i + 1][0] == function else ""
            before = x87[i - 1][2] if i > 0 and x87[i - 1][0] == function else ""
            allowed = after.startswith("fist") or before.startswith("fist")
        if not allowed:
            found.append((function, address, (mnemonic + " " + operands).strip()))
    return found


def disassemble(objdump, directory):
    objects = sorted(p for p in pathlib.Path(directory).rglob("*") if p.suffix in (".obj", ".o"))
    if not objects:
        sys.exit("check_no_x87: no object files under %s" % directory)
    for path in objects:
        text = subprocess.run([objdump, "-d", "-C", "--no-show-raw-insn", str(path)], check=True,
                              capture_output=True, text=True).stdout
        yield path.relative_to(directory), text


def main():
    parser = argparse.ArgumentParser()
    group = parser.add_mutually_exclusive_group(required=True)
    group.add_argument("--objdump")
    group.add_argument("--listing")
    parser.add_argument("directory", nargs="?")
    args = parser.parse_args()
    if args.listing:
        listings = [(args.listing, pathlib.Path(args.listing).read_text())]
    else:
        listings = disassemble(args.objdump, args.directory)
    problems = 0
    for name, text in listings:
        for function, address, instruction in faults(text):
            print("%s: %s at %s: x87 instruction %s" % (name, function, address, instruction))
            problems += 1
    if problems:
        print("%d x87 instruction(s) that the precision control can change" % problems)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
