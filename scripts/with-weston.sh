#!/usr/bin/env bash
# Runs a command on a Wayland desktop whose compositor draws no window
# decorations, so Qt draws its own title bars (as on GNOME): a headless weston
# with software rendering and one 1920 x 1400 output, and Qt's wayland
# platform. weston has no seat there, so no window is ever activated.
# weston is stopped afterwards; the command's exit code is this script's.
set -euo pipefail
. "$(dirname "$0")/desktop-lib.sh"

runtime="$(mktemp -d /tmp/glimbo-weston.XXXXXX)"
chmod 700 "$runtime"
desktop_folder="$runtime"

env -u DISPLAY -u WAYLAND_DISPLAY XDG_RUNTIME_DIR="$runtime" \
  weston --backend=headless-backend.so --use-pixman --socket=wayland-glimbo \
  --width=1920 --height=1400 --idle-time=0 >"$runtime/weston.out" 2>&1 &
desktop_pid=$!

listens() { [ -S "$runtime/wayland-glimbo" ]; }
wait_for_desktop weston "$runtime/weston.out" listens

run_on_desktop env -u DISPLAY -u SWAYSOCK WAYLAND_DISPLAY="$runtime/wayland-glimbo" \
  QT_QPA_PLATFORM=wayland "$@"
