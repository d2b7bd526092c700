#!/usr/bin/env python3
"""Checks the files that are kept by hand against the one list of exports,
exports.txt.  check_export_list.py [--root DIR] CHECK, where CHECK is

  headers  every function that a header in include/ declares with VRAX_API
           is a line of the table naming that header, and every line of the
           table is declared in its header, with the table's argument bytes
           on the 32-bit stack (4 per pointer or 32-bit value, 8 per 64-bit
           value);
  python   the prototypes of the Python package (python/vraxdll/_library.py)
           give every export of vraxdll.h (table _PROTOTYPES) and of vrax.h
           (table MODERN) the header's result and argument types, in order
           (an untyped address, c_void_p, stands for any pointer);
  vba      include/VRAXDLL.bas declares every export of vraxdll.h in each of
           its two branches (PtrSafe under VBA7, plain otherwise) with the
           header's argument names, types and order, all ByRef, and result.

Each prints the problems it finds and exits with status 1 if there are any.
"""
import argparse
import ast
import pathlib
import re
import sys
from collections import namedtuple

Row = namedtuple("Row", "ordinal name bytes header state")
Declaration = namedtuple("Declaration", "name result params")  # params: [(type, name)]

# Bytes that one argument of each type takes on the 32-bit stdcall stack.
STACK_BYTES = {"float": 4, "int32_t": 4, "uint32_t": 4, "int16_t": 4, "int": 4, "size_t": 4,
               "double": 8, "int64_t": 8, "uint64_t": 8}


def read_table(text):
    rows = []
    for number, line in enumerate(text.splitlines(), 1):
        if not line.strip() or line.lstrip().startswith("#"):
            continue
        fields = line.split()
        if len(fields) != 5 or not fields[0].isdigit() or not fields[2].isdigit():
            raise ValueError(f"exports.txt:{number}: malformed line {line!r}")
        rows.append(Row(int(fields[0]), fields[1], int(fields[2]), fields[3], fields[4]))
    return rows


def c_type(text):
    """'const float *' -> 'float*': the type without qualifiers or blanks."""
    words = text.replace("*", " * ").split()
    return "".join(w for w in words if w != "const")


def read_declarations(text):
    """The VRAX_API functions of a header, in the order declared."""
    text = re.sub(r"/\*.*?\*/", " ", text, flags=re.S)
    text = re.sub(r"//[^\n]*", " ", text)
    found = []
    pattern = r"VRAX_API\s+([^;{}()]*?)\s*\bVRAX_CALL\s+(\w+)\s*\(([^)]*)\)\s*;"
    for result, name, params in re.findall(pattern, text):
        parsed = []
        if params.strip() not in ("", "void"):
            for param in params.split(","):
                # An array parameter (uint32_t counter[4]) is a pointer.
                m = re.fullmatch(r"\s*(.*?)\s*(\w+)\s*(\[\s*\d*\s*\])?\s*", param)
                if m is None or not m.group(1):
                    raise ValueError(f"{name}: cannot read the parameter {param.strip()!r}")
                parsed.append((c_type(m.group(1)) + ("*" if m.group(3) else ""), m.group(2)))
        found.append(Declaration(name, c_type(result), parsed))
    return found


def stack_bytes(declaration):
    total = 0
    for type_, name in declaration.params:
        if type_.endswith("*"):
            total += 4
        elif type_ in STACK_BYTES:
            total += STACK_BYTES[type_]
        else:
            raise ValueError(f"{declaration.name}: no stack size known for {name}'s type {type_}")
    return total


def check_headers(table_text, headers):
    """headers: {file name: text} of every header in include/."""
    problems = []
    rows = read_table(table_text)
    listed = {row.name: row for row in rows}
    declared = {}
    for header, text in sorted(headers.items()):
        for d in read_declarations(text):
            declared[d.name] = (header, d)
    for name, (header, d) in declared.items():
        row = listed.get(name)
        if row is None:
            problems.append(f"{header} declares {name}, which exports.txt does not list")
            continue
        if row.header != header:
            problems.append(f"{name} is declared in {header}, but exports.txt says {row.header}")
        size = stack_bytes(d)
        if size != row.bytes:
            problems.append(f"{name} takes {size} bytes of arguments as declared in {header}, "
                            f"but exports.txt says {row.bytes}")
    for row in rows:
        if row.name not in declared:
            problems.append(f"exports.txt lists {row.name}, which {row.header} does not declare")
    if not declared:
        problems.append("no declarations found in the headers")
    return problems


