#!/usr/bin/env bash
# Builds the picture generator and writes the program's pictures into assets/.
# Usage: assets/generate.sh [build-dir] [--preview folder]
# The pictures are kept in the repository; run this only after changing the
# generator, then look at them and commit them.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(dirname "$here")"
build="${1:-$root/build-assets}"
shift || true
cmake -S "$root" -B "$build" >/dev/null
cmake --build "$build" --target glimbo-make-assets -j2
"$build/assets/glimbo-make-assets" "$here" "$@"
echo "pictures written to $here"
