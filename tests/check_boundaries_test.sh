#!/usr/bin/env bash
# Feeds check_boundaries.sh a copy of the tree with one bad line added at a
# time: each must be refused, and the untouched copy and the allowed includes
# must pass. The tree is copied once; each case puts back the one file (or
# folder) it changed.
set -u
root="${1:-.}"
check="$root/tests/check_boundaries.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fresh() {
  rm -rf "$work/t"
  mkdir -p "$work/t"
  cp -r "$root/src" "$work/t/src"
  cp "$root/CMakeLists.txt" "$work/t/"
}

# expect pass|fail FILE LINE: LINE appended to FILE (under src/).
expect() {
  local want="$1" file="$2" line="$3" out rc
  local target="$work/t/src/$file" dir
  dir=$(dirname "$target")
  local newdir=0 existed=0
  [ -d "$dir" ] || newdir=1
  if [ -e "$target" ]; then
    existed=1
    cp -p "$target" "$work/saved"
  fi
  mkdir -p "$dir"
  printf '%s\n' "$line" >>"$target"
  out=$("$check" "$work/t" 2>&1)
  rc=$?
  if [ $newdir -eq 1 ]; then
    rm -rf "$dir"
  elif [ $existed -eq 1 ]; then
    cp -p "$work/saved" "$target"
  else
    rm -f "$target"
  fi
  if { [ "$want" = fail ] && [ $rc -eq 0 ]; } || { [ "$want" = pass ] && [ $rc -ne 0 ]; }; then
    echo "FAILED: $file + '$line' should $want; the check said:"
    echo "$out"
    failures=$((failures + 1))
  fi
}

fresh
if ! "$check" "$work/t" >/dev/null; then
  echo "FAILED: the tree as it is should pass"
  "$check" "$work/t"
  failures=$((failures + 1))
fi

# Up a layer.
expect fail schedule/frm_todo.cpp '#include "shell/shell.h"'
expect fail alarms/reminder_window.h '#include "shell/option_bar.h"'
expect fail widgets/cool_bar.cpp '#include "schedule/schedule_entry.h"'
expect fail platform/launch.cpp '#include "widgets/pictures.h"'
expect fail store/dates.cpp '#include "platform/services.h"'
# Sideways: another area's windows, or an entry header from below the areas.
expect fail schedule/frm_todo.cpp '#include "alarms/reminder_window.h"'
expect fail alarms/alarm_clock.cpp '#include "schedule/item_editor.h"'
expect fail widgets/global_menu.cpp '#include "alarms/alarms_entry.h"'
expect fail shell/startup.cpp '#include "schedule/frm_todo.h"'
# The core reaching Qt: directly, or through a window header of its own area.
expect fail schedule/day_rows.cpp '#include <QString>'
expect fail schedule/day_rows.cpp '#include "item_editor.h"'
expect fail alarms/alarm_due.cpp '#include "platform/ansi_qt.h"'
# A system service named outside the platform layer.
expect fail schedule/frm_todo.cpp 'static void f() { QMessageBox::information(nullptr, {}, {}); }'
expect fail alarms/reminder_window.cpp 'static auto t = QDateTime::currentDateTime();'
# A folder the layering does not know.
expect fail misc/thing.cpp '#include "store/dates.h"'
# The upgrade wizard reaching Kestrelday's windows; the shared widgets are its to use.
expect fail upgrade/frm_main.cpp '#include "tools/tools_entry.h"'
expect fail upgrade/frm_main.cpp '#include "shell/shell.h"'
expect fail upgrade/CMakeLists.txt 'target_link_libraries(vq_upgrade PUBLIC kd_tools)'
expect pass upgrade/frm_main.cpp '#include "widgets/pictures.h"'
# A library linking upward, and two areas linking each other.
expect fail platform/CMakeLists.txt 'target_link_libraries(kd_platform PUBLIC kd_widgets)'
expect fail schedule/CMakeLists.txt 'target_link_libraries(kd_schedule PUBLIC kd_shell)'
expect fail schedule/CMakeLists.txt 'target_link_libraries(kd_schedule PUBLIC kd_alarms)'

# Allowed: another area's entry header, from an area or the shell.
expect pass schedule/frm_todo.cpp '#include "alarms/alarms_entry.h"'
expect pass shell/option_bar.cpp '#include "schedule/schedule_entry.h"'
expect pass alarms/alarm_due.cpp '#include "alarm_list.h"'
expect pass upgrade/upgrade.cpp '#include "store/hours_mask.h"'

if [ $failures -eq 0 ]; then
  echo "every bad include refused"
  exit 0
fi
exit 1
