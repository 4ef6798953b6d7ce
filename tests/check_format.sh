#!/usr/bin/env bash
# Fails on a source file that differs from the house style (.clang-format):
# every tracked *.cpp and *.h, or the files named after the root.
set -u
root="${1:-.}"
shift || true
cd "$root" || exit 2
if [ $# -gt 0 ]; then
  files=("$@")
elif git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files '*.cpp' '*.h')
else
  mapfile -t files < <(find src tests bench screenshots resources -name '*.cpp' -o -name '*.h' 2>/dev/null)
fi
out=$(clang-format --dry-run --Werror "${files[@]}" 2>&1)
if [ -n "$out" ]; then
  echo "$out" | grep -E 'error:' | cut -d: -f1 | sort -u | sed 's/^/not formatted: /'
  echo "clang-format -i <file> formats it."
  exit 1
fi
echo "${#files[@]} files formatted"
