#!/usr/bin/env bash
# Runs a command on the current X server ($DISPLAY) with the openbox window
# manager managing it, as on a user's desktop: openbox is started with a
# HOME and XDG folders of its own (it writes a log there), the command runs
# once openbox has taken the screen, and openbox is stopped afterwards. The
# command's exit code is this script's.
set -euo pipefail
: "${DISPLAY:?with-openbox.sh needs an X server in DISPLAY}"

. "$(dirname "$0")/desktop-lib.sh"

wm_home="$(mktemp -d)"
desktop_folder="$wm_home"

HOME="$wm_home" XDG_CONFIG_HOME="$wm_home/config" XDG_CACHE_HOME="$wm_home/cache" \
  XDG_DATA_HOME="$wm_home/data" XDG_STATE_HOME="$wm_home/state" \
  openbox --sm-disable >"$wm_home/openbox.out" 2>&1 &
desktop_pid=$!

# A window manager announces itself on the root window once it manages the
# screen.
manages_screen() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
wait_for_desktop openbox "$wm_home/openbox.out" manages_screen

run_on_desktop "$@"
