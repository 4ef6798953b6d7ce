#!/usr/bin/env bash
# Installs the Debian packages Kestrelday needs, when any is missing: with
# --build only what building the program and its package takes (run.sh,
# package.sh), else also what the tests run (test.sh).
# calcurse, khal, python3-icalendar and python3-vobject are other programs'
# readers of the exported files, for the exchange's cross-checks;
# python3-pyatspi and at-spi2-core read the windows over the accessibility bus;
# radicale and xandikos are the CalDAV/CardDAV servers the sync's tests start on
# loopback, python3-caldav another client of them; lintian checks the Debian package.
set -euo pipefail
pkgs=(build-essential dpkg-dev cmake ninja-build qt6-base-dev qt6-qpa-plugins libxcb1-dev pkg-config
      qt6-multimedia-dev libgl1-mesa-dev libical-dev qtkeychain-qt6-dev fonts-liberation fonts-comic-neue)
if [ "${1:-}" != --build ]; then
  pkgs+=(libgtest-dev libgmock-dev libbenchmark-dev clang-format clang libclang-rt-dev
         xvfb xauth imagemagick poppler-utils
         calcurse khal python3-icalendar python3-vobject python3-pyatspi at-spi2-core
         qt6-wayland dbus-daemon desktop-file-utils appstream radicale xandikos python3-caldav lintian)
fi
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    # A fresh system need not have sudo: say what to install instead of failing on it.
    if ! command -v sudo >/dev/null; then
      echo "deps.sh: missing packages: ${missing[*]}" >&2
      echo "deps.sh: install them as root (apt-get install ${missing[*]}), or install sudo" >&2
      exit 1
    fi
    sudo="sudo"
  fi
  echo "Installing: ${missing[*]}"
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
