#!/usr/bin/env bash
# Runs a command on a Wayland desktop: a headless sway compositor (no screen,
# no input devices) with one 1920 x 1400 output, and Qt's wayland platform.
# sway refuses to run as root; under root it runs as the user nobody, in a
# runtime folder of that user's own, and the command reaches its socket by
# its full path. The command sees WAYLAND_DISPLAY, SWAYSOCK (for swaymsg)
# and QT_QPA_PLATFORM=wayland, and no X server. sway is stopped afterwards;
# the command's exit code is this script's.
set -euo pipefail
. "$(dirname "$0")/desktop-lib.sh"

runtime="$(mktemp -d /tmp/glimbo-sway.XXXXXX)"
desktop_folder="$runtime"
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

"${as_compositor[@]}" env -i PATH="$PATH" HOME="$runtime" XDG_RUNTIME_DIR="$runtime" \
  WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
  SWAYSOCK="$runtime/sway.sock" \
  sway --config "$runtime/config" >"$runtime/sway.out" 2>&1 &
desktop_pid=$!

# sway answers on its IPC socket once its output is up; it names its
# Wayland socket itself.
answers() { SWAYSOCK="$runtime/sway.sock" swaymsg -t get_outputs >/dev/null 2>&1; }
wait_for_desktop sway "$runtime/sway.out" answers

socket="$(find "$runtime" -maxdepth 1 -type s -name 'wayland-*' | head -n 1)"
run_on_desktop env -u DISPLAY WAYLAND_DISPLAY="$socket" SWAYSOCK="$runtime/sway.sock" \
  QT_QPA_PLATFORM=wayland "$@"
