#!/usr/bin/env bash
# module_copies_check.sh <program> <module>...: the modules take the layers
# they use from the program, so no function or global of the program is
# defined again in a module (where the program's would win at load and the
# module's copy lie unused beside it), and every name a module needs of the
# program is one the program exports.
set -u
program="$1"
shift
# Strong definitions only: inline functions and templates are weak in both.
defined() { nm -D --defined-only "$1" | awk '$2 ~ /^[TDBR]$/ {print $3}' | sort -u; }
fail=0
ours=$(defined "$program")
for module in "$@"; do
  copies=$(comm -12 <(printf '%s\n' "$ours") <(defined "$module") | grep '^_ZN2kd' | c++filt)
  if [ -n "$copies" ]; then
    echo "$(basename "$module") holds its own copy of the program's:"
    echo "$copies" | head -20
    fail=1
  fi
  exported=$(nm -D --defined-only "$program" | awk '{print $3}' | sort -u)
  missing=$(comm -23 <(nm -D --undefined-only "$module" | awk '{print $2}' | grep '^_ZN2kd' | sort -u) \
    <(printf '%s\n' "$exported") | c++filt)
  if [ -n "$missing" ]; then
    echo "$(basename "$module") needs what the program does not export:"
    echo "$missing" | head -20
    fail=1
  fi
done
[ $fail -eq 0 ] && echo "each module holds only its own code"
exit $fail
