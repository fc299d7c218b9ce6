#!/usr/bin/env python3
"""Writes the tool's bash completion from its own help texts and list of modes.

    bash_completion.py TOOL OUTPUT

Commands and each command's options are those its help names; an option whose help lists
its values ("--depth 8|16|32") completes them, and --tiling completes the modes' names. An
option whose value is a placeholder ("--compression C") completes the values its description
lists for a format ("TIFF: none, lzw, zip") and the digits of a range ("level 0-9"), a PATH
completes file names, and any other ("--frames LIST", "--expand N") nothing.
"""

import re
import sys

from help_blocks import COMMANDS, blocks, fail, parts, tool_output, write_whole

OPTION = re.compile(r"--[a-z][a-z-]*")
CHOICES = re.compile(r"^(--[a-z][a-z-]*) ([a-z0-9]+(?:\|[a-z0-9]+)+)$")
PLACEHOLDER = re.compile(r"^(--[a-z][a-z-]*) ([A-Z]+(?:\|[A-Z]+)*)$")
LISTED = re.compile(r"\b[A-Za-z]+: ((?:[a-z0-9]+, )+[a-z0-9]+)")
DIGIT_RANGE = re.compile(r"\blevel (\d)-(\d)\b")
MODE_ROW = re.compile(r"^\d+\s+(\S.*?)\s{2,}")


def described_values(description):
    """The values a placeholder's description lists, in order, each once."""
    values = []
    for match in DIGIT_RANGE.finditer(description):
        values += [str(d) for d in range(int(match.group(1)), int(match.group(2)) + 1)]
    for match in LISTED.finditer(description):
        values += match.group(1).split(", ")
    return list(dict.fromkeys(values))


def option_words(text):
    """Every option the help names, and the values of those that take one: the words that
    complete it, empty for a value with no fixed choices; PATHs are left to file names."""
    options = sorted(set(OPTION.findall(text)))
    choices = {}
    for block in blocks(text):
        for part in parts(block):
            if part[0] != "item":
                continue
            for term in part[1].split(", "):
                if match := CHOICES.match(term):
                    choices[match.group(1)] = match.group(2).replace("|", " ")
                elif (match := PLACEHOLDER.match(term)) and match.group(2) != "PATH":
                    choices[match.group(1)] = " ".join(described_values(part[2]))
    return options, choices


def main():
    if len(sys.argv) != 3:
        fail("usage: bash_completion.py TOOL OUTPUT")
    tool, output = sys.argv[1:]

    modes = []
    for line in tool_output(tool, "modes").splitlines():
        if match := MODE_ROW.match(line):
            modes.append(match.group(1).lower().replace(" ", "-"))
    if not modes:
        fail("'modes' listed no modes")

    lines = [
        "# bash completion for parquell, written from its help texts",
        "_parquell() {",
        '    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}',
        "    # bash splits \"--depth=8\" at the \"=\": the option is the word before it.",
        '    if [[ $cur == = ]]; then cur=; elif [[ $prev == = ]]; then prev=${COMP_WORDS[COMP_CWORD-2]}; fi',
        "    if [ \"$COMP_CWORD\" -eq 1 ]; then",
        f"        COMPREPLY=($(compgen -W '{' '.join(COMMANDS)} --help --version' -- \"$cur\"))",
        "        return",
        "    fi",
        '    case "${COMP_WORDS[1]}:$prev" in',
    ]
    command_options = {}
    for name in COMMANDS:
        text = tool_output(tool, name, "--help")
        if name == "farm":  # a farm's tasks take every option of render
            text += tool_output(tool, "render", "--help")
        options, choices = option_words(text)
        command_options[name] = options
        if "--tiling" in options:
            choices["--tiling"] = " ".join(modes)
        for option, values in sorted(choices.items()):
            if values:
                lines += [f"        {name}:{option}) COMPREPLY=($(compgen -W '{values}' -- \"$cur\")); return ;;"]
            else:
                lines += [f"        {name}:{option}) COMPREPLY=(); return ;;"]
    lines += ["    esac", '    case "${COMP_WORDS[1]}" in']
    for name, options in command_options.items():
        lines += [f"        {name}) local options='{' '.join(options)}' ;;"]
    lines += [
        "        *) return ;;",
        "    esac",
        '    if [[ $cur == -* ]]; then',
        "        COMPREPLY=($(compgen -W \"$options\" -- \"$cur\"))",
        "    else",
        "        COMPREPLY=($(compgen -f -- \"$cur\"))",
        "    fi",
        "}",
        "complete -o filenames -F _parquell parquell",
    ]

    write_whole(output, lines)


if __name__ == "__main__":
    main()
