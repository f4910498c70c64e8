#!/usr/bin/env bash
# Prints the path of a tarball holding a minimal Debian system of the given
# release, as `debootstrap --variant=minbase` makes it from the Debian archive
# that apt uses on this machine; makes it first when no fresh one is kept.
# The tarballs live in /var/cache/glimbo-ci (GLIMBO_CI_CACHE) so that later
# runs on the same machine reuse them; one older than GLIMBO_CI_MAX_AGE_DAYS
# (30) is made anew, so the systems follow the release's updates.
#
# Usage: scripts/minimal-system.sh SUITE      e.g. bookworm, trixie
# Needs root.
set -euo pipefail
suite="${1:?usage: minimal-system.sh SUITE}"
cache="${GLIMBO_CI_CACHE:-/var/cache/glimbo-ci}"
max_age_days="${GLIMBO_CI_MAX_AGE_DAYS:-30}"
tarball="$cache/debian-$suite-minbase.tar.zst"

say() { echo "minimal-system: $*" >&2; }
[ "$(id -u)" -eq 0 ] || { say "needs root"; exit 1; }

# The archive this machine's apt installs its own release from.
mirror() {
  if [ -n "${GLIMBO_CI_MIRROR:-}" ]; then echo "$GLIMBO_CI_MIRROR"; return; fi
  local codename
  codename="$(. /etc/os-release && echo "${VERSION_CODENAME:-}")"
  apt-get indextargets --format '$(SITE) $(RELEASE) $(COMPONENT)' 'Identifier: Packages' |
    awk -v c="$codename" '$2 == c && $3 == "main" { print $1; exit }'
}

mkdir -p "$cache"
exec 9>"$cache/.lock"
flock 9   # another run making the same system at the same time waits for it

if [ -f "$tarball" ] && [ -z "$(find "$tarball" -mtime +"$max_age_days")" ]; then
  echo "$tarball"
  exit 0
fi

# What the installer prints goes to standard error: standard output is the
# tarball's path, which the callers read.
command -v debootstrap >/dev/null || bash "$(dirname "$0")/install-packages.sh" debootstrap >&2
command -v zstd >/dev/null || bash "$(dirname "$0")/install-packages.sh" zstd >&2
url="$(mirror)"
[ -n "$url" ] || { say "found no Debian archive in apt's sources; set GLIMBO_CI_MIRROR"; exit 1; }
# Reachable and serving that release? (debootstrap would fail later and less clearly)
if command -v wget >/dev/null && ! wget -q -T 60 -t 2 -O /dev/null "$url/dists/$suite/Release"; then
  say "$url does not serve $suite"
  exit 1
fi

work="$(mktemp -d "$cache/.make-$suite.XXXXXX")"
# debootstrap mounts /proc and /sys inside while it works; a failed run may
# leave them there.
cleanup() {
  awk -v root="$work/" 'index($5, root) == 1 { print $5 }' /proc/self/mountinfo | sort -r |
    while read -r point; do umount "$point" 2>/dev/null || umount -l "$point" || true; done
  rm -rf --one-file-system "$work"
}
trap cleanup EXIT
say "debootstrap --variant=minbase $suite from $url (once; kept in $tarball)"
start=$SECONDS
debootstrap --variant=minbase "$suite" "$work/root" "$url" >"$work/log" 2>&1 ||
  { tail -n 30 "$work/log" >&2; say "debootstrap failed"; exit 1; }
# The system keeps no downloaded packages; apt's lists are fetched on use.
rm -rf "$work/root/var/cache/apt/archives/"*.deb "$work/root/var/lib/apt/lists/"*_Packages
tar -C "$work/root" --numeric-owner --xattrs -I 'zstd -T0 -3 -q' -cf "$work/system.tar.zst" .
mv -f "$work/system.tar.zst" "$tarball"
say "made $tarball in $((SECONDS - start)) s"
echo "$tarball"
