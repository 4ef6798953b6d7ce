#!/usr/bin/env bash
# Builds the release for /usr in build/package (the program, the upgrade
# wizard, the template, help pages, icons, desktop entries, metainfo and man
# pages; no tests) with Debian's build flags, and writes the Debian package
# there. Prints the package's path last.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/deps.sh" --build
cd "$here"
# Debian's hardening (stack protector, fortify, relro and bindnow), without
# debug information: the package's programs are stripped.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all DEB_CXXFLAGS_MAINT_STRIP=-g
cmake --preset package \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >/dev/null
cmake --build --preset package
rm -f build/package/kestrelday_*.deb
cpack --preset package >/dev/null
ls "$here"/build/package/kestrelday_*.deb
