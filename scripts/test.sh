#!/usr/bin/env bash
# Installs what Glimbo needs, builds it and runs every test: the whole suite
# under a virtual X server (the window tests need one), then the engine and
# command-line tests again with the address and undefined-behaviour sanitizers.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

bash scripts/build.sh build
(cd build && xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure -j2)

bash scripts/build.sh build-sanitize -DGLIMBO_GUI=OFF -DGLIMBO_BENCH=OFF -DGLIMBO_SANITIZE=ON
(cd build-sanitize && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j2)
echo "All tests passed."
