#!/usr/bin/env bash
# Installs what Glimbo needs, builds it and runs every test: the whole suite
# under a virtual X server (the window tests need one), then the engine and
# command-line tests again with the address and undefined-behaviour sanitizers,
# and last the Debian package (scripts/check-package.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

bash scripts/build.sh build
(cd build && xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure -j2)

bash scripts/build.sh build-sanitize -DGLIMBO_GUI=OFF -DGLIMBO_BENCH=OFF -DGLIMBO_SANITIZE=ON
(cd build-sanitize && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j2)

# The Debian package: built, then installed with apt-get, used and removed
# again on this machine (as root or with sudo). It runs after the suites,
# which use only the build folders, so installing it changes none of them.
bash scripts/package.sh build-package
bash scripts/check-package.sh build-package build
echo "All tests passed."
