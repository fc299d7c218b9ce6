#!/usr/bin/env bash
# Runs a check of the module built against the host's SDK, or skips it (exit 77) when the
# environment names no SDK: the SDK is the user's own and not part of the project.
# Usage: with_host_sdk.sh COMMAND [ARG...]
set -euo pipefail
if [ -z "${AE_SDK_DIR:-}" ]; then
  echo "skipped: AE_SDK_DIR is not set; it names the host SDK's folder (holding Headers/ and" \
       "Util/) for the windows-sdk build"
  exit 77
fi
exec "$@"
