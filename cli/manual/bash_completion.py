#!/usr/bin/env python3
"""Writes the tool's bash completion from its own help texts and list of modes.

    bash_completion.py TOOL OUTPUT

Commands and each command's options are those its help names; an option whose help lists
its values ("--depth 8|16|32") completes them, and --tiling completes the modes' names.
"""

import re
import sys

from help_blocks import COMMANDS, blocks, fail, parts, tool_output, write_whole

OPTION = re.compile(r"--[a-z][a-z-]*")
CHOICES = re.compile(r"^(--[a-z][a-z-]*) ([a-z0-9]+(?:\|[a-z0-9]+)+)$")
MODE_ROW = re.compile(r"^\d+\s+(\S.*?)\s{2,}")


def option_words(text):
    """Every option the help names, and the values of those that list them."""
    options = sorted(set(OPTION.findall(text)))
    choices = {}
    for block in blocks(text):
        for part in parts(block):
            if part[0] == "item":
                for term in part[1].split(", "):
                    if match := CHOICES.match(term):
                        choices[match.group(1)] = match.group(2).replace("|", " ")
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
        "    if [ \"$COMP_CWORD\" -eq 1 ]; then",
        f"        COMPREPLY=($(compgen -W '{' '.join(COMMANDS)} --help --version' -- \"$cur\"))",
        "        return",
        "    fi",
        '    case "${COMP_WORDS[1]}:$prev" in',
    ]
    command_options = {}
    for name in COMMANDS:
        options, choices = option_words(tool_output(tool, name, "--help"))
        command_options[name] = options
        if "--tiling" in options:
            choices["--tiling"] = " ".join(modes)
        for option, values in sorted(choices.items()):
            lines += [f"        {name}:{option}) COMPREPLY=($(compgen -W '{values}' -- \"$cur\")); return ;;"]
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
