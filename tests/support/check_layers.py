#!/usr/bin/env python3
"""The layering check: every #include "..." in src/ and include/ against the
table of allowed includes in docs/architecture.md (the rows of the table
whose header ends in "may include").

A layer is a folder of src/; a file of layer L may include "F/..." only
when F is in L's row, and a public header "H" (a file include/H) only when
include/H is in the row.  The files of include/ follow the row of
`include/`.  The table itself must be one-directional: no cycle between
layers.

Usage: check_layers.py --root ROOT [--doc DOC]
(DOC defaults to ROOT/docs/architecture.md)
"""
import argparse
import pathlib
import re
import sys

SOURCE_SUFFIXES = {".h", ".hpp", ".cpp", ".cc", ".inc"}
_INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
_CODE = re.compile(r"`([^`]+)`")
PUBLIC = "include/"


def read_table(text):
    """{layer: set of allowed names} from the markdown table whose header's
    last cell is "may include"; each name in backquotes.  Raises ValueError
    when there is no such table."""
    rules = {}
    in_table = False
    for line in text.splitlines():
        cells = [c.strip() for c in line.strip().strip("|").split("|")] if line.lstrip().startswith("|") else None
        if cells is None:
            if in_table:
                break
            continue
        if not in_table:
            if cells[-1].lower() == "may include":
                in_table = True
            continue
        if set(cells[0]) <= set("-: "):
            continue  # the separator row
        layer = _CODE.fullmatch(cells[0])
        if not layer:
            raise ValueError("a row of the layer table does not name its layer in backquotes: " + line.strip())
        rules[layer.group(1)] = set(_CODE.findall(cells[-1]))
    if not rules:
        raise ValueError("no table of allowed includes (a table whose last column is 'may include')")
    return rules


def cycle(rules):
    """A list of layers that include one another in a circle, or None."""
    edges = {layer: sorted(n for n in allowed if n in rules and n != layer and n != PUBLIC)
             for layer, allowed in rules.items()}
    state = {}  # 1: on the current path, 2: done

    def visit(layer, path):
        state[layer] = 1
        for n in edges[layer]:
            if state.get(n) == 1:
                return path[path.index(n):] + [n]
            if n not in state:
                found = visit(n, path + [n])
                if found:
                    return found
        state[layer] = 2
        return None

    for layer in sorted(rules):
        if layer not in state:
            found = visit(layer, [layer])
            if found:
                return found
    return None


def target_of(name, public_headers):
    """The layer folder, or include/NAME, that an include names; None when
    it names neither."""
    if "/" in name:
        return name.split("/", 1)[0]
    return PUBLIC + name if name in public_headers else None


def violations(rules, layer, path, text, public_headers):
    """The problems of one file of `layer` (shown as `path`)."""
    found = []
    allowed = rules.get(layer)
    for number, line in enumerate(text.splitlines(), 1):
        m = _INCLUDE.match(line)
        if not m:
            continue
        name = m.group(1)
        if allowed is None:
            found.append(f"{path}:{number}: #include \"{name}\": the folder {layer} is not a layer of the table")
            continue
        target = target_of(name, public_headers)
        if target is None or (target not in rules and not target.startswith(PUBLIC)):
            found.append(f"{path}:{number}: #include \"{name}\" names no layer of the table nor a public header")
        elif target not in allowed:
            shown = ", ".join(sorted(allowed)) or "nothing"
            found.append(f"{path}:{number}: #include \"{name}\": {layer} may include {shown}; not {target}")
    return found


def check(root, doc):
    rules = read_table(doc.read_text())
    problems = []
    loop = cycle(rules)
    if loop:
        problems.append(f"{doc}: the layer table is not one-directional: {' -> '.join(loop)}")
    include_dir = root / "include"
    public_headers = {p.name for p in include_dir.iterdir() if p.is_file()} if include_dir.is_dir() else set()
    for layer, allowed in sorted(rules.items()):
        for name in sorted(allowed):
            if name not in rules and not (name.startswith(PUBLIC) and len(name) > len(PUBLIC)):
                problems.append(f"{doc}: the row of {layer} allows {name}, which is no layer nor public header")
    files = []
    for base, layer_of in ((root / "src", lambda rel: rel.parts[0] if len(rel.parts) > 1 else "(src/)"),
                           (include_dir, lambda rel: PUBLIC)):
        if base.is_dir():
            files += [(p, layer_of(p.relative_to(base))) for p in sorted(base.rglob("*"))
                      if p.is_file() and p.suffix in SOURCE_SUFFIXES]
    for path, layer in files:
        problems += violations(rules, layer, path.relative_to(root).as_posix(), path.read_text(), public_headers)
    return problems


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--root", type=pathlib.Path, required=True)
    parser.add_argument("--doc", type=pathlib.Path)
    args = parser.parse_args(argv)
    doc = args.doc or args.root / "docs" / "architecture.md"
    try:
        problems = check(args.root, doc)
    except (OSError, ValueError) as e:
        print(f"check_layers: {e}")
        return 2
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
