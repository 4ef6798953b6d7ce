#!/usr/bin/env bash
# The Debian package made from a build's install rules (as scripts/package.sh
# makes it, compressed quickly): laid out for /usr, its programs stripped,
# its library packages found, the files Debian expects, and no lintian error.
set -euo pipefail
build="$1"
t="$(mktemp -d)"
trap 'rm -rf "$t"' EXIT
fail=0
check() { if ! "$@"; then echo "FAILED: $*"; fail=1; fi; }

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$t" -D CPACK_DEBIAN_COMPRESSION_TYPE=gzip >"$t/log" 2>&1 ||
  { cat "$t/log"; exit 1; }
deb="$(ls "$t"/kestrelday_*_*.deb)"
dpkg-deb -x "$deb" "$t/root"
dpkg-deb -e "$deb" "$t/control"
r="$t/root"

for f in usr/bin/kestrelday usr/bin/vq_fixwright usr/libexec/kestrelday/kestrelday \
  usr/share/kestrelday-template/config/gcon.vqc usr/share/kestrelday-template/vqhelp/index.html \
  usr/share/applications/kestrelday.desktop usr/share/metainfo/org.kestrelday.Kestrelday.metainfo.xml \
  usr/share/icons/hicolor/64x64/apps/kestrelday.png etc/xdg/autostart/kestrelday.desktop \
  usr/share/doc/kestrelday/copyright usr/share/doc/kestrelday/changelog.Debian.gz; do
  check test -e "$r/$f"
done
# Every program on the PATH has its man page.
for p in "$r"/usr/bin/*; do
  check test -f "$r/usr/share/man/man1/$(basename "$p").1.gz"
done
check test -z "$(ls -A "$r" | grep -vx -e usr -e etc)"
check test ! -e "$r/usr/local"
# No test, benchmark or build tool, and every program stripped.
while IFS= read -r f; do
  case "$(basename "$f")" in test_* | bench_* | kd_* | *_screens | fuzz_*) echo "FAILED: $f is packaged"; fail=1 ;; esac
  if readelf -h "$f" >/dev/null 2>&1 && readelf -S "$f" | grep -qE '\.symtab|\.debug_'; then
    echo "FAILED: $f is not stripped"
    fail=1
  fi
done < <(find "$r" -type f)
check grep -qx /etc/xdg/autostart/kestrelday.desktop "$t/control/conffiles"
depends="$(sed -n 's/^Depends: //p' "$t/control/control")"
for lib in libc6 libqt6widgets6 libqt6core6; do
  [[ ", $depends," == *", $lib "* || ", $depends," == *", $lib,"* ]] || { echo "FAILED: Depends lacks $lib: $depends"; fail=1; }
done
check grep -q '^Version: [0-9.]*-1$' "$t/control/control"
errors="$(lintian --tag-display-limit 0 "$deb" 2>&1 | grep '^E:' || true)"
check test -z "$errors"
[ -z "$errors" ] || echo "$errors"
exit $fail
