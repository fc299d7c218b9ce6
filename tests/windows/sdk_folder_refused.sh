#!/usr/bin/env bash
# The windows-sdk configure refuses an SDK folder that lacks a file the build reads, naming
# that file, and an empty AE_SDK_DIR. The folder is a stand-in of empty files: no SDK needed.
# Usage: sdk_folder_refused.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Every file of the SDK that the module's build includes or compiles.
sdk_files=(Headers/AEConfig.h Headers/AE_Effect.h Headers/AE_EffectCB.h
  Headers/AE_EffectCBSuites.h Headers/AE_EffectPixelFormat.h Headers/AE_EffectSuites.h
  Headers/AE_Macros.h Headers/AE_PluginData.h Headers/SP/SPBasic.h Util/AEGP_SuiteHandler.h
  Util/AEGP_SuiteHandler.cpp)

# A stand-in SDK folder at $1 that lacks the file $2.
stand_in_without() {
  local sdk=$1 missing=$2 file
  rm -rf "$sdk"
  mkdir -p "$sdk/Headers/SP" "$sdk/Util"
  for file in "${sdk_files[@]}"; do
    [[ $file == "$missing" ]] || touch "$sdk/$file"
  done
}

# Configure fails, and says `expected`.
refused() {
  local expected=$1 sdk_dir=$2 out
  if out=$(cd "$source_dir" && AE_SDK_DIR=$sdk_dir cmake --preset windows-sdk \
      -B "$work/build" 2>&1); then
    echo "configured with AE_SDK_DIR='$sdk_dir'" >&2
    return 1
  fi
  # CMake wraps its messages: compare without line breaks.
  if ! grep -qF "$expected" <<<"$(tr -s '\n ' '  ' <<<"$out")"; then
    echo "the refusal does not say '$expected':" >&2
    echo "$out" >&2
    return 1
  fi
  rm -rf "$work/build"
}

# A file that the module's sources include and one that the build compiles.
for missing in Headers/AE_EffectPixelFormat.h Util/AEGP_SuiteHandler.cpp; do
  stand_in_without "$work/sdk" "$missing"
  refused "has no $missing" "$work/sdk"
done
refused "PARQUELL_AE_SDK_DIR is empty" ""
echo "an incomplete SDK folder and an empty AE_SDK_DIR are refused, by name"
