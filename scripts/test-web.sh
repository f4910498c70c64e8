#!/usr/bin/env bash
# The web page in headless Chromium (web/tests/*.test.mjs run by Node.js's
# test runner, one file at a time): its layout against the window's tables,
# its fields and errors against glimbo-cli's for a table of panels, the
# error box, the verdicts, the about window, the screenshot, a teacher's
# link, progress and stop with and without shared memory, refused memory,
# the view against the window's frames, rotated and reset,
# "Выход", and offline use after the first load. Builds the page first
# (scripts/web.sh --build-only).
# Usage: scripts/test-web.sh [NATIVE-BUILD-DIR]   (default: build; its glimbo-cli)
set -euo pipefail
cd "$(dirname "$0")/.."
native="${1:-build}"
bash scripts/web.sh --build-only
GLIMBO_CLI="$PWD/$native/app/cli/glimbo-cli" node --test --test-concurrency=1 \
  web/tests/layout.test.mjs web/tests/fields.test.mjs web/tests/commands.test.mjs web/tests/offline.test.mjs \
  web/tests/page_view.test.mjs
