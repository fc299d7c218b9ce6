#!/usr/bin/env bash
# Compiles and runs the check of our OpenFX declarations against the standard's own headers,
# from the folder that OFX_INCLUDE_DIR names (the standard's include/, never part of the
# project), or skips it (exit 77) when the environment names none.
# Usage: check_against_standard.sh COMPILER OUR_HEADERS CHECK_SOURCES WORK_DIR
set -euo pipefail
compiler=$1 ours=$2 sources=$3 work=$4
if [ -z "${OFX_INCLUDE_DIR:-}" ]; then
  echo "skipped: OFX_INCLUDE_DIR is not set; it names the OpenFX standard's include folder" \
       "(holding ofxCore.h) to check our declarations against"
  exit 77
fi
for header in ofxCore.h ofxProperty.h ofxImageEffect.h ofxParam.h ofxMemory.h \
              ofxMultiThread.h ofxMessage.h ofxGPURender.h; do
  if [ ! -f "$OFX_INCLUDE_DIR/$header" ]; then
    echo "OFX_INCLUDE_DIR ($OFX_INCLUDE_DIR) holds no $header" >&2
    exit 1
  fi
done

# Every value our headers name must be in the list that the check compares.
declared=$(grep -ho 'inline constexpr [A-Za-z]* k[A-Za-z0-9]*' "$ours"/*.h | awk '{print $4}' | sort)
listed=$(grep -o 'X(k[A-Za-z0-9]*' "$sources/ofx_api_names.h" | cut -c3- | sort)
if [ "$declared" != "$listed" ]; then
  echo "the names in ofx_api_names.h are not those our headers declare:" >&2
  diff <(echo "$declared") <(echo "$listed") >&2 || true
  exit 1
fi

mkdir -p "$work"
"$compiler" -std=c++20 -Wall -Wextra -Werror -I"$ours" -isystem "$OFX_INCLUDE_DIR" -I"$sources" \
  "$sources/layout_check.cpp" "$sources/our_values.cpp" "$sources/standard_values.cpp" \
  "$sources/check_main.cpp" -o "$work/ofx_api_standard_check"
"$work/ofx_api_standard_check"
