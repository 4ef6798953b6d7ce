#!/usr/bin/env bash
# The installed tree: its desktop entries and its AppStream metainfo
# validate, its man page formats without warnings, and its launcher is
# where the desktop entry's Exec looks (the prefix's bin).
set -euo pipefail
build="$1"
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT
# A home elsewhere, so the autostart entry goes into the prefix, never the
# real user's settings.
env HOME="$prefix/home" XDG_CONFIG_HOME= cmake --install "$build" --prefix "$prefix" >/dev/null
fail=0
check() { if ! "$@"; then echo "FAILED: $*"; fail=1; fi; }
check test -x "$prefix/bin/kestrelday"
# The modules the program loads on first use, beside it.
for m in sound exchange sync; do
  check test -f "$prefix/libexec/kestrelday/libkestrelday_$m.so"
done
check desktop-file-validate "$prefix/share/applications/kestrelday.desktop"
check desktop-file-validate "$prefix/etc/xdg/autostart/kestrelday.desktop"
check grep -qx 'Exec=kestrelday --autostart' "$prefix/etc/xdg/autostart/kestrelday.desktop"
check appstreamcli validate --no-net "$prefix/share/metainfo/org.kestrelday.Kestrelday.metainfo.xml"
warnings="$(groff -man -ww -z "$prefix/share/man/man1/kestrelday.1" 2>&1)"
check test -z "$warnings"
exit $fail