def sixteen(table_text, header_text):
    """The declarations of vraxdll.h, checked against its lines of the table."""
    names = [row.name for row in read_table(table_text) if row.header == "vraxdll.h"]
    declarations = {d.name: d for d in read_declarations(header_text)}
    missing = [name for name in names if name not in declarations]
    if missing:
        raise ValueError(f"vraxdll.h does not declare {', '.join(missing)}")
    return [declarations[name] for name in names]


def ctypes_value(node, names):
    """A ctypes type expression of the binding as a C type, e.g. 'float*'."""
    if isinstance(node, ast.Constant) and node.value is None:
        return "void"
    if isinstance(node, ast.Name):
        return names[node.id]
    if isinstance(node, ast.Attribute) and node.attr.startswith("c_"):
        return {"c_float": "float", "c_double": "double", "c_int16": "int16_t",
                "c_int32": "int32_t", "c_int64": "int64_t", "c_uint32": "uint32_t", "c_uint64": "uint64_t",
                "c_size_t": "size_t", "c_char_p": "char*", "c_void_p": "void*"}[node.attr]
    if isinstance(node, ast.Call) and getattr(node.func, "attr", None) == "POINTER":
        return ctypes_value(node.args[0], names) + "*"
    raise ValueError(f"cannot read the type expression {ast.unparse(node)}")


def ctypes_list(node, names):
    if isinstance(node, ast.List):
        return [ctypes_value(e, names) for e in node.elts]
    if isinstance(node, ast.BinOp) and isinstance(node.op, ast.Mult):
        return ctypes_list(node.left, names) * node.right.value
    raise ValueError(f"cannot read the argument list {ast.unparse(node)}")


def read_prototypes(binding_text, table="_PROTOTYPES"):
    """A table of prototypes of the binding as {name: (result, [argument types])}."""
    names, prototypes = {}, None
    for statement in ast.parse(binding_text).body:
        # The binding's structures are the C vrax_stream, vrax_gen and vrax_dist.
        if isinstance(statement, ast.ClassDef) and any(
                isinstance(b, ast.Attribute) and b.attr == "Structure" for b in statement.bases):
            names[statement.name] = {"GenState": "vrax_gen", "DistState": "vrax_dist"}.get(statement.name,
                                                                                            "vrax_stream")
            continue
        if not isinstance(statement, ast.Assign) or len(statement.targets) != 1:
            continue
        target, value = statement.targets[0], statement.value
        if isinstance(target, ast.Name) and target.id == table:
            prototypes = {}
            for key, entry in zip(value.keys, value.values):
                result, arguments = entry.elts
                prototypes[key.value] = (ctypes_value(result, names), ctypes_list(arguments, names))
        elif isinstance(target, ast.Tuple) and isinstance(value, ast.Tuple):
            for t, v in zip(target.elts, value.elts):
                try:
                    names[t.id] = ctypes_value(v, names)
                except (ValueError, KeyError):
                    pass
        elif isinstance(target, ast.Name):
            try:
                names[target.id] = ctypes_value(value, names)
            except (ValueError, KeyError):
                pass
    if prototypes is None:
        raise ValueError(f"the binding has no {table} table")
    return prototypes


def same_type(binding, header):
    return binding == header or (binding == "void*" and header.endswith("*"))


def compare_prototypes(prototypes, declarations, header_name):
    problems = []
    for d in declarations:
        if d.name not in prototypes:
            problems.append(f"the binding has no prototype for {d.name}")
            continue
        result, arguments = prototypes[d.name]
        wanted = [type_ for type_, _ in d.params]
        if not same_type(result, d.result):
            problems.append(f"{d.name}: the binding's result is {result}, the header's {d.result}")
        if len(arguments) != len(wanted) or not all(map(same_type, arguments, wanted)):
            problems.append(f"{d.name}: the binding passes ({', '.join(arguments)}), "
                            f"the header declares ({', '.join(wanted)})")
    for name in sorted(set(prototypes) - {d.name for d in declarations}):
        problems.append(f"the binding has a prototype for {name}, which {header_name} does not declare")
    return problems


def check_python(table_text, header_text, binding_text, modern_header_text=None):
    problems = compare_prototypes(read_prototypes(binding_text), sixteen(table_text, header_text),
                                  "vraxdll.h")
    if modern_header_text is not None:
        names = [row.name for row in read_table(table_text)
                 if row.header == "vrax.h" and row.state == "exported"]
        declared = {d.name: d for d in read_declarations(modern_header_text)}
        problems += compare_prototypes(read_prototypes(binding_text, "MODERN"),
                                       [declared[n] for n in names if n in declared], "vrax.h")
    return problems


