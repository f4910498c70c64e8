#!/usr/bin/env bash
# The web page's view in headless Chromium against the window's frames
# (web/tests/scene_view.test.mjs): builds the recorded scene's WebAssembly
# module into build-scene-wasm/ with Debian's Emscripten and compares the
# page's canvas with glimbo-cli's pictures of the same panels.
# Usage: scripts/test-web-view.sh [NATIVE-BUILD-DIR]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
native="${1:-build}"
. scripts/emscripten-env.sh
emcmake cmake -S view/wasm -B build-scene-wasm >/dev/null 2>&1
cmake --build build-scene-wasm -j"$(nproc)" >/dev/null
node web/tests/scene_view.test.mjs --cli "$native/app/cli/glimbo-cli" --scene build-scene-wasm
