#!/usr/bin/env bash
# Brings a Windows preset's build tree up to date with the sources before the checks run, so
# that they never examine a stale Parquell.aex. Configures the windows tree on first use; the
# windows-sdk tree every time, since it takes the SDK's folder from AE_SDK_DIR, which may have
# changed. One build at a time per tree, since several test runs may share it.
# Usage: update_windows_build.sh SOURCE_DIR BUILD_DIR [PRESET (windows)]
set -euo pipefail
source_dir=$1 build_dir=$2 preset=${3:-windows}

mkdir -p "$(dirname "$build_dir")"
exec 9>"$build_dir.lock"
flock 9
cd "$source_dir"
if [ "$preset" != windows ] || [ ! -f "$build_dir/build.ninja" ]; then
  cmake --preset "$preset" -B "$build_dir" >/dev/null
fi
cmake --build "$build_dir"
