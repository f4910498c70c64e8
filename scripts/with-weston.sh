#!/usr/bin/env bash
# Runs a command on a Wayland desktop whose compositor draws no window
# decorations, so Qt draws its own title bars (as on GNOME): a headless weston
# with software rendering and one 1920 x 1400 output, and Qt's wayland
# platform. weston has no seat there, so no window is ever activated.
# weston is stopped afterwards; the command's exit code is this script's.
set -euo pipefail

runtime="$(mktemp -d /tmp/glimbo-weston.XXXXXX)"
chmod 700 "$runtime"
weston_pid=""
stop_weston() {
  if [ -n "$weston_pid" ]; then
    kill "$weston_pid" 2>/dev/null || true
    wait "$weston_pid" 2>/dev/null || true
  fi
  rm -rf "$runtime"
}
trap stop_weston EXIT

env -u DISPLAY -u WAYLAND_DISPLAY XDG_RUNTIME_DIR="$runtime" \
  weston --backend=headless-backend.so --use-pixman --socket=wayland-glimbo \
  --width=1920 --height=1400 --idle-time=0 >"$runtime/weston.out" 2>&1 &
weston_pid=$!

for _ in $(seq 100); do
  [ -S "$runtime/wayland-glimbo" ] && break
  if ! kill -0 "$weston_pid" 2>/dev/null; then
    echo "weston did not start:" >&2
    cat "$runtime/weston.out" >&2
    exit 1
  fi
  sleep 0.1
done
if [ ! -S "$runtime/wayland-glimbo" ]; then
  echo "weston did not come up within 10 s" >&2
  exit 1
fi

status=0
env -u DISPLAY -u SWAYSOCK WAYLAND_DISPLAY="$runtime/wayland-glimbo" QT_QPA_PLATFORM=wayland \
  "$@" || status=$?
exit "$status"
