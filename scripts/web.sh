#!/usr/bin/env bash
# The exercise as a web page: installs what the build needs (Debian
# packages), builds the page into build-web/ (plain static files: the
# engine in WebAssembly, which a Web Worker runs, and the page's own files)
# and serves it on http://127.0.0.1:${PORT:-8080}/ with the two headers that
# let the engine share memory with the page. --build-only only builds.
set -euo pipefail
cd "$(dirname "$0")/.."
build_only=0
case "${1:-}" in
  --build-only) build_only=1 ;;
  "") ;;
  *) echo "usage: bash scripts/web.sh [--build-only]" >&2; exit 2 ;;
esac

# Emscripten and Node.js, Boost's headers (as install-deps.sh names them),
# the host's compiler for the layout's generator, the fonts the page ships
# and fontTools, which cuts them to the letters the page shows.
packages=(cmake make g++ python3 python3-fonttools emscripten nodejs)
case "$(. /etc/os-release && echo "${VERSION_CODENAME:-}")" in
  bookworm) packages+=(fonts-liberation2 libboost-math1.81-dev) ;;
  *) packages+=(fonts-liberation libboost-math-dev) ;;
esac
bash scripts/install-packages.sh "${packages[@]}"

obj=build-web-obj
. scripts/emscripten-env.sh

cmake -S web/tools -B "$obj/tools" >/dev/null
cmake --build "$obj/tools" -j4 >/dev/null
"$obj/tools/layout_json" >"$obj/layout.json"
# The engine on one thread: a page from a plain static host has no shared
# memory for threads.
bash scripts/web-engine.sh glimbo_engine
# Debian's Python, with Debian's fontTools.
/usr/bin/python3 web/tools/assemble.py . "$obj/layout.json" "$obj/engine/web/engine" build-web
echo "web.sh: the page is in build-web/"
[ "$build_only" = 1 ] && exit 0
exec python3 web/server.py build-web "${PORT:-8080}"