# VBA's by-reference types and the C types they pass the address of.
VBA_BY_REFERENCE = {"Single": "float*", "Long": "int32_t*", "Integer": "int16_t*"}
VBA_RESULT = {"Single": "float", "Long": "int32_t"}
DECLARE = re.compile(r'(?:Public\s+|Private\s+)?Declare\s+(PtrSafe\s+)?(Function|Sub)\s+(\w+)\s+'
                     r'Lib\s+"([^"]*)"\s*\(([^)]*)\)\s*(?:As\s+(\w+))?\s*$', re.I)


def read_vba_branches(bas_text):
    """The Declare statements under '#If VBA7 Then' and under its '#Else'."""
    text = re.sub(r" _\r?\n\s*", " ", bas_text)  # join continued lines
    branches, current, problems = {"VBA7": [], "else": []}, None, []
    for number, line in enumerate(text.splitlines(), 1):
        code = line.split("'", 1)[0].strip()
        if not code or code.startswith("Attribute ") or code == "Option Explicit":
            continue
        if re.fullmatch(r"#If\s+VBA7\s+Then", code, re.I):
            current = "VBA7"
        elif re.fullmatch(r"#Else", code, re.I) and current == "VBA7":
            current = "else"
        elif re.fullmatch(r"#End\s+If", code, re.I):
            current = None
        elif re.match(r"(?:Public\s+|Private\s+)?Declare\b", code, re.I):
            m = DECLARE.match(code)
            if m is None:
                problems.append(f"line {number}: cannot read {code!r}")
            elif current is None:
                problems.append(f"line {number}: {m.group(3)} is declared outside the two branches")
            else:
                branches[current].append(m)
        else:
            problems.append(f"line {number}: unexpected {code!r}")
    return branches, problems


def check_vba(table_text, header_text, bas_text):
    declarations = sixteen(table_text, header_text)
    branches, problems = read_vba_branches(bas_text)
    for branch, statements in branches.items():
        where = "under #If VBA7" if branch == "VBA7" else "under #Else"
        found = {m.group(3): m for m in statements}
        if len(found) != len(statements):
            problems.append(f"{where}: a name is declared twice")
        for d in declarations:
            m = found.pop(d.name, None)
            if m is None:
                problems.append(f"{where}: {d.name} is not declared")
                continue
            ptrsafe, kind, _, library, params, result = m.groups()
            if bool(ptrsafe) != (branch == "VBA7"):
                problems.append(f"{where}: {d.name} must {'' if branch == 'VBA7' else 'not '}be PtrSafe")
            if library != "VRAXDLL.dll":
                problems.append(f"{where}: {d.name} is declared in {library!r}, not 'VRAXDLL.dll'")
            if kind.lower() == "sub":
                got_result = "void" if result is None else f"?{result}"
            else:
                got_result = VBA_RESULT.get(result or "", f"?{result}")
            if got_result != d.result:
                problems.append(f"{where}: {d.name} returns {result or 'nothing'}, "
                                f"the header's result is {d.result}")
            got = []
            for param in filter(None, (p.strip() for p in params.split(","))):
                pm = re.fullmatch(r"(ByRef|ByVal)\s+(\w+)\s+As\s+(\w+)", param, re.I)
                if pm is None or pm.group(1) != "ByRef":
                    problems.append(f"{where}: {d.name}: the argument {param!r} is not 'ByRef NAME As TYPE'")
                    got.append(None)
                    continue
                got.append((VBA_BY_REFERENCE.get(pm.group(3), f"?{pm.group(3)}"), pm.group(2).upper()))
            wanted = [(type_, name.upper()) for type_, name in d.params]
            if None not in got and got != wanted:
                problems.append(f"{where}: {d.name} takes {got}, the header declares {wanted}")
        for name in found:
            problems.append(f"{where}: {name} is declared, but vraxdll.h does not declare it")
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--root", default=pathlib.Path(__file__).resolve().parents[2], type=pathlib.Path)
    parser.add_argument("check", choices=["headers", "python", "vba"])
    args = parser.parse_args()
    root = args.root
    table = (root / "exports.txt").read_text()
    header = (root / "include" / "vraxdll.h").read_text()
    if args.check == "headers":
        headers = {p.name: p.read_text() for p in sorted((root / "include").glob("*.h"))}
        problems = check_headers(table, headers)
    elif args.check == "python":
        problems = check_python(table, header, (root / "python" / "vraxdll" / "_library.py").read_text(),
                                (root / "include" / "vrax.h").read_text())
    else:
        problems = check_vba(table, header, (root / "include" / "VRAXDLL.bas").read_text())
    for problem in problems:
        print(problem)
    if problems:
        return 1
    print(f"{args.check}: agree with exports.txt")
    return 0


if __name__ == "__main__":
    sys.exit(main())
