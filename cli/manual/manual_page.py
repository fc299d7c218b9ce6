#!/usr/bin/env python3
"""Writes the manual page parquell(1) from the tool's own help texts.

    manual_page.py TOOL VERSION OUTPUT

Every section comes from what `TOOL --help` and `TOOL COMMAND --help` print, so the page
and the help never differ; a help text of an unknown shape fails the page, naming the block.
"""

import sys

from help_blocks import COMMANDS, blocks, fail, parts, tool_output, write_whole


def escaped(text):
    """Text as roff reads it literally: backslashes and minus signs kept, no request."""
    text = text.replace("\\", "\\e").replace("-", "\\-")
    return "\\&" + text if text[:1] in (".", "'") else text


def body(block):
    lines = []
    for part in parts(block):
        if part[0] == "prose":
            lines.append(escaped(part[1]))
        else:
            lines += [".TP", "\\fB" + escaped(part[1]) + "\\fR", escaped(part[2])]
    return lines


def paragraph(block):
    return [".PP"] + body(block)


def command_section(name, text):
    found = blocks(text)
    if not found or found[0].label != "Usage":
        fail(f"'{name} --help' does not begin with its usage")
    lines = [".SS " + escaped(" ".join(found[0].lines))]
    for block in found[1:]:
        if block.label is not None:
            lines += [".PP", "\\fI" + escaped(block.label) + ":\\fR"]
        lines += paragraph(block) if block.label is None else body(block)
    return lines


def main():
    if len(sys.argv) != 4:
        fail("usage: manual_page.py TOOL VERSION OUTPUT")
    tool, version, output = sys.argv[1:]

    tool_blocks = blocks(tool_output(tool, "--help"))
    labelled = {b.label: b for b in tool_blocks if b.label is not None}
    known = {"Usage", "Commands", "Exit status", "Environment", "Files", "Examples"}
    if unknown := set(labelled) - known:
        fail(f"'--help' has blocks the page does not place: {', '.join(sorted(unknown))}")
    if missing := known - set(labelled):
        fail(f"'--help' lacks the blocks {', '.join(sorted(missing))}")
    prose = [b for b in tool_blocks if b.label is None]
    if not prose:
        fail("'--help' has no description")
    summary = " ".join(prose[0].lines).rstrip(".")

    helps = {name: tool_output(tool, name, "--help") for name in COMMANDS}
    usages = [" ".join(blocks(text)[0].lines) for text in helps.values()]

    page = [
        f'.TH PARQUELL 1 "" "parquell {escaped(version)}" "User Commands"',
        ".SH NAME",
        "parquell \\- " + escaped(summary[0].lower() + summary[1:]),
        ".SH SYNOPSIS",
    ]
    for usage in usages + ["parquell --help", "parquell --version"]:
        page += [escaped(usage), ".br"]
    page.pop()
    page += [".SH DESCRIPTION"] + body(prose[0])
    page += [".PP"] + body(labelled["Commands"])
    for block in prose[1:]:
        page += paragraph(block)
    page += [".SH COMMANDS"]
    for name, text in helps.items():
        page += command_section(name, text)
    page += [".SH EXIT STATUS"] + body(labelled["Exit status"])
    page += [".SH ENVIRONMENT"] + body(labelled["Environment"])
    page += [".SH FILES"] + body(labelled["Files"])
    page += [".SH EXAMPLES"] + body(labelled["Examples"])

    write_whole(output, page)


if __name__ == "__main__":
    main()
