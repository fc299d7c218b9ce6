"""The tool's help texts read into blocks, for the pages written from them.

A help text is paragraphs of prose and labelled blocks ("Usage:", "Effect:", "Exit status:"),
whose lines are either prose at the margin or items: a term indented by two spaces, its
description after a gap of two or more spaces or on the lines below, indented further.
"""

import os
import re
import subprocess
import sys

LABEL = re.compile(r"^([A-Z][a-z]*(?: [a-z]+)?):(?:\s+(.*))?$")
ITEM = re.compile(r"^  (\S.*?)(?:\s{2,}(.*))?$")

COMMANDS = ["render", "farm", "demo", "modes", "about"]


def fail(message):
    print(f"{sys.argv[0]}: {message}", file=sys.stderr)
    sys.exit(1)


def tool_output(tool, *args):
    """What the tool prints for ARGS; a failure of the tool fails the page."""
    run = subprocess.run([tool, *args], capture_output=True, text=True, check=False)
    if run.returncode != 0:
        fail(f"'{tool} {' '.join(args)}' failed ({run.returncode}): {run.stderr.strip()}")
    return run.stdout


class Block:
    def __init__(self, label):
        self.label = label  # None for a paragraph of prose
        self.lines = []


def blocks(text):
    """The text's blocks in order: a label starts one, and so does a blank line."""
    found = []
    current = None
    for line in text.splitlines():
        if not line.strip():
            current = None
            continue
        match = LABEL.match(line)
        if match:
            current = Block(match.group(1))
            found.append(current)
            if match.group(2):
                current.lines.append(match.group(2))
            continue
        if current is None:
            current = Block(None)
            found.append(current)
        current.lines.append(line)
    return found


def parts(block):
    """The block as ("prose", text) and ("item", term, description) parts."""
    result = []
    for line in block.lines:
        item = ITEM.match(line)
        if line.startswith("   ") and result and result[-1][0] == "item":
            kind, term, description = result[-1]
            result[-1] = (kind, term, (description + " " + line.strip()).strip())
        elif item:
            result.append(("item", item.group(1), item.group(2) or ""))
        else:
            result.append(("prose", line.strip()))
    return result


def write_whole(output, lines):
    """LINES into OUTPUT, renamed into place once written, so no build sees half a page."""
    temporary = output + ".part"
    with open(temporary, "w", encoding="utf-8") as file:
        file.write("\n".join(lines) + "\n")
    os.replace(temporary, output)
