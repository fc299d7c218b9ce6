#!/usr/bin/env bash
# Brings the windows preset's build tree up to date with the sources before the checks run, so
# that they never examine a stale Parquell.aex. Configures the tree on first use; one build at
# a time per tree, since several test runs may share it.
# Usage: update_windows_build.sh SOURCE_DIR WINDOWS_BUILD_DIR
set -euo pipefail
source_dir=$1 build_dir=$2

mkdir -p "$(dirname "$build_dir")"
exec 9>"$build_dir.lock"
flock 9
cd "$source_dir"
if [ ! -f "$build_dir/build.ninja" ]; then
  cmake --preset windows -B "$build_dir" >/dev/null
fi
cmake --build "$build_dir"
