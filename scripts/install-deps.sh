#!/usr/bin/env bash
# Installs every package needed to build, run and test Glimbo on Debian 12.
# Idempotent: does nothing (and prints nothing) when all packages are present.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  # glimbo-cli's pictures: Mesa's OpenGL through EGL, without a display.
  libegl-dev libegl-mesa0
  libgtest-dev libbenchmark-dev
  qt6-base-dev libqt6opengl6-dev qt6-translations-l10n
  libgl-dev libglu1-mesa-dev libgl1-mesa-dri
  libxcb1-dev
  xvfb xauth fonts-liberation
  # The window tests on a desktop with a window manager, driven and read
  # through the X server.
  openbox x11-utils xdotool
  # The Debian package: manual pages from --help, CPack's dependency scan,
  # and the checks of the package and of its desktop files.
  help2man file lintian desktop-file-utils appstream man-db
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
