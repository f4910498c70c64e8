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
  # The window tests on Wayland desktops: headless sway and weston, and Qt's
  # wayland plug-in.
  sway weston qt6-wayland
  # The Debian package: manual pages from --help, CPack's dependency scan,
  # and the checks of the package and of its desktop files.
  help2man file lintian desktop-file-utils appstream man-db
)

bash "$(dirname "$0")/install-packages.sh" "${packages[@]}"
