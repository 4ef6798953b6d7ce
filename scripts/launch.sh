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
# Files named on the command line are the caller's, relative to where it
# stands: make them whole paths before moving into the program folder.
args=()
prev=""
for a in "$@"; do
  case "$prev" in
  --export-calendar | --export-contacts | --import-calendar | --import-contacts)
    [[ "$a" == /* ]] || a="$PWD/$a" ;;
  *) case "$a" in
     /* | -*) ;;
     *.ics | *.ICS | *.ical | *.ifb | *.vcf | *.VCF | *.vcard) a="$PWD/$a" ;;
     esac ;;
  esac
  args+=("$a")
  prev="$a"
done
cd "$home"
exec "$bin" "${args[@]}"
