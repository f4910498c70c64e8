#!/usr/bin/env bash
# Runs a command on the current X server ($DISPLAY) with the openbox window
# manager managing it, as on a user's desktop: openbox is started with a
# HOME and XDG folders of its own (it writes a log there), the command runs
# once openbox has taken the screen, and openbox is stopped afterwards. The
# command's exit code is this script's.
set -euo pipefail
: "${DISPLAY:?with-openbox.sh needs an X server in DISPLAY}"

wm_home="$(mktemp -d)"
openbox_pid=""
stop_openbox() {
  if [ -n "$openbox_pid" ]; then
    kill "$openbox_pid" 2>/dev/null || true
    wait "$openbox_pid" 2>/dev/null || true
  fi
  rm -rf "$wm_home"
}
trap stop_openbox EXIT

HOME="$wm_home" XDG_CONFIG_HOME="$wm_home/config" XDG_CACHE_HOME="$wm_home/cache" \
  XDG_DATA_HOME="$wm_home/data" XDG_STATE_HOME="$wm_home/state" \
  openbox --sm-disable >"$wm_home/openbox.out" 2>&1 &
openbox_pid=$!

# A window manager announces itself on the root window once it manages the
# screen; wait for that (at most 10 s).
for _ in $(seq 100); do
  if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
    break
  fi
  if ! kill -0 "$openbox_pid" 2>/dev/null; then
    echo "openbox did not start:" >&2
    cat "$wm_home/openbox.out" >&2
    exit 1
  fi
  sleep 0.1
done
if ! xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
  echo "openbox did not take the screen within 10 s" >&2
  exit 1
fi

status=0
"$@" || status=$?
exit "$status"
