#!/usr/bin/env bash
# Builds the engine, its tests and glimbo-cli (no window, no picture
# plug-in) for another processor, after installing what that needs from
# Debian (scripts/install-cross-deps.sh):
#   aarch64  arm64 Linux with g++-aarch64-linux-gnu into build-aarch64/; run
#            qemu-aarch64-static -L /usr/aarch64-linux-gnu build-aarch64/app/cli/glimbo-cli ARGS
#   wasm     WebAssembly with Emscripten into build-wasm/; run
#            node build-wasm/app/cli/glimbo-cli.js ARGS
# ctest in the build folder runs the engine's tests there (under qemu or
# Node.js). Further arguments go to cmake; the build uses
# GLIMBO_BUILD_JOBS processors (default: all).
#
# Usage: scripts/build-cross.sh aarch64|wasm [CMAKE-OPTIONS...]
set -euo pipefail
cd "$(dirname "$0")/.."
target="${1:?usage: build-cross.sh aarch64|wasm [CMAKE-OPTIONS...]}"
shift
bash scripts/install-cross-deps.sh "$target"
jobs="${GLIMBO_BUILD_JOBS:-$(nproc)}"
options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DGLIMBO_GUI=OFF -DGLIMBO_BENCH=OFF)
case "$target" in
  aarch64)
    cmake -S . -B build-aarch64 -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake "${options[@]}" "$@" >/dev/null
    cmake --build build-aarch64 -j"$jobs" ;;
  wasm)
    . scripts/emscripten-env.sh
    emcmake cmake -S . -B build-wasm "${options[@]}" "$@" >/dev/null
    cmake --build build-wasm -j"$jobs" ;;
  *) echo "build-cross.sh: the target is aarch64 or wasm, not '$target'" >&2; exit 2 ;;
esac
