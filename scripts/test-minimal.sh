#!/usr/bin/env bash
# Runs the README's test command (scripts/test.sh) on a minimal Debian system
# of the given release (debootstrap --variant=minbase, made and kept by
# scripts/minimal-system.sh), from a copy of this checkout: it installs the
# packages it needs there, builds and runs every test, the package check
# included. Needs root.
#
# The system downloads its packages first; the tests then run without a
# network (its loopback only), so that their X servers and whatever else they
# open stay apart from this machine's (abstract sockets belong to the network
# namespace).
#
# Usage: scripts/test-minimal.sh SUITE        e.g. trixie
# The whole output goes to /var/tmp/glimbo-test-SUITE.log; the summary and,
# on a failure, the end of it are printed.
set -euo pipefail
cd "$(dirname "$0")/.."
suite="${1:?usage: test-minimal.sh SUITE}"
log="${TMPDIR:-/var/tmp}/glimbo-test-$suite.log"

say() { echo "test-minimal $suite: $*"; }
[ "$(id -u)" -eq 0 ] || { say "needs root"; exit 1; }

. scripts/chroot-lib.sh
trap chroot_close EXIT
start=$SECONDS
chroot_open "$suite"
say "a minimal system in $((SECONDS - start)) s"

# The checkout as a fresh clone has it: tracked and new files, no build.
mkdir "$chroot_root/src"
if git rev-parse --git-dir >/dev/null 2>&1; then
  git ls-files -z --cached --others --exclude-standard |
    tar --null -T - --ignore-failed-read -cf - 2>/dev/null | tar -C "$chroot_root/src" -xf -
else
  tar --exclude='./build*' -cf - . | tar -C "$chroot_root/src" -xf -
fi

# The browser tests' npm packages as this machine installed them from
# web/package-lock.json (scripts/install-deps.sh, which test.sh ran first):
# the system's own certificate store may not know the registry's, and
# inside, install-deps.sh finds them in place and leaves them.
if [ -f web/node_modules/.glimbo-lock ]; then
  cp -a web/node_modules "$chroot_root/src/web/"
fi
# Inside, scripts/test.sh leaves out the minimal systems (no system in a
# system) and the arm64 build (its cross compiler and emulator are proven on
# this machine's release). The WebAssembly build runs there: its compiler
# is the release's own Emscripten, whose libraries and defaults differ from
# one release to the next, and what it needs beyond install-deps.sh is
# installed now, with the network (the stage finds it all in place).
other_processors=wasm
run_inside() {
  chroot_run env CI="${CI:-}" GLIMBO_CI_MINIMAL_SYSTEMS=0 GLIMBO_CI_OTHER_PROCESSORS=$other_processors \
    bash -c "cd /src && $1"
}
: >"$log"
step=$SECONDS
say "installing the packages (scripts/install-deps.sh, install-cross-deps.sh wasm)"
if ! run_inside "apt-get update -q && bash scripts/install-deps.sh && bash scripts/install-cross-deps.sh wasm" \
    >>"$log" 2>&1; then
  tail -n 40 "$log"; say "FAILED to install the packages; the whole output is in $log"; exit 1
fi
say "packages installed in $((SECONDS - step)) s"

step=$SECONDS
say "bash scripts/test.sh (without a network)"
status=0
# The namespace's loopback is brought up, as on any machine without a
# network: the browser tests' page is served on 127.0.0.1, and Chromium
# takes a system whose loopback is down for one that is offline.
unshare --net sh -c 'ip link set lo up && exec "$@"' sh chroot "$chroot_root" /usr/bin/env -i \
  PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin HOME=/root TERM=dumb LANG=C.UTF-8 \
  CI="${CI:-}" GLIMBO_CI_MINIMAL_SYSTEMS=0 GLIMBO_CI_OTHER_PROCESSORS=$other_processors \
  bash -c 'cd /src && bash scripts/test.sh' >>"$log" 2>&1 || status=$?
# Downloads that no longer match the release's lists go from the cache.
chroot_run apt-get autoclean -q >/dev/null 2>&1 || true
grep -E 'tests passed|tests failed|^All tests passed|check-package: passed|^test.sh: ' "$log" | sed "s/^/  $suite: /" || true
if [ "$status" -ne 0 ]; then
  tail -n 60 "$log"
  say "FAILED after $((SECONDS - step)) s; the whole output is in $log"
  exit 1
fi
say "passed in $((SECONDS - step)) s (all: $((SECONDS - start)) s)"
