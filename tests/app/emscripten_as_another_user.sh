#!/usr/bin/env bash
# The WebAssembly builds' Emscripten environment (scripts/emscripten-env.sh)
# serves a user other than root: as `nobody`, in a folder of their own, a
# C++ program with exceptions is built and run by Node.js. The checkout may
# lie where only root may enter, so nobody gets a copy of the environment.
#
# Usage: emscripten_as_another_user.sh SCRIPTS-FOLDER
# Needs root, emcc and node; exits 77 (skipped) otherwise.
set -euo pipefail
scripts="$(realpath "$1")"
[ "$(id -u)" -eq 0 ] || { echo "emscripten_as_another_user: needs root to act as nobody"; exit 77; }
command -v emcc >/dev/null && command -v node >/dev/null || { echo "no emcc or node here"; exit 77; }
work="$(mktemp -d /tmp/glimbo-emscripten-user.XXXXXX)"
trap 'rm -rf "$work"' EXIT
cp "$scripts/emscripten-env.sh" "$work/"
cat >"$work/thrown.cpp" <<'CPP'
#include <cstdio>
#include <stdexcept>
int main() {
  try {
    throw std::runtime_error("caught");
  } catch (const std::exception& e) {
    std::printf("%s %g\n", e.what(), 0.5);
  }
}
CPP
chown -R nobody "$work"
chmod 755 "$work"
out="$(cd "$work" && setpriv --reuid=nobody --regid=nogroup --clear-groups --reset-env \
  bash -c '. ./emscripten-env.sh && emcc -fexceptions -sWASM_ASYNC_COMPILATION=0 thrown.cpp -o thrown.js && node thrown.js' 2>&1)" || {
  echo "FAILED: Emscripten as nobody:"
  echo "$out"
  exit 1
}
[ "$out" = "caught 0.5" ] || { echo "FAILED: the program printed: $out"; exit 1; }
echo "Emscripten builds and runs as nobody"
