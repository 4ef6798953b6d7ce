#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each a fixed number of times
# from a fixed seed, so the test takes the same short time on every run.
# run.sh <source dir> <build dir> <core sources file> [runs] [target...]
# Exits 77 (skipped) when clang++ is not installed.
set -euo pipefail
src="$(realpath "$1")" build="$(realpath -m "$2")" sources="$(realpath "$3")" runs="${4:-3000}"
shift $(( $# < 4 ? $# : 4 ))
if ! command -v clang++ >/dev/null; then
  echo "clang++ is not installed (scripts/deps.sh installs it): fuzz targets not run"
  exit 77
fi
mkdir -p "$build"
if ! cmake -S "$src/fuzz" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ \
       -DKD_SOURCE_DIR="$src" -DKD_CORE_SOURCES_FILE="$sources" >"$build/configure.log" 2>&1 ||
   ! cmake --build "$build" -j8 >"$build/build.log" 2>&1; then
  echo "building the fuzz targets failed:"; tail -40 "$build/configure.log" "$build/build.log"; exit 1
fi
targets=("$@")
if ((${#targets[@]} == 0)); then
  for f in "$src"/fuzz/fuzz_*.cpp; do targets+=("$(basename "${f%.cpp}")"); done
fi
# Targets whose one input does a day's work get fewer runs.
# fuzz_import works on disk.
declare -A divisor=([fuzz_alarm_list]=10 [fuzz_journal]=4 [fuzz_import]=10)
fail=0
for t in "${targets[@]}"; do
  corpus="$build/corpus/$t"
  rm -rf "$corpus"; mkdir -p "$corpus"
  seeds=()
  [ -d "$src/fuzz/corpus/$t" ] && seeds=("$src/fuzz/corpus/$t")
  n=$(( runs / ${divisor[$t]:-1} ))
  if ASAN_OPTIONS=detect_leaks=0 "$build/$t" -runs="$n" -seed=1 -timeout=10 -rss_limit_mb=2048 \
       -artifact_prefix="$build/$t-" "$corpus" "${seeds[@]}" >"$build/$t.log" 2>&1; then
    echo "$t: $(grep -Eo 'Done [0-9]+ runs' "$build/$t.log" | tail -1)"
  else
    echo "$t: FAILED, see $build/$t.log"; tail -30 "$build/$t.log"; fail=1
  fi
done
exit $fail
