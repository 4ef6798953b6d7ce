#!/usr/bin/env bash
# check_format.sh refuses a file laid out against the house style and
# accepts the same code once formatted.
set -u
root="${1:-.}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$root/.clang-format" "$work/"
printf 'namespace kd {\nint  twice( int x ) {return x*2;}\n}\n' >"$work/bad.cpp"
if "$root/tests/check_format.sh" "$work" bad.cpp >/dev/null; then
  echo "FAILED: a misformatted file passed"
  exit 1
fi
clang-format -i "$work/bad.cpp"
if ! "$root/tests/check_format.sh" "$work" bad.cpp >/dev/null; then
  echo "FAILED: the formatted file was refused"
  exit 1
fi
echo "a misformatted file is refused"
