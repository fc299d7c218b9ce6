#!/usr/bin/env bash
# Sets up and renders the grid of frames with the Linux module and, under Wine, with the
# Windows module, and fails unless both print exactly the same lines.
# Usage: compare_digests.sh LINUX_PROGRAM LINUX_MODULE WINDOWS_PROGRAM WINDOWS_MODULE WINE_RUN
set -euo pipefail
linux_program=$1 linux_module=$2 windows_program=$3 windows_module=$4 wine_run=$5

for built in "$windows_program" "$windows_module"; do
  if [ ! -f "$built" ]; then
    echo "missing $built: build its preset first" \
         "(cmake --preset windows && cmake --build --preset windows, or windows-sdk)" >&2
    exit 1
  fi
done

# Wine sees the Linux root as drive Z:.
windows_path() { local p; p=$(realpath "$1"); echo "Z:${p//\//\\}"; }

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
"$linux_program" "$linux_module" >"$out/linux.txt"
"$wine_run" "$windows_program" "$(windows_path "$windows_module")" >"$out/windows.txt"

lines=$(wc -l <"$out/linux.txt")
[ "$lines" -gt 0 ] || { echo "the Linux program printed nothing" >&2; exit 1; }
if ! diff "$out/linux.txt" "$out/windows.txt" >"$out/diff.txt"; then
  echo "$(grep -c '^>' "$out/diff.txt" || true) of $lines lines differ (< Linux, > Windows):"
  head -n 40 "$out/diff.txt"
  exit 1
fi
echo "all $lines lines (setup and frames) alike on Linux and on Windows"
