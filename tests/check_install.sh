#!/usr/bin/env bash
# The installed tree, for a prefix in the home folder (~/.local) and for /usr
# (through DESTDIR): every file where the desktop looks for it, no installed
# file inside the user's program folder, the entries, metainfo and man pages
# valid. Then the launcher: it refuses to start without a display, in the
# program's own words and before it makes anything; offscreen it fills a new
# program folder from the template, and again after the user deleted it.
set -euo pipefail
build="$1"
t="$(mktemp -d)"
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill -9 "$p" 2>/dev/null || true; done
  rm -rf "$t"
}
trap cleanup EXIT
fail=0
check() { if ! "$@"; then echo "FAILED: $*"; fail=1; fi; }

# A user of its own: home, settings and runtime folders in the scratch folder.
# With AS_USER_EXEC set the command takes the calling shell's place, so that a
# background start's pid is the program's own (the launcher execs it) and a
# kill ends the program instead of orphaning it.
as_user() {
  local home="$1"
  shift
  ${AS_USER_EXEC:+exec} env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_DATA_HOME -u XDG_CONFIG_HOME \
    -u KESTRELDAY_HOME HOME="$home" XDG_RUNTIME_DIR="$home/run" ASAN_OPTIONS=detect_leaks=0 "$@"
}

# The files of one installation, rooted at root with the prefix prefix.
check_tree() {
  local root="$1" prefix="$2" autostart="$3"
  local p="$root$prefix"
  for f in bin/kestrelday bin/vq_fixwright libexec/kestrelday/kestrelday libexec/kestrelday/launch.sh; do
    check test -x "$p/$f"
  done
  for f in share/kestrelday-template/config/gcon.vqc share/kestrelday-template/vqhelp/index.html \
    share/kestrelday-template/vqhelp/fixwright.html share/applications/kestrelday.desktop \
    share/metainfo/org.kestrelday.Kestrelday.metainfo.xml share/icons/hicolor/64x64/apps/kestrelday.png \
    share/doc/kestrelday/copyright share/doc/kestrelday/changelog.Debian.gz \
    share/man/man1/kestrelday.1.gz share/man/man1/vq_fixwright.1.gz \
    libexec/kestrelday/libkestrelday_sound.so libexec/kestrelday/libkestrelday_exchange.so \
    libexec/kestrelday/libkestrelday_sync.so; do
    check test -f "$p/$f"
  done
  check test -f "$root$autostart/kestrelday.desktop"
  check desktop-file-validate "$p/share/applications/kestrelday.desktop"
  check desktop-file-validate "$root$autostart/kestrelday.desktop"
  check grep -qx 'Exec=kestrelday --autostart' "$root$autostart/kestrelday.desktop"
  check appstreamcli validate --no-net "$p/share/metainfo/org.kestrelday.Kestrelday.metainfo.xml"
  for page in kestrelday vq_fixwright; do
    warnings="$(zcat "$p/share/man/man1/$page.1.gz" | groff -man -ww -z 2>&1)"
    check test -z "$warnings"
  done
  # Only what a user runs: no test, benchmark, screenshot program or build tool.
  while IFS= read -r f; do
    case "$(basename "$f")" in test_* | bench_* | kd_* | *_screens | fuzz_*) echo "FAILED: $f is installed"; fail=1 ;; esac
  done < <(find "$p" -type f)
}

# A prefix in the home folder, whose share is also where program folders go.
home="$t/home"
mkdir -p "$home/run"
as_user "$home" cmake --install "$build" --prefix "$home/.local" >/dev/null
check_tree "" "$home/.local" "$home/.config/autostart"
folder="$home/.local/share/kestrelday"
# Nothing went where a user's program folder is.
check test ! -e "$folder"

# /usr, as a package lays it out: the autostart entry under /etc.
DESTDIR="$t/root" as_user "$home" cmake --install "$build" --prefix /usr >/dev/null
check_tree "$t/root" /usr /etc/xdg/autostart

