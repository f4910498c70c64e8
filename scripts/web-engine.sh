#!/usr/bin/env bash
# Builds the targets named of the web page's WebAssembly tree,
# build-web-obj/engine (the engine for a page: one thread, linked for a
# browser, with Debian's Emscripten): glimbo_engine, the page's engine
# module (scripts/web.sh), and glimbo-scene, the view's module for its tests
# and benchmark (view/wasm/). One tree, so that the engine is compiled once
# for both.
# Usage: scripts/web-engine.sh TARGET...
set -euo pipefail
cd "$(dirname "$0")/.."
tree=build-web-obj/engine
. scripts/emscripten-env.sh
mkdir -p "$tree"
emcmake cmake -S . -B "$tree" -DCMAKE_BUILD_TYPE=Release -DGLIMBO_GUI=OFF -DGLIMBO_BENCH=OFF \
  -DGLIMBO_TESTS=OFF -DGLIMBO_WASM_NODE=OFF -DGLIMBO_WASM_THREADS=OFF >"$tree/configure.log" 2>&1 ||
  { cat "$tree/configure.log"; exit 1; }
cmake --build "$tree" -j4 --target "$@" >/dev/null
