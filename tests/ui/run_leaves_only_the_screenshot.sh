#!/usr/bin/env bash
# A whole run of the real program as a new user makes it, with a home and
# XDG folders of its own: start, recalculate, rotate, take a screenshot
# through the save dialog, exit. Afterwards the only new file on the disk is
# the screenshot. Drives the window with xdotool on the X server in $DISPLAY.
set -euo pipefail
program="$1"

root="$(mktemp -d)"
pid=""
finish() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill "$pid"; fi
  rm -rf "$root"
}
trap finish EXIT

folders=(home config cache data state runtime)
for folder in "${folders[@]}"; do mkdir -p "$root/$folder"; done
chmod 700 "$root/runtime"

# The save dialog offers ScrShot.bmp in the working folder.
cd "$root/home"
env HOME="$root/home" XDG_CONFIG_HOME="$root/config" XDG_CACHE_HOME="$root/cache" \
  XDG_DATA_HOME="$root/data" XDG_STATE_HOME="$root/state" XDG_RUNTIME_DIR="$root/runtime" \
  "$program" &
pid=$!

# At start the main window is the only one of the program on the screen.
window=""
for _ in $(seq 100); do
  window="$(xdotool search --onlyvisible --class glimbo 2>/dev/null | head -1 || true)"
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { echo "the main window did not show" >&2; exit 1; }
sleep 1  # the window manager frames and centres it

# Clicks at a point of the client area; xwininfo gives the client's place
# on the screen whatever frame the window manager drew.
click() {
  local x y
  x="$(xwininfo -id "$window" | awk '/Absolute upper-left X/ {print $4}')"
  y="$(xwininfo -id "$window" | awk '/Absolute upper-left Y/ {print $4}')"
  xdotool mousemove $((x + $1)) $((y + $2)) click 1
}

# The seed in the decimal separator of the locale the program runs under.
separator="$(locale decimal_point 2>/dev/null || echo .)"
click 664 114   # the seed's field
xdotool key ctrl+a type "0${separator}2323"
click 696 320   # "Пересчитать"
sleep 0.5
click 672 456   # "Вращать"
sleep 0.5
click 744 428   # the screenshot button: the save dialog opens
sleep 2
xdotool key Return  # saves under the offered name
for _ in $(seq 50); do [ -f "$root/home/ScrShot.bmp" ] && break; sleep 0.1; done
[ -f "$root/home/ScrShot.bmp" ] || { echo "the screenshot was not saved" >&2; exit 1; }
sleep 0.5
click 672 512   # "Выход"

for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$pid" 2>/dev/null; then echo "the program did not end" >&2; exit 1; fi
wait "$pid" || { echo "the program ended with an error" >&2; exit 1; }
pid=""

left="$(cd "$root" && find . -mindepth 1 | sort)"
expected="$(printf './%s\n' "${folders[@]}" home/ScrShot.bmp | sort)"
if [ "$left" != "$expected" ]; then
  echo "the run left more than the screenshot:" >&2
  diff <(echo "$expected") <(echo "$left") >&2 || true
  exit 1
fi
echo "only the screenshot was written"