# Without a display the launcher and the program say the same and end with 1;
# the launcher has made no folder. An unreachable display passes that check
# and is caught when Qt cannot connect.
launcher="$home/.local/bin/kestrelday"
program="$home/.local/libexec/kestrelday/kestrelday"
empty="$t/empty"
mkdir -p "$empty"
while IFS='|' read -r vars expect; do
  out="$(cd "$empty" && as_user "$home" $vars "$program" 2>&1 >/dev/null)" && rc=0 || rc=$?
  if [ "$rc" -ne 1 ] || [[ "$out" != *"kestrelday: cannot open a window: $expect"* ]]; then
    echo "FAILED: the program with [$vars] ended with $rc: $out"
    fail=1
  fi
  check test -z "$(ls -A "$empty")"
  if [[ "$expect" != "the display could not be reached" ]]; then
    launched="$(as_user "$home" $vars "$launcher" 2>&1 >/dev/null)" && rc=0 || rc=$?
    check test "$rc" -eq 1
    [ "$launched" = "$out" ] || { echo "FAILED: the launcher with [$vars] says: $launched"; fail=1; }
    check test ! -e "$folder"
  fi
done <<'EOF'
|neither DISPLAY nor WAYLAND_DISPLAY is set
QT_QPA_PLATFORM=xcb WAYLAND_DISPLAY=wayland-9|DISPLAY is not set for the platform xcb
QT_QPA_PLATFORM=wayland DISPLAY=:987|WAYLAND_DISPLAY is not set for the platform wayland
QT_QPA_PLATFORM=wayland;xcb|neither WAYLAND_DISPLAY nor DISPLAY is set for the platform wayland;xcb
QT_QPA_PLATFORM=xcb:nograb DISPLAY=:987|the display could not be reached
DISPLAY=:987|the display could not be reached
EOF

# --help and --version answer without a display and make no program folder.
for option in --help --version; do
  out="$(as_user "$home" "$launcher" "$option" 2>/dev/null)" && rc=0 || rc=$?
  [ "$rc" -eq 0 ] && [[ "$out" == *kestrelday* ]] || { echo "FAILED: $option: $rc $out"; fail=1; }
  check test ! -e "$folder"
done

out="$(cd "$empty" && as_user "$home" "$home/.local/bin/vq_fixwright" 2>&1)" && rc=0 || rc=$?
[ "$rc" -eq 1 ] && [[ "$out" == "vq_fixwright: cannot open a window: neither DISPLAY nor"* ]] ||
  { echo "FAILED: the wizard without a display: $rc $out"; fail=1; }

# A program folder holding the installation, and an installation that lost its
# template, are refused before anything is made.
out="$(as_user "$home" QT_QPA_PLATFORM=offscreen KESTRELDAY_HOME="$home/.local/share" "$launcher" 2>&1)" && rc=0 || rc=$?
[ "$rc" -eq 1 ] && [[ "$out" == *"lie one in the other"* ]] || { echo "FAILED: a folder holding the installation: $rc $out"; fail=1; }
mv "$home/.local/share/kestrelday-template" "$t/moved"
out="$(as_user "$home" QT_QPA_PLATFORM=offscreen "$launcher" 2>&1)" && rc=0 || rc=$?
[ "$rc" -eq 1 ] && [[ "$out" == *"template of a new program folder is missing"* ]] || { echo "FAILED: no template: $rc $out"; fail=1; }
check test ! -e "$folder"
mv "$t/moved" "$home/.local/share/kestrelday-template"

# Offscreen the launcher fills a new folder and the program runs in it.
started() {
  for _ in $(seq 300); do
    [ -e "$folder/.kestrelday.lock" ] && return 0
    sleep 0.1
  done
  return 1
}
start() {
  rm -f "$folder/.kestrelday.lock" # a killed copy's
  AS_USER_EXEC=1 as_user "$home" QT_QPA_PLATFORM=offscreen "$launcher" >"$t/out" 2>&1 &
  pids+=($!)
  check started
  kill "${pids[-1]}" && wait "${pids[-1]}" 2>/dev/null || true
}
start
check test -f "$folder/config/gcon.vqc"
check test "$(readlink "$folder/kestrelday")" = "$program"
# Deleting the program folder starts afresh; the installation is whole.
rm -rf "$folder"
start
check test -f "$folder/config/gcon.vqc"
# A folder that holds config is the user's: used as it is, nothing copied over it.
echo mine >"$folder/vqhelp/index.html"
start
check test "$(cat "$folder/vqhelp/index.html")" = mine

exit $fail
