#!/usr/bin/env python3
"""Source checks of the elementary functions' calls in src/:

  direct  no use of a C library function that is not exact in IEEE
          arithmetic (std::log, exp, ::pow, __builtin_sin, logf, lgamma_r,
          cexp, ...), called, or qualified and taken as a function
          (&std::exp, std::exp passed as an argument, &::log, using
          std::exp): every one goes through
          vrax::math.  src/math, which implements them, is checked too: its
          unqualified calls inside namespace vrax::math are its own, but the
          std::, ::, __builtin_ and C-only (float, long double, _r) spellings
          are the C library's.  The exact functions (std::sqrt, fabs, floor,
          frexp, ...) and the floating-point environment (fegetenv,
          _mm_getcsr, ...) are not elementary functions and stay allowed.
          A root without sources fails: a check of nothing passes nothing.
  sites   every call of a vrax::math function outside src/math appears in the
          list of call sites (tools/math_checks/call_sites.md) with its file
          and its argument, and the list names no call that is gone.  The
          exact operations of vrax::math (error-free transformations, 128-bit
          integer products, truncation), which round nothing, are not listed.

Usage: check_math_calls.py --root ROOT direct|sites
"""
import argparse
import pathlib
import re
import sys

ELEMENTARY = ("acos asin atan atan2 cos sin tan sincos acosh asinh atanh cosh sinh tanh exp exp2 exp10 expm1 "
              "pow pow10 log log2 log10 log1p logb cbrt hypot erf erfc lgamma tgamma gamma j0 j1 jn y0 y1 yn").split()
# The C library's complex functions (complex.h); std::complex's are std::exp
# and the like, caught above.
COMPLEX = ("cabs carg cacos casin catan ccos csin ctan cacosh casinh catanh ccosh csinh ctanh cexp clog "
           "clog10 cpow csqrt").split()
_NAMES = "|".join(sorted(ELEMENTARY + COMPLEX, key=len, reverse=True))
# A name as a whole identifier, not a member (s.exp, p->pow), with the C
# library's float and long double suffixes and glibc's reentrant _r variants;
# group 1 the name as written, group 2 the C-only suffix.  The text before it
# decides whose it is.
_NAME = re.compile(r"(?<![\w.])(?<!->)((?:__builtin_)?(?:%s)([fl]?_r|[fl])?)(?!\w)" % _NAMES)
_MATH_CALL = re.compile(r"(?<![\w])(?:vrax\s*::\s*)?math\s*::\s*(\w+)\s*\(")
# The exact operations (math/exact_arithmetic.h, math/uint128.h,
# math/double_bits.h) and the conversions of 64-bit integers to the nearest
# double, rounded as a cast is: nothing to bound at their call sites.
EXACT = set(("fast_two_sum two_sum split two_product head product bits_of from_bits high_word power_of_two "
             "and_bits or_bits truncated_to_int32 double_of_int64 double_of_uint64").split())
# The lane versions (math/*_lanes.h, math/quick_lanes.h), called as
# lanes::log<N>(...) or lanes::quick_log_of_normal<N>(...).
_LANE_NAMES = "quick_log_of_normal|quick_exp_of_small|" + _NAMES
_LANE_CALL = re.compile(r"(?<![\w])(?:(?:vrax\s*::\s*)?math\s*::\s*)?lanes\s*::\s*(%s)\s*<[^<>()]*>\s*\(" % _LANE_NAMES)


