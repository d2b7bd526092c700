#!/usr/bin/env python3
"""Copies each file that README.md or docs/reference.md shows under a line
"<!-- file: PATH -->" into the code block that follows that line.  The test
docs.code_blocks fails while a block and its file differ."""
import pathlib
import re

ROOT = pathlib.Path(__file__).resolve().parent.parent
MARKED = re.compile(r"(<!-- file: (\S+) -->\n```[a-z]*\n)(.*?)(```\n)", re.S)

for document in ["README.md", "docs/reference.md"]:
    path = ROOT / document
    text = path.read_text()
    updated = MARKED.sub(lambda m: m.group(1) + (ROOT / m.group(2)).read_text() + m.group(4), text)
    if updated != text:
        path.write_text(updated)
        print(f"updated {document}")
