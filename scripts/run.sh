#!/usr/bin/env bash
# Installs what Glimbo needs, builds it and starts the window program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --window
bash scripts/build.sh build
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display: starting under a virtual X server (xvfb-run)." >&2
  exec xvfb-run -a ./build/app/glimbo
fi
exec ./build/app/glimbo