def strip(text):
    """The text with comments, string and character literals blanked out,
    line breaks kept."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            out.append(" " * (j - i))
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append(re.sub(r"[^\n]", " ", text[i:j]))
            i = j
        elif c in "\"'":
            j = i + 1
            while j < n and text[j] != c:
                j += 2 if text[j] == "\\" else 1
            j = min(j + 1, n)
            out.append(c + " " * (j - i - 2) + c if j - i >= 2 else c)
            i = j
        else:
            out.append(c)
            i += 1
    return "".join(out)


def line_of(text, pos):
    return text.count("\n", 0, pos) + 1


def direct_calls(text, inside_math=False):
    """(line, name) of every use of a C library elementary function: a call
    of it or a reference to it.  Outside src/math every unqualified call is
    the C library's; inside (inside_math), where vrax::math defines the same
    names, an unqualified call is the library's own unless the name is
    spelt as only the C library spells it (logf, lgamma_r, cexp)."""
    code = strip(text)
    found = []
    for m in _NAME.finditer(code):
        name, c_only = m.group(1), m.group(2)
        before = code[:m.start()].rstrip()
        after = code[m.end():].lstrip()
        qualifier = re.search(r"(\w*)\s*::$", before)
        if qualifier and qualifier.group(1) in ("math", "lanes"):
            continue  # vrax::math's own
        if name.startswith("__builtin_") or (qualifier and qualifier.group(1) in ("", "std")):
            pass  # the C library's, called or not: std::exp, &::log, __builtin_pow
        elif after.startswith("("):
            if inside_math and not c_only and name in ELEMENTARY:
                continue  # vrax::math's own, called inside its namespace
        else:
            continue  # unqualified and not called: a variable (frexp(x, &exp)), a member's name
        found.append((line_of(code, m.start()), name))
    return found


def argument_at(code, open_paren):
    """The text between the parenthesis at open_paren and its match."""
    depth = 0
    for j in range(open_paren, len(code)):
        if code[j] == "(":
            depth += 1
        elif code[j] == ")":
            depth -= 1
            if depth == 0:
                return code[open_paren + 1:j]
    raise ValueError("unbalanced parentheses")


def normal(expression):
    return " ".join(expression.split())


def math_calls(text):
    """(line, call) of every call of a vrax::math function, the call written
    as math::name(argument) with its spaces normalized, and of every call of
    a lane version, written as lanes::name(argument)."""
    code = strip(text)
    calls = []
    for pattern, prefix in ((_MATH_CALL, "math"), (_LANE_CALL, "lanes")):
        for m in pattern.finditer(code):
            if prefix == "math" and m.group(1) in EXACT:
                continue
            argument = argument_at(code, m.end() - 1)
            calls.append((m.start(), "%s::%s(%s)" % (prefix, m.group(1), normal(argument))))
    return [(line_of(code, start), call) for start, call in sorted(calls)]


def sources(root, with_math=False):
    src = root / "src"
    for path in sorted(src.rglob("*")):
        if path.suffix in (".cpp", ".h") and (with_math or (src / "math") not in path.parents):
            yield path


def in_math(root, path):
    return (root / "src" / "math") in path.parents


# A row of the call-site list: | `src/...` | `call` | ... with the calls of one
# file in one row, separated by "<br>".
_ROW = re.compile(r"^\|\s*`(src/[^`]+)`\s*\|(.*?)\|")


def listed_sites(doc):
    listed = set()
    for line in doc.splitlines():
        m = _ROW.match(line)
        if not m:
            continue
        for call in re.findall(r"`([^`]+)`", m.group(2)):
            listed.add((m.group(1), normal(call)))
    return listed


def check_direct(root):
    paths = list(sources(root, with_math=True))
    if not paths:
        return ["no C++ sources under %s" % (root / "src")]
    problems = []
    for path in paths:
        for line, name in direct_calls(path.read_text(), in_math(root, path)):
            problems.append("%s:%d: %s from the C library; call vrax::math" % (path.relative_to(root), line, name))
    return problems


def check_sites(root, doc):
    paths = list(sources(root))
    if not paths:
        return ["no C++ sources under %s" % (root / "src")]
    present = {}
    for path in paths:
        for line, call in math_calls(path.read_text()):
            present.setdefault((str(path.relative_to(root)), call), line)
    listed = listed_sites(doc)
    problems = ["%s:%d: %s is not in the list of call sites" % (f, line, call)
                for (f, call), line in sorted(present.items()) if (f, call) not in listed]
    problems += ["the list of call sites names %s in %s, which is not there" % (call, f)
                 for f, call in sorted(listed - set(present))]
    return problems


def main(argv):
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", type=pathlib.Path, required=True)
    parser.add_argument("check", choices=("direct", "sites"))
    args = parser.parse_args(argv)
    if args.check == "direct":
        problems = check_direct(args.root)
    else:
        problems = check_sites(args.root, (args.root / "tools" / "math_checks" / "call_sites.md").read_text())
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
