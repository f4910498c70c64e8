#!/usr/bin/env bash
# Checks the Debian package where nothing else is installed: on a minimal
# Debian system of this machine's release (debootstrap --variant=minbase,
# scripts/minimal-system.sh), the package is installed with its Depends alone
# (apt-get install --no-install-recommends), its programs run, its window is
# started on a virtual X server and compared pixel for pixel with the window
# of the build tree on this machine in the panels that hold text (the fonts
# the package brings must draw them the same), Qt's Russian translations must
# be there, glimbo-cli --picture must leave the home as it was, and the
# package must go again without a trace. Needs root.
#
# Usage: scripts/check-package-minimal.sh [package build folder] [test build folder]
#   defaults: build-package and build
set -euo pipefail
cd "$(dirname "$0")/.."
package_dir="${1:-build-package}"
reference_dir="$(realpath "${2:-build}")"
suite="$(. /etc/os-release && echo "$VERSION_CODENAME")"

fail() { echo "check-package-minimal: FAILED: $*" >&2; exit 1; }
step_start=$SECONDS
step() {
  echo "check-package-minimal: $* (at $((SECONDS - step_start)) s)"
}
[ "$(id -u)" -eq 0 ] || fail "needs root"
debs=("$package_dir"/glimbo_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one glimbo_*.deb in $package_dir"
for tool in "$reference_dir/app/glimbo" "$reference_dir/app/cli/glimbo-cli"; do
  [ -x "$tool" ] || fail "no $tool to compare with"
done

# The window's pictures are taken and cut here.
bash scripts/install-packages.sh x11-apps netpbm
. scripts/chroot-lib.sh
work="$(mktemp -d)"
cleanup() {
  local status=$?
  chroot_close || status=1
  rm -rf "$work"
  exit "$status"
}
trap cleanup EXIT

step "a minimal Debian $suite"
chroot_open "$suite"
root="$chroot_root"
cp "${debs[0]}" "$root/tmp/"
deb="/tmp/$(basename "${debs[0]}")"

# What the system holds before: its packages and its files, less those that
# change by themselves (apt's lists and logs, dpkg's own records).
packages() { chroot_run dpkg-query -W -f='${Package} ${Version}\n' | LC_ALL=C sort; }
files() {
  (cd "$root" && find usr etc var/lib \( -path var/lib/apt -o -path var/lib/dpkg \) -prune \
    -o -print | LC_ALL=C sort)
}

step "apt-get update"
chroot_run apt-get update -q >"$work/apt.log" 2>&1 || { cat "$work/apt.log"; fail "apt-get update"; }
packages >"$work/packages-before"
files >"$work/files-before"

step "apt-get install --no-install-recommends $deb"
chroot_run apt-get install -y -q --no-install-recommends "$deb" >"$work/apt.log" 2>&1 ||
  { cat "$work/apt.log"; fail "apt-get install"; }
packages >"$work/packages-installed"
echo "  $(($(wc -l <"$work/packages-installed") - $(wc -l <"$work/packages-before"))) packages installed"

step "Qt's Russian translations"
[ -f "$root/usr/share/qt6/translations/qtbase_ru.qm" ] || fail "no /usr/share/qt6/translations/qtbase_ru.qm"

step "glimbo-cli: the same figures and pictures as the build tree's, nothing in the home"
# The fit picture needs the plotting library and the fonts the package
# depends on.
args=(histogram --decimal-separator , --x rayleigh --z rayleigh --turns 30)
home_before="$(cd "$root/root" && find . | LC_ALL=C sort)"
chroot_run /usr/bin/glimbo-cli "${args[@]}" --picture /tmp/bars.png --fit-picture /tmp/fit.png >"$work/out" ||
  fail "glimbo-cli exited $?"
env -u DISPLAY -u WAYLAND_DISPLAY "$reference_dir/app/cli/glimbo-cli" "${args[@]}" \
  --picture "$work/reference.png" --fit-picture "$work/reference-fit.png" >"$work/reference-out"
cmp -s "$work/out" "$work/reference-out" || fail "glimbo-cli prints other figures: $(cat "$work/out")"
cmp -s "$root/tmp/bars.png" "$work/reference.png" || fail "glimbo-cli draws another picture"
cmp -s "$root/tmp/fit.png" "$work/reference-fit.png" || fail "glimbo-cli draws another fit picture"
home_after="$(cd "$root/root" && find . | LC_ALL=C sort)"
[ "$home_before" = "$home_after" ] ||
  fail "glimbo-cli changed the home: $(diff <(echo "$home_before") <(echo "$home_after"))"

step "glimbo's window against the build tree's"
# The X server runs here; the program inside reaches it through its socket.
mkdir -p "$root/tmp/.X11-unix"
cat >"$work/window.sh" <<'EOF'
set -euo pipefail
root="$1" reference="$2" work="$3"
mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix"
trap 'umount "$root/tmp/.X11-unix"' EXIT
# Captures the main window once it is drawn: two captures in a row agree and
# the control panel is no longer one plain colour.
capture() {
  local pid="$1" out="$2" window="" i
  for i in $(seq 1 600); do
    window="$(xdotool search --onlyvisible --classname '^glimbo$' 2>/dev/null | head -n1 || true)"
    [ -n "$window" ] && break
    kill -0 "$pid" 2>/dev/null || { echo "glimbo ended before showing a window" >&2; return 1; }
    sleep 0.1
  done
  [ -n "$window" ] || { echo "no glimbo window" >&2; return 1; }
  for i in $(seq 1 60); do
    sleep 0.5
    xwd -silent -id "$window" | xwdtopnm 2>/dev/null >"$out.next"
    if [ -f "$out" ] && cmp -s "$out" "$out.next" &&
       [ "$(pamcut -left 616 -top 8 -width 161 -height 537 "$out" | ppmhist -noheader | wc -l)" -gt 1 ]; then
      rm "$out.next"
      return 0
    fi
    mv "$out.next" "$out"
  done
  echo "the window kept changing" >&2
  return 1
}
run() {
  local out="$1"; shift
  "$@" >"$out.log" 2>&1 &
  local pid=$!
  local status=0
  capture "$pid" "$out" || status=1
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  [ "$status" -eq 0 ] || cat "$out.log" >&2
  return "$status"
}
run "$work/reference.ppm" env -i DISPLAY="$DISPLAY" HOME="$work" LANG=C.UTF-8 PATH=/usr/bin:/bin "$reference"
run "$work/installed.ppm" chroot "$root" /usr/bin/env -i DISPLAY="$DISPLAY" HOME=/root LANG=C.UTF-8 \
  PATH=/usr/bin:/bin /usr/bin/glimbo
EOF
out="$(xvfb-run -a -s "-ac -screen 0 1280x1024x24" bash "$work/window.sh" "$root" \
  "$reference_dir/app/glimbo" "$work" 2>&1)" || fail "$out"
# The panels that hold text: the control panel on the right, the results
# over the view, the histogram's panel (left, top, width, height).
for panel in "616 8 161 537" "8 8 601 89" "512 104 97 273"; do
  read -r left top width height <<<"$panel"
  for which in reference installed; do
    pamcut -left "$left" -top "$top" -width "$width" -height "$height" "$work/$which.ppm" >"$work/$which-panel.ppm"
  done
  if ! cmp -s "$work/reference-panel.ppm" "$work/installed-panel.ppm"; then
    keep="${GLIMBO_CI_KEEP:-/tmp}/glimbo-window-$suite"
    mkdir -p "$keep"
    pnmtopng "$work/reference.ppm" >"$keep/build-tree.png"
    pnmtopng "$work/installed.ppm" >"$keep/installed.png"
    fail "the installed window differs in the panel at $left,$top ($width x $height); both windows in $keep"
  fi
done
cmp -s "$work/reference.ppm" "$work/installed.ppm" && echo "  the whole windows are equal" ||
  echo "  the panels are equal; the view differs"

step "apt-get remove glimbo"
chroot_run dpkg -L glimbo >"$work/glimbo-files"
chroot_run apt-get remove -y -q glimbo >"$work/apt.log" 2>&1 || { cat "$work/apt.log"; fail "apt-get remove"; }
if chroot_run dpkg-query -W -f='${Status}' glimbo 2>/dev/null | grep -q 'ok installed'; then fail "glimbo still installed"; fi
while read -r f; do
  if [ -e "$root$f" ] && [ ! -d "$root$f" ]; then fail "$f is still there"; fi
done <"$work/glimbo-files"
# Then what came with it: the system is as before, package for package and
# file for file.
chroot_run apt-get autoremove --purge -y -q >"$work/apt.log" 2>&1 || { cat "$work/apt.log"; fail "apt-get autoremove"; }
packages >"$work/packages-after"
files >"$work/files-after"
diff "$work/packages-before" "$work/packages-after" >&2 || fail "other packages after the removal"
diff "$work/files-before" "$work/files-after" >&2 || fail "other files after the removal"
step "passed"
