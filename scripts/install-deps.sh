#!/usr/bin/env bash
# Installs the Debian packages Glimbo needs on Debian 12 (bookworm) or
# Debian 13 (trixie): with --window only what building the program (as
# scripts/build.sh does) and starting the window need (scripts/run.sh); with
# --package that and what making the Debian package needs
# (scripts/package.sh); with --package-check what checking that package needs
# (scripts/check-package.sh); without an option everything its tests,
# package and browser tests use (scripts/test.sh), and the browser tests' npm
# packages. Idempotent: does nothing (and prints nothing) when all packages
# are present.
set -euo pipefail
case "${1:-}" in
  --window) purpose=window ;;
  --package) purpose=package ;;
  --package-check) purpose=package-check ;;
  "") purpose=all ;;
  *) echo "usage: bash scripts/install-deps.sh [--window|--package|--package-check]" >&2; exit 2 ;;
esac

# Building Glimbo (with its tests, which scripts/build.sh builds too) and
# starting the window.
window=(
  build-essential cmake pkg-config
  # glimbo-cli's pictures: Mesa's OpenGL through EGL, without a display;
  # gl2ps records the frame as vectors.
  libegl-dev libegl-mesa0 libgl2ps-dev
  libgtest-dev
  # Qt, its X11 platform plug-in and its translations (the package's own
  # Depends, so that the tests see what users get).
  qt6-base-dev qt6-qpa-plugins qt6-translations-l10n
  # glimbo-cli's fit picture: plotted by QCustomPlot (its Qt 6 build, named
  # alike in Debian 12 and 13), written as SVG too.
  qt6-svg-dev libqcustomplot-dev
  libgl-dev libglu1-mesa-dev libgl1-mesa-dri
  libxcb1-dev
  # The window on a machine without a display (xvfb-run).
  xvfb xauth
)

# Making the Debian package, beyond the above: its manual pages from
# --help, CPack's scan of the libraries it depends on.
package=(help2man file)

# Checking the package: its desktop files, its AppStream metadata, lintian,
# its manual pages as man finds them, its hardening, its window found and
# read on a virtual X server.
package_check=(lintian desktop-file-utils appstream man-db devscripts xdotool x11-utils)

# The tests, the benchmarks and the web page, beyond the above.
tests=(
  libbenchmark-dev
  # The window tests on a desktop with a window manager, driven and read
  # through the X server.
  openbox x11-utils xdotool
  # The window as a screen reader reads it: the AT-SPI registry on a
  # private session bus, and Python's client of it.
  at-spi2-core dbus-daemon python3-pyatspi
  # The window tests on Wayland desktops: headless sway and weston, and Qt's
  # wayland plug-in.
  sway weston qt6-wayland
  # glimbo-cli's stream is tested with this battery, its JSON files are read
  # back by Python's own json module.
  dieharder python3
  # The fuzz targets (scripts/fuzz.sh): clang and its libFuzzer and sanitizer
  # runtimes (clang 14 on Debian 12, 19 on Debian 13).
  clang libclang-rt-dev
  # glimbo-cli sweep --slurm is tested on a one-machine Slurm cluster
  # (scripts/slurm-cluster.sh; ip brings up the loopback interface of the
  # test's own network namespace).
  slurmctld slurmd slurm-client munge iproute2
  # A "," locale for the tests, compiled from its source by localedef.
  locales
  # The vector pictures are drawn back to pixels by the viewers' own tools.
  poppler-utils librsvg2-bin ghostscript
  # The web page: the view's recorded scene built for WebAssembly, and its
  # browser tests in headless Chromium driven from Node.js (web/tests/).
  emscripten nodejs npm chromium
  # The web page's fonts cut to the letters it shows (scripts/web.sh).
  python3-fonttools
)

# Where the releases name things differently.
release="$(. /etc/os-release && echo "${VERSION_CODENAME:-}")"
case "$release" in
  bookworm)
    # QtOpenGL's headers are a package of their own; Liberation 2 is
    # fonts-liberation2 (fonts-liberation is the older 1.07).
    # Boost.Math's Kolmogorov-Smirnov distribution needs Boost 1.75 or
    # later, and libboost-math-dev is 1.74 here.
    window+=(libqt6opengl6-dev fonts-liberation2 libboost-math1.81-dev) ;;
  *)
    # From Debian 13 on, qt6-base-dev holds QtOpenGL and fonts-liberation is
    # Liberation 2.
    window+=(fonts-liberation libboost-math-dev) ;;
esac

case "$purpose" in
  window) packages=("${window[@]}") ;;
  package) packages=("${window[@]}" "${package[@]}") ;;
  package-check) packages=("${package_check[@]}") ;;
  all) packages=("${window[@]}" "${package[@]}" "${package_check[@]}" "${tests[@]}") ;;
esac
bash "$(dirname "$0")/install-packages.sh" "${packages[@]}"
[ "$purpose" = all ] || exit 0

# The browser tests' npm packages, exactly as web/package-lock.json locks
# them; installed again only when the lock changed.
web="$(dirname "$0")/../web"
stamp="$web/node_modules/.glimbo-lock"
if ! cmp -s "$web/package-lock.json" "$stamp" 2>/dev/null; then
  (cd "$web" && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
  cp "$web/package-lock.json" "$stamp"
fi
