#!/usr/bin/env bash
# Keeps the layers of ARCHITECTURE.md: only src/platform talks to the system
# services, the Qt-free core never includes Qt, no include goes up a layer or
# sideways into another area, and no library links a layer above its own.
set -u
root="${1:-.}"
cd "$root/src" || exit 2
fail=0
areas="schedule alarms calendar contacts deskslips search tools exchange sync"

hits=$(grep -rnE '\b(QMessageBox|QSoundEffect|QDesktopServices|QPrinter|QPrinterInfo|QFileDialog|QLocalServer|QLocalSocket|QLockFile|QDBusConnection|QDBusInterface|QDBusMessage|QKeychain|QFileSystemWatcher)\b|QDateTime::current|QDate::currentDate|QTime::currentTime|std::chrono::system_clock|\btime\(nullptr\)|\blocaltime' \
  --include='*.cpp' --include='*.h' . | grep -v '^./platform/')
if [ -n "$hits" ]; then
  echo "System services named outside src/platform:"
  echo "$hits"
  fail=1
fi

# Files of the Qt-free core: the sources listed for kd_core in each
# CMakeLists, and an area's own core library (kd_<area>_core_sources), whether
# on one line or several.
core=$(for f in */CMakeLists.txt; do
  d=$(dirname "$f")
  awk '/target_sources\(kd_core|set\(kd_[a-z]+_core_sources/ {on = 1}
       on {print; if (index($0, ")")) on = 0}' "$f" |
    tr ' ()' '\n\n\n' | grep -E '\.cpp$' | sed "s|^|$d/|"
done)
declare -A in_core
for c in $core; do in_core[$c]=1; done
is_core() { # a core file, or a header of one
  local f="${1%.h}"
  f="${f%.cpp}.cpp"
  [ -n "${in_core[$f]:-}" ]
}
is_area() { [[ " $areas " == *" $1 "* ]]; }

# The folders a file of each folder may include from (besides std and Qt).
declare -A allowed=([store]="store" [platform]="store platform" [widgets]="store platform widgets"
  [shell]="store platform widgets shell" [upgrade]="store platform widgets upgrade")
for a in $areas; do allowed[$a]="store platform widgets $a"; done

while IFS= read -r file; do
  file="${file#./}"
  dir="${file%%/*}"
  if [ -z "${allowed[$dir]:-}" ]; then
    echo "A folder outside the layers: $file"
    fail=1
  elif is_core "$file" && grep -qE '#include\s*<(Q|qt)' "$file"; then
    echo "Qt in the core: $file"
    fail=1
  fi
done < <(find . -name '*.cpp' -o -name '*.h' | sort)

while IFS=: read -r file inc; do
  file="${file#./}"
  dir="${file%%/*}"
  ok="${allowed[$dir]:-}"
  [ -n "$ok" ] || continue
  if [[ "$inc" != */* ]]; then
    target="$dir/$inc"
  else
    target="$inc"
  fi
  top="${target%%/*}"
  bad=""
  if [[ " $ok " != *" $top "* ]]; then
    # Another area only through its entry header, from an area or the shell.
    if is_area "$top" && [ "$target" = "$top/${top}_entry.h" ] &&
      { is_area "$dir" || [ "$dir" = shell ]; }; then
      :
    elif [ "$dir" = sync ] && [ "$top" = exchange ] && is_core "$file" && is_core "$target"; then
      : # the sync's core uses the exchange's Qt-free mapping to iCalendar and vCard
    else
      bad="goes up or sideways"
    fi
  fi
  if [ -z "$bad" ] && [ "$top" != store ] && is_core "$file"; then
    # Within its own area the core includes only Qt-free headers: those of
    # core files, or header-only ones without Qt.
    if [ -f "${target%.h}.cpp" ]; then
      is_core "$target" || bad="reaches beyond the core"
    elif grep -qE '#include\s*<(Q|qt)|#include\s*"(platform|widgets)/' "$target" 2>/dev/null; then
      bad="reaches beyond the core"
    fi
  fi
  if [ -n "$bad" ]; then
    echo "Include $bad: $file includes \"$inc\""
    fail=1
  fi
done < <(grep -rE --include='*.cpp' --include='*.h' '^\s*#\s*include\s*"' . |
  sed -E 's/^([^:]+):\s*#\s*include\s*"([^"]+)".*/\1:\2/')

# The libraries: each links only layers below its own; areas may link areas.
rank() {
  case "$1" in
  kd_core | kd_*_core) echo 0 ;;
  kd_platform) echo 1 ;;
  kd_widgets) echo 2 ;;
  kd_shell) echo 4 ;;
  *) is_area "${1#kd_}" && echo 3 ;;
  esac
}
area_links=""
while read -r lib deps; do
  if [[ "$lib" == vq_* ]]; then
    # The upgrade wizard, a program of its own: the core, the platform and the
    # shared widgets only.
    for d in $deps; do
      dr=$(rank "$d")
      if [ -n "$dr" ] && [ "$dr" -gt 2 ]; then
        echo "The upgrade wizard links Kestrelday's windows: $lib links $d"
        fail=1
      fi
    done
    continue
  fi
  r=$(rank "$lib")
  [ -n "$r" ] || continue
  for d in $deps; do
    dr=$(rank "$d")
    [ -n "$dr" ] || continue
    if [[ "$lib" == kd_*_core ]] && { [ "$d" = kd_core ] ||
      { [ "$lib" = kd_sync_core ] && [ "$d" = kd_exchange_core ]; }; }; then
      : # an area's core on kd_core; the sync's on the exchange's, as its includes
    elif [ "$dr" -gt "$r" ] || { [ "$dr" -eq "$r" ] && [ "$r" -ne 3 ]; }; then
      echo "A library links upward: $lib links $d"
      fail=1
    fi
    [ "$dr" -eq 3 ] && [ "$r" -eq 3 ] && area_links+="$lib $d"$'\n'
  done
done < <(cat */CMakeLists.txt ../CMakeLists.txt 2>/dev/null |
  awk '/target_link_libraries\(/ {on = 1; s = ""} on {s = s " " $0; if (index($0, ")")) {on = 0; print s}}' |
  sed -E 's/.*target_link_libraries\(\s*([A-Za-z0-9_]+)/\1/; s/\)//; s/\b(PUBLIC|PRIVATE|INTERFACE)\b//g')

# An operation two areas need of each other goes on the Navigator instead.
if [ -n "$area_links" ] && ! printf '%s' "$area_links" | tsort >/dev/null 2>&1; then
  echo "Areas link each other in a circle:"
  printf '%s' "$area_links"
  fail=1
fi

[ $fail -eq 0 ] && echo "boundaries kept"
exit $fail
