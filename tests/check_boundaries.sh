#!/usr/bin/env bash
# Keeps the architecture's two walls: only src/platform talks to the system
# services, and the Qt-free core never includes Qt.
set -u
root="${1:-.}"
cd "$root/src" || exit 2
fail=0
hits=$(grep -rnE '\b(QMessageBox|QSoundEffect|QDesktopServices|QPrinter|QPrinterInfo)\b|QDateTime::current|QDate::currentDate|QTime::currentTime|std::chrono::system_clock|\btime\(nullptr\)|\blocaltime' \
        --include='*.cpp' --include='*.h' . | grep -v '^./platform/' | grep -v '^./upgrade/')
if [ -n "$hits" ]; then
  echo "System services named outside src/platform:"; echo "$hits"; fail=1
fi
# Files of kd_core: the sources listed for it in each CMakeLists.
core=$(for f in */CMakeLists.txt; do
  d=$(dirname "$f")
  # Everything between "target_sources(kd_core" and its closing parenthesis,
  # whether on one line or several.
  awk '/target_sources\(kd_core/ {on = 1} on {print; if (index($0, ")")) on = 0}' "$f" |
    tr ' ()' '\n\n\n' | grep -E '\.cpp$' | sed "s|^|$d/|"
done)
for c in $core; do
  for f in "$c" "${c%.cpp}.h"; do
    [ -f "$f" ] || continue
    if grep -nE '#include\s*<Q|#include\s*"platform/|#include\s*<qt' "$f" >/dev/null; then
      echo "Qt in the core: $f"; fail=1
    fi
  done
done
[ $fail -eq 0 ] && echo "boundaries kept"
exit $fail
