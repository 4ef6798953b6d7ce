#!/usr/bin/env bash
# Builds the release and runs every benchmark, then prints each case against
# its floor in one table (the cases measured against a floor). Exits non-zero
# when a case misses its goal. The build takes as many jobs as the machine
# has cores; the benchmarks run one at a time, so none slows another.
# bench_sync runs at its default size (bench_sync YEARS CONTACTS for more).
set -uo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cd "$here"
# The release preset builds only what is installed: the benchmarks are asked for.
cmake --preset release -DKD_BUILD_TESTS=ON >/dev/null && cmake --build --preset release -j"$(nproc)" >/dev/null || exit 2
# Some benchmarks make their files in the current folder: run them in a scratch one.
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
status=0
summary=""
for b in bench_startup bench_alarm_list bench_day_rows bench_store bench_contact_rows \
         bench_overwrite bench_search bench_calendar bench_export bench_windows bench_sync; do
  args=("$@")
  [ "$b" = bench_sync ] && args=() # its arguments are the folder's size
  out="$(cd "$scratch" && "$here/build/release/bench/$b" "${args[@]}" 2>&1)" || status=1
  printf '%s\n' "$out" | sed '/^case (median/,$d'
  summary+="$(printf '%s\n' "$out" | sed -n '/^case (median/,$p' | sed '1{/^case/!d}')"$'\n'
done
echo
printf '%s' "$summary" | awk 'NR==1 || !/^case \(median/' | sed '/^$/d'
exit $status
