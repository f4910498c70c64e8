#!/usr/bin/env bash
# Runs a command on a Wayland desktop: a headless sway compositor (no screen,
# no input devices) with one 1920 x 1400 output, and Qt's wayland platform.
# sway refuses to run as root; under root it runs as the user nobody, in a
# runtime folder of that user's own, and the command reaches its socket by
# its full path. The command sees WAYLAND_DISPLAY, SWAYSOCK (for swaymsg)
# and QT_QPA_PLATFORM=wayland, and no X server. sway is stopped afterwards;
# the command's exit code is this script's.
set -euo pipefail

runtime="$(mktemp -d /tmp/glimbo-sway.XXXXXX)"
chmod 700 "$runtime"
as_compositor=()
if [ "$(id -u)" = 0 ]; then
  chown nobody: "$runtime"
  as_compositor=(setpriv --reuid=nobody --regid=nogroup --clear-groups --reset-env --)
fi

cat >"$runtime/config" <<EOF
output HEADLESS-1 mode --custom 1920x1400 position 0 0
xwayland disable
default_border ${GLIMBO_SWAY_BORDER:-normal}
EOF
if [ "$(id -u)" = 0 ]; then chown nobody: "$runtime/config"; fi

sway_pid=""
stop_sway() {
  if [ -n "$sway_pid" ]; then
    kill "$sway_pid" 2>/dev/null || true
    wait "$sway_pid" 2>/dev/null || true
  fi
  rm -rf "$runtime"
}
trap stop_sway EXIT

"${as_compositor[@]}" env -i PATH="$PATH" HOME="$runtime" XDG_RUNTIME_DIR="$runtime" \
  WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
  SWAYSOCK="$runtime/sway.sock" \
  sway --config "$runtime/config" >"$runtime/sway.out" 2>&1 &
sway_pid=$!

# sway answers on its IPC socket once its output is up (at most 10 s); it
# names its Wayland socket itself.
for _ in $(seq 100); do
  if SWAYSOCK="$runtime/sway.sock" swaymsg -t get_outputs >/dev/null 2>&1; then
    break
  fi
  if ! kill -0 "$sway_pid" 2>/dev/null; then
    echo "sway did not start:" >&2
    cat "$runtime/sway.out" >&2
    exit 1
  fi
  sleep 0.1
done
if ! SWAYSOCK="$runtime/sway.sock" swaymsg -t get_outputs >/dev/null 2>&1; then
  echo "sway did not come up within 10 s" >&2
  cat "$runtime/sway.out" >&2
  exit 1
fi

socket="$(find "$runtime" -maxdepth 1 -type s -name 'wayland-*' | head -n 1)"
status=0
env -u DISPLAY WAYLAND_DISPLAY="$socket" SWAYSOCK="$runtime/sway.sock" \
  QT_QPA_PLATFORM=wayland "$@" || status=$?
exit "$status"
