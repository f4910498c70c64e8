#!/usr/bin/env bash
# The web page's view in headless Chromium against the window's frames
# (web/tests/scene_view.test.mjs): builds the recorded scene's WebAssembly
# module in the page's WebAssembly tree (scripts/web-engine.sh, whose engine
# objects the page's own build then finds made) and compares the page's
# canvas with glimbo-cli's pictures of the same panels.
# Usage: scripts/test-web-view.sh [NATIVE-BUILD-DIR]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
native="${1:-build}"
bash scripts/web-engine.sh glimbo-scene
node web/tests/scene_view.test.mjs --cli "$native/app/cli/glimbo-cli" --scene build-web-obj/engine/view/wasm
