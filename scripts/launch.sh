#!/usr/bin/env bash
# Starts Kestrelday in its program folder: KESTRELDAY_HOME, else
# ~/.local/share/kestrelday. A new folder is filled from the template first.
set -euo pipefail
home="${KESTRELDAY_HOME:-${XDG_DATA_HOME:-$HOME/.local/share}/kestrelday}"
template="${KESTRELDAY_TEMPLATE:?}"
bin="${KESTRELDAY_BIN:?}"
if [ ! -d "$home/config" ]; then
  mkdir -p "$home"
  cp -R "$template/." "$home/"
  rm -f "$home/.made"
fi
cd "$home"
exec "$bin" "$@"
