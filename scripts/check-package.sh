#!/usr/bin/env bash
# Checks the Debian package as a user meets it: its desktop entry, AppStream
# metadata and lintian's verdict; then installs it with apt-get, runs the
# installed programs and reads the manual pages, starts the window under a
# virtual X server, removes the package again and compares /usr with what it
# was before. Needs root (or sudo) and a package made by scripts/package.sh.
#
# Usage: scripts/check-package.sh [package build folder] [test build folder]
#   defaults: build-package and build (whose glimbo-cli gives the reference
#   output; skipped when that folder has none)
set -euo pipefail
cd "$(dirname "$0")/.."
package_dir="${1:-build-package}"
reference_dir="${2:-build}"

fail() { echo "check-package: FAILED: $*" >&2; exit 1; }
step() { echo "check-package: $*"; }

debs=("$package_dir"/glimbo_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one glimbo_*.deb in $package_dir"
deb="$(realpath "${debs[0]}")"
# The checking tools (scripts/package.sh installed what building needs).
bash scripts/install-deps.sh --package-check

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
apt_get() {
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get -y -q -o DPkg::Lock::Timeout=300 "$@"
}

work="$(mktemp -d)"
installed_here=0
cleanup() {
  # A failed check never leaves the package on the machine.
  if [ "$installed_here" -eq 1 ]; then apt_get remove glimbo >/dev/null 2>&1 || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

# --- The files as the package ships them -------------------------------------
dpkg-deb -x "$deb" "$work/root"
for f in usr/bin/glimbo usr/bin/glimbo-cli usr/share/applications/glimbo.desktop \
         usr/share/icons/hicolor/32x32/apps/glimbo.png usr/share/icons/hicolor/256x256/apps/glimbo.png \
         usr/share/metainfo/org.example.glimbo.metainfo.xml \
         usr/share/man/man1/glimbo.1.gz usr/share/man/man1/glimbo-cli.1.gz \
         usr/share/doc/glimbo/copyright usr/share/doc/glimbo/changelog.gz; do
  [ -f "$work/root/$f" ] || fail "the package lacks /$f"
done
plugin="usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/glimbo/glimbo_picture.so"
[ -f "$work/root/$plugin" ] || fail "the package lacks /$plugin"

step "Depends"
# The fit picture brings the plotting library's Qt 6 build alone: its own
# libraries (Qt's print support) come with it, and no Qt 5.
depends="$(dpkg-deb -f "$deb" Depends)"
grep -qE '(^|, )libqcustomplot2\.1-qt6( |,|$)' <<<"$depends" || fail "Depends lacks libqcustomplot2.1-qt6: $depends"
if grep -qE '(^|, )(libqt6printsupport6|libqt5[a-z]*|libqcustomplot2\.1)( |,|$)' <<<"$depends"; then
  fail "Depends names more than the plotting library: $depends"
fi

step "desktop-file-validate"
# Hints count too: the entry must come out of the validator without a remark.
out="$(desktop-file-validate "$work/root/usr/share/applications/glimbo.desktop" 2>&1)" || fail "$out"
[ -z "$out" ] || fail "desktop-file-validate: $out"

step "appstreamcli validate"
# The metadata on its own and together with the desktop entry it launches.
for cmd in "validate --no-net $work/root/usr/share/metainfo/org.example.glimbo.metainfo.xml" \
           "validate-tree --no-net $work/root"; do
  out="$(appstreamcli $cmd 2>&1)" || fail "appstreamcli $cmd: $out"
  if grep -qE '^[EW]:' <<<"$out"; then fail "appstreamcli $cmd: $out"; fi
done

step "lintian"
# Errors fail the check; warnings and remarks are shown.
status=0
out="$(lintian --fail-on error "$deb" 2>&1)" || status=$?
out="$(grep -v '^running with root privileges' <<<"$out" || true)"
[ -z "$out" ] || echo "$out"
[ "$status" -eq 0 ] || fail "lintian reports errors"

# --- Install ----------------------------------------------------------------
if dpkg-query -W -f='${Status}' glimbo 2>/dev/null | grep -q 'ok installed'; then
  fail "glimbo is installed already: remove it (apt remove glimbo) before this check"
fi
# The libraries the package depends on are there before the /usr snapshot, so
# the snapshot compares only what the package itself brings and takes away.
# apt's own answer, versions and alternatives included: what it would
# install besides the package.
mapfile -t missing < <(apt_get install -s --no-install-recommends "$deb" 2>/dev/null |
  awk '$1 == "Inst" && $2 != "glimbo" && $3 !~ /^\[/ { print $2 }')
if [ ${#missing[@]} -gt 0 ]; then
  step "installing the package's dependencies first: ${missing[*]}"
  apt_get install --no-install-recommends "${missing[@]}" >/dev/null
  $SUDO apt-mark auto "${missing[@]}" >/dev/null
fi

snapshot() { find /usr -xdev \( -type f -o -type l -o -type d \) -print | LC_ALL=C sort; }
snapshot >"$work/usr-before"

step "apt-get install $deb"
# Minimal Debian images tell dpkg to leave out manual pages; the check wants
# the package's own pages where a user's system puts them.
installed_here=1
apt_get install --no-install-recommends \
  -o DPkg::Options::=--path-include=/usr/share/man/man1/glimbo* "$deb" >"$work/apt.log" 2>&1 ||
  { cat "$work/apt.log"; fail "apt-get install"; }

# --- The installed programs ------------------------------------------------------
step "glimbo-cli from /usr/bin"
expected_first=$'Edit4\tM X\t0,510960466470579'
out="$(cd / && /usr/bin/glimbo-cli scatter --decimal-separator ,)" || fail "glimbo-cli exited $?"
[ "$(head -n1 <<<"$out")" = "$expected_first" ] || fail "glimbo-cli printed: $out"
[ "$(wc -l <<<"$out")" -eq 14 ] || fail "glimbo-cli printed $(wc -l <<<"$out") lines, not 14"
reference="$reference_dir/app/cli/glimbo-cli"
if [ -x "$reference" ]; then
  [ "$out" = "$("$reference" scatter --decimal-separator ,)" ] ||
    fail "the installed glimbo-cli and $reference print different figures"
fi

step "glimbo-cli --picture from /usr/bin without a display"
picture_args=(histogram --decimal-separator , --x rayleigh --z rayleigh --turns 30)
(cd / && env -u DISPLAY -u WAYLAND_DISPLAY /usr/bin/glimbo-cli "${picture_args[@]}" \
  --picture "$work/bars.png" >/dev/null) || fail "glimbo-cli --picture exited $?"
[ "$(head -c 4 "$work/bars.png" | tail -c 3)" = "PNG" ] || fail "glimbo-cli --picture wrote no PNG"
if [ -x "$reference" ]; then
  env -u DISPLAY -u WAYLAND_DISPLAY "$reference" "${picture_args[@]}" --picture "$work/reference.png" >/dev/null
  cmp -s "$work/bars.png" "$work/reference.png" ||
    fail "the installed glimbo-cli and $reference draw different pictures"
fi

step "hardening-check"
# Every protection the build asks for is in the installed binaries: a "no"
# is a regression ("unknown" means the code has nothing to protect there, and
# a shared library is no position-independent executable). Control-flow
# protection is marked in a binary only when the C library's start files
# carry the mark too, which neither Debian 12's nor Debian 13's do.
out="$(hardening-check /usr/bin/glimbo /usr/bin/glimbo-cli "/$plugin" 2>&1)" || true
echo "$out" | sed 's/^/  /'
start_files="$(${CXX:-c++} -print-file-name=Scrt1.o)"
cfi=0
readelf -n "$start_files" 2>/dev/null | grep -q IBT && cfi=1
regressions="$(grep -E ': no' <<<"$out" | grep -v '(ignored)' || true)"
# hardening-check calls a binary unfortified when none of its calls needed a
# checked form, which happens whenever the compiler proves every buffer size
# (glimbo-cli's readlinkat into a fixed buffer, say). There the build's own
# flags tell: the package build must have defined _FORTIFY_SOURCE.
if grep -q -- '-D_FORTIFY_SOURCE=[1-9]' "$package_dir/CMakeCache.txt"; then
  regressions="$(grep -v 'Fortify Source functions: no, only unprotected functions found' <<<"$regressions" || true)"
fi
[ "$cfi" -eq 1 ] || regressions="$(grep -v 'Control flow integrity' <<<"$regressions" || true)"
# Branch protection (pointer authentication and BTI) exists only on arm64;
# Debian 13's hardening-check asks for it on every architecture.
[ "$(dpkg --print-architecture)" = arm64 ] ||
  regressions="$(grep -v 'Branch Protection' <<<"$regressions" || true)"
[ -z "$regressions" ] || fail "hardening-check: $regressions"

step "glimbo --version and --help without a display"
out="$(env -u DISPLAY -u WAYLAND_DISPLAY /usr/bin/glimbo --version)" || fail "glimbo --version exited $?"
grep -qE '^glimbo \(OpenGL Glimbo\) [0-9]' <<<"$out" || fail "glimbo --version printed: $out"
[ "$out" = "glimbo (OpenGL Glimbo) $(dpkg-deb -f "$deb" Version)" ] || fail "the version differs from the package's: $out"
env -u DISPLAY -u WAYLAND_DISPLAY /usr/bin/glimbo --help | grep -q -- '--version' || fail "glimbo --help"

step "manual pages"
for page in glimbo glimbo-cli; do
  man -w "$page" >/dev/null || fail "man -w $page finds no page"
done
# The page of glimbo-cli is made from its --help: every option there is here.
page_text="$(LC_ALL=C.UTF-8 MANWIDTH=200 man -P cat glimbo-cli 2>/dev/null)"
for option in $(/usr/bin/glimbo-cli --help | grep -oE -- '--[a-z][a-z-]*' | sort -u); do
  grep -qF -- "$option" <<<"$page_text" || fail "man glimbo-cli does not mention $option"
done

step "glimbo opens its window under a virtual X server"
cat >"$work/window.sh" <<'EOF'
/usr/bin/glimbo &
pid=$!
window=""
for _ in $(seq 1 300); do
  window="$(xdotool search --onlyvisible --classname '^glimbo$' 2>/dev/null | head -n1 || true)"
  [ -n "$window" ] && break
  kill -0 "$pid" 2>/dev/null || { echo "glimbo ended before showing a window"; exit 1; }
  sleep 0.1
done
[ -n "$window" ] || { echo "no glimbo window"; kill "$pid"; exit 1; }
info="$(xwininfo -id "$window")"
name="$(xdotool getwindowname "$window")"
kill "$pid"
wait "$pid" 2>/dev/null || true
grep -q 'Map State: IsViewable' <<<"$info" || { echo "$info"; exit 1; }
case "$name" in OpenGL*) ;; *) echo "window name: $name"; exit 1 ;; esac
echo "window '$name' $(grep -E 'Width|Height' <<<"$info" | tr -s ' \n' ' ')"
EOF
out="$(xvfb-run -a -s "-screen 0 1280x1024x24" bash "$work/window.sh" 2>&1)" || fail "$out"
grep -E '^window ' <<<"$out"

# --- Remove -----------------------------------------------------------------------
step "apt-get remove glimbo"
apt_get remove glimbo >"$work/apt.log" 2>&1 || { cat "$work/apt.log"; fail "apt-get remove"; }
installed_here=0
if dpkg-query -W -f='${Status}' glimbo 2>/dev/null | grep -q 'ok installed'; then fail "glimbo still installed"; fi
snapshot >"$work/usr-after"
# Caches that dpkg triggers rebuild for every package (icon theme, desktop
# entries' MIME types) may appear; they must not name the program.
changes="$(diff "$work/usr-before" "$work/usr-after" | grep -E '^[<>]' || true)"
leftovers="$(grep -vE '/(icon-theme\.cache|mimeinfo\.cache)$' <<<"$changes" || true)"
[ -z "$leftovers" ] || fail "/usr differs after the removal:"$'\n'"$leftovers"
for cache in $(grep -E '^>' <<<"$changes" | cut -c3-); do
  if grep -qa glimbo "$cache"; then fail "$cache still names glimbo"; fi
done
step "passed"
