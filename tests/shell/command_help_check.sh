#!/bin/sh
# --help, -h and --version answer on standard output and end with 0, with no
# display at all and before any window: a script's way to ask.
set -u
program=$1
fail=0
for option in --help -h --version; do
    out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" "$option" </dev/null 2>/dev/null)
    code=$?
    if [ "$code" -ne 0 ]; then
        echo "$option: exit code $code"; fail=1
    fi
    case "$option" in
    --version) want="kestrelday [0-9]*.[0-9]*" ;;
    *) want="*--import-calendar FILE.ics*" ;;
    esac
    # shellcheck disable=SC2254
    case "$out" in
    $want) ;;
    *) echo "$option: unexpected output: $out"; fail=1 ;;
    esac
done
exit $fail
