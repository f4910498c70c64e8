#!/usr/bin/env bash
# Installs what scripts/build-cross.sh needs beyond scripts/install-deps.sh,
# from Debian: the arm64 cross compiler and qemu's user-mode emulator, or
# Emscripten and Node.js; GoogleTest's sources for the target's tests.
# Idempotent, like install-deps.sh.
#
# Usage: scripts/install-cross-deps.sh aarch64|wasm
set -euo pipefail
target="${1:?usage: install-cross-deps.sh aarch64|wasm}"

packages=(cmake make googletest)
case "$target" in
  aarch64) packages+=(g++-aarch64-linux-gnu qemu-user-static) ;;
  # Emscripten's JavaScript optimiser and the programs run on Node.js.
  wasm) packages+=(emscripten nodejs) ;;
  *) echo "install-cross-deps.sh: the target is aarch64 or wasm, not '$target'" >&2; exit 2 ;;
esac
release="$(. /etc/os-release && echo "${VERSION_CODENAME:-}")"
case "$release" in
  # Boost.Math 1.75 or later (header-only), as install-deps.sh says.
  bookworm) packages+=(libboost-math1.81-dev) ;;
  *) packages+=(libboost-math-dev) ;;
esac

bash "$(dirname "$0")/install-packages.sh" "${packages[@]}"
