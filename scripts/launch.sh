#!/bin/bash
# Starts Kestrelday in its program folder: KESTRELDAY_HOME, else
# $XDG_DATA_HOME/kestrelday (~/.local/share/kestrelday). A new folder is
# filled from the template first, once the program can open its windows.
set -euo pipefail
home="${KESTRELDAY_HOME:-${XDG_DATA_HOME:-$HOME/.local/share}/kestrelday}"
template="${KESTRELDAY_TEMPLATE:?}"
bin="${KESTRELDAY_BIN:?}"

fail() {
  echo "kestrelday: $*" >&2
  exit 1
}

# Why no window can open here, as the program itself decides it
# (src/platform/display.cpp) and in its words; nothing when one can.
missing_display() {
  local platform="${QT_QPA_PLATFORM:-}" entry name variable missing=""
  if [ -z "$platform" ]; then
    [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ] && return 0
    echo "cannot open a window: neither DISPLAY nor WAYLAND_DISPLAY is set; start it in a graphical session"
    return 0
  fi
  local entries
  IFS=';' read -ra entries <<<"$platform"
  for entry in "${entries[@]}"; do
    name="${entry%%:*}"
    case "$name" in
    "") continue ;;
    xcb) [ -z "${DISPLAY:-}" ] || return 0; variable=DISPLAY ;;
    wayland*) [ -z "${WAYLAND_DISPLAY:-}" ] || return 0; variable=WAYLAND_DISPLAY ;;
    *) return 0 ;;
    esac
    case " $missing " in
    *" $variable "*) ;;
    *) missing="${missing:+$missing nor }$variable" ;;
    esac
  done
  [ -n "$missing" ] || return 0
  case "$missing" in
  *" nor "*) echo "cannot open a window: neither $missing is set for the platform $platform; start it in a graphical session" ;;
  *) echo "cannot open a window: $missing is not set for the platform $platform; start it in a graphical session" ;;
  esac
}

# --help and --version answer at once: no display and no program folder.
for a in "$@"; do
  case "$a" in
  --help | -h | --version) exec "$bin" "$a" ;;
  esac
done

# A start that opens windows: no option but --autostart (the options run
# without windows, and the program judges those itself).
windows=1
for a in "$@"; do
  case "$a" in
  --autostart) ;;
  -*) windows=0 ;;
  esac
done
if ((windows)); then
  why="$(missing_display)"
  [ -z "$why" ] || fail "$why"
fi

# True when path lies in folder or is it.
inside() {
  case "$(realpath -m "$1")/" in
  "$(realpath -m "$2")"/*) return 0 ;;
  esac
  return 1
}
if inside "$template" "$home" || inside "$bin" "$home" || inside "$home" "$template"; then
  fail "the program folder $home and the installation's files ($template, $bin) lie one in the other; set KESTRELDAY_HOME to a folder of its own"
fi

if [ ! -d "$home/config" ]; then
  [ -d "$template/config" ] || fail "the template of a new program folder is missing ($template); install Kestrelday again"
  # A display that is named but cannot be reached only the program can tell:
  # it says so itself, and nothing is made.
  if ((windows)); then "$bin" --check-display || exit 1; fi
  mkdir -p "$home"
  cp -R "$template/." "$home/"
  rm -f "$home/.made"
fi
if [ "${KESTRELDAY_LINK_PROGRAM:-}" = 1 ] && { [ -L "$home/kestrelday" ] || [ ! -e "$home/kestrelday" ]; }; then
  ln -sfn "$bin" "$home/kestrelday" 2>/dev/null || true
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
