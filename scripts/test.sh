#!/usr/bin/env bash
# Installs what Glimbo needs, builds it and runs every test: the whole suite
# on a virtual X server managed by the openbox window manager, as on a
# user's desktop, with the tests labelled "scaled" once more on a screen
# scaled to 200 %; the tests labelled "bare_display" on an X server of their
# own without a window manager; the tests labelled "wayland" on a headless
# sway compositor through Qt's wayland platform (scripts/with-sway.sh), and
# "wayland_qt_decoration" on a headless weston, where Qt draws the title bars; the
# web page's view against the window's frames and the whole page in headless
# Chromium (scripts/test-web-view.sh, scripts/test-web.sh); then
# the engine and command-line tests again with the address and
# undefined-behaviour sanitizers, the fuzz targets for a bounded time,
# glimbo-cli with software extended reals, for arm64 and for WebAssembly
# against the x87 build, and last the Debian package
# (scripts/check-package.sh), here and on a minimal system of this release
# (scripts/check-package-minimal.sh); and all of it once more on a minimal
# system of the other supported release (scripts/test-minimal.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
# Each stage says when it ends, so that a slow one shows in CI's log.
stage() { echo "test.sh: $1 done at $((SECONDS / 60)) min $((SECONDS % 60)) s"; }
bash scripts/install-deps.sh
stage "packages"

# Large enough for the main window at scale 2 (1564 x 1110 and its decoration).
screen="-screen 0 1920x1400x24"

bash scripts/build.sh build
stage "build"
(cd build && xvfb-run -a -s "$screen" ../scripts/with-openbox.sh bash -c '
  ctest --output-on-failure -j2 -LE "bare_display|wayland" &&
  QT_SCALE_FACTOR=2 ctest --output-on-failure -L scaled')
(cd build && xvfb-run -a -s "$screen" ctest --output-on-failure -L bare_display)
(cd build && ../scripts/with-sway.sh ctest --output-on-failure -L '^wayland$')
(cd build && ../scripts/with-weston.sh ctest --output-on-failure -L wayland_qt_decoration)
stage "suite"

# The web page's view against the window's frames, in headless Chromium.
bash scripts/test-web-view.sh build
stage "web view"
# The whole page in headless Chromium: layout, fields against glimbo-cli's,
# commands, offline use (about 1.5 min on two processors, the page built too).
bash scripts/test-web.sh build
stage "web page"

bash scripts/build.sh build-sanitize -DGLIMBO_GUI=OFF -DGLIMBO_BENCH=OFF -DGLIMBO_SANITIZE=ON
(cd build-sanitize && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j2)
stage "sanitizers"

# The engine with its extended reals in software (-DGLIMBO_EXTENDED=soft, as
# on processors without the x87 unit): the engine's and glimbo-cli's tests
# again, which hold it to the x87 build's results.
bash scripts/build.sh build-soft -DGLIMBO_EXTENDED=soft -DGLIMBO_GUI=OFF -DGLIMBO_BENCH=OFF
(cd build-soft && ctest --output-on-failure -j2 -L 'stats|cli')
stage "software extended reals"

# The fuzz targets of every text the programs read, 15 s each with clang's
# sanitizers (scripts/fuzz.sh; the README tells how to fuzz for longer).
bash scripts/fuzz.sh 15
stage "fuzzing"

# glimbo-cli with the software extended reals (build-soft, above) against
# the x87 build on 10^4 random panels (tests/cross/compare_builds.py: every
# field, error, exit status and file byte for byte).
python3 tests/cross/compare_builds.py build/app/cli/glimbo-cli build-soft/app/cli/glimbo-cli \
  --panels 10000 --seed 1
stage "software extended reals end to end"

# Other processors: the engine's tests built for arm64 under qemu and for
# WebAssembly under Node.js (scripts/build-cross.sh, which installs their
# compilers), and each build's glimbo-cli against the x87 build on 500
# random panels. GLIMBO_CI_OTHER_PROCESSORS=0 leaves both out, =wasm runs
# only WebAssembly's.
other_processors="${GLIMBO_CI_OTHER_PROCESSORS:-1}"
if [ "$other_processors" = 1 ]; then
  bash scripts/build-cross.sh aarch64
  (cd build-aarch64 && ctest --output-on-failure -j"$(nproc)")
  python3 tests/cross/compare_builds.py build/app/cli/glimbo-cli \
    "qemu-aarch64-static -L /usr/aarch64-linux-gnu build-aarch64/app/cli/glimbo-cli" --panels 500 --seed 2
  stage "arm64"
fi
if [ "$other_processors" = 1 ] || [ "$other_processors" = wasm ]; then
  bash scripts/build-cross.sh wasm
  (cd build-wasm && ctest --output-on-failure -j"$(nproc)")
  python3 tests/cross/compare_builds.py build/app/cli/glimbo-cli "node build-wasm/app/cli/glimbo-cli.js" \
    --panels 500 --seed 3
  stage "WebAssembly"
fi

# The Debian package: built, then installed with apt-get, used and removed
# again on this machine (as root or with sudo). It runs after the suites,
# which use only the build folders, so installing it changes none of them.
bash scripts/package.sh build-package
bash scripts/check-package.sh build-package build
stage "package"

# Systems that are not this machine (GLIMBO_CI_MINIMAL_SYSTEMS=0 leaves them
# out): the package with its Depends alone on a minimal system of this
# release; then all of the above on a minimal system of the other supported
# release (Debian 13 from Debian 12, and back), where it runs without this
# part (GLIMBO_CI_OTHER_RELEASE=0 leaves only that out).
if [ "${GLIMBO_CI_MINIMAL_SYSTEMS:-1}" = 1 ]; then
  bash scripts/check-package-minimal.sh build-package build
  stage "minimal system"
  if [ "${GLIMBO_CI_OTHER_RELEASE:-1}" = 1 ]; then
    case "$(. /etc/os-release && echo "$VERSION_CODENAME")" in
      trixie) bash scripts/test-minimal.sh bookworm ;;
      *) bash scripts/test-minimal.sh trixie ;;
    esac
    stage "other release"
  fi
fi
echo "All tests passed."
