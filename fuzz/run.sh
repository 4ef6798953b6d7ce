#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for a few seconds.
# run.sh <source dir> <build dir> <core sources file> [seconds] [target...]
set -euo pipefail
src="$(realpath "$1")" build="$(realpath -m "$2")" sources="$(realpath "$3")" seconds="${4:-4}"
shift $(( $# < 4 ? $# : 4 ))
cmake -S "$src/fuzz" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ \
      -DKD_SOURCE_DIR="$src" -DKD_CORE_SOURCES_FILE="$sources" >/dev/null
cmake --build "$build" -j8 >/dev/null
targets=("$@")
if ((${#targets[@]} == 0)); then
  for f in "$src"/fuzz/fuzz_*.cpp; do targets+=("$(basename "${f%.cpp}")"); done
fi
fail=0
for t in "${targets[@]}"; do
  corpus="$build/corpus/$t"
  mkdir -p "$corpus"
  seeds=()
  [ -d "$src/fuzz/corpus/$t" ] && seeds=("$src/fuzz/corpus/$t")
  if ASAN_OPTIONS=detect_leaks=0 "$build/$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
       -artifact_prefix="$build/$t-" "$corpus" "${seeds[@]}" >"$build/$t.log" 2>&1; then
    echo "$t: $(grep -Eo 'Done [0-9]+ runs' "$build/$t.log" | tail -1)"
  else
    echo "$t: FAILED, see $build/$t.log"; tail -30 "$build/$t.log"; fail=1
  fi
done
exit $fail
