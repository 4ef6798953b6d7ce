#!/usr/bin/env bash
# Installs what is missing, builds Kestrelday, prepares its program folder and starts it.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/deps.sh" --build
cmake --preset release -S "$here" >/dev/null
# Only what it runs: the program and the template of a new program folder.
cmake --build --preset release --target kestrelday kd_template
exec env KESTRELDAY_TEMPLATE="$here/build/release/template" \
     KESTRELDAY_BIN="$here/build/release/kestrelday" "$here/scripts/launch.sh" "$@"
