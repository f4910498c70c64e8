# Sourced by the checks that run on a minimal Debian system: unpacks one of
# the systems that scripts/minimal-system.sh keeps, mounts what programs
# inside expect (/proc, /sys, /dev), runs commands in it, and takes it all
# down again however the check ends.
#
#   chroot_open SUITE      unpacks a fresh copy, sets $chroot_root; the caller
#                          calls chroot_close from its EXIT trap
#   chroot_run CMD...      runs CMD as root inside, with a plain environment
#   chroot_close           ends what still runs inside, unmounts, removes it
#
# The packages apt downloads inside are kept in the cache beside the systems
# (apt-SUITE), so a later run downloads only what changed.

chroot_root=""

chroot_open() {
  local suite="$1" tarball
  tarball="$(bash "$(dirname "${BASH_SOURCE[0]}")/minimal-system.sh" "$suite")"
  chroot_root="$(mktemp -d "${TMPDIR:-/var/tmp}/glimbo-$suite.XXXXXX")"
  tar -C "$chroot_root" --numeric-owner --xattrs -I zstd -xf "$tarball"
  cp -L /etc/resolv.conf "$chroot_root/etc/resolv.conf" 2>/dev/null || true
  mount -t proc proc "$chroot_root/proc"
  # The host's devices and sysfs, seen but not changed: nothing mounted or
  # unmounted inside travels back to the host.
  local where
  for where in dev sys; do
    mount --rbind "/$where" "$chroot_root/$where"
    mount --make-rslave "$chroot_root/$where"
  done
  # The packages apt downloads are kept for the next run of the same release.
  local archives="${GLIMBO_CI_CACHE:-/var/cache/glimbo-ci}/apt-$suite"
  mkdir -p "$archives/partial"
  mount --bind "$archives" "$chroot_root/var/cache/apt/archives"
  # Inside, nothing starts a service, as in a fresh container.
  printf '#!/bin/sh\nexit 101\n' >"$chroot_root/usr/sbin/policy-rc.d"
  chmod 755 "$chroot_root/usr/sbin/policy-rc.d"
}

chroot_run() {
  chroot "$chroot_root" /usr/bin/env -i \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    HOME=/root TERM=dumb LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive "$@"
}

# The mount points under the system, deepest first.
chroot_mounts() {
  awk -v root="$chroot_root/" 'index($5, root) == 1 { print $5 }' /proc/self/mountinfo | sort -r
}

chroot_close() {
  [ -n "$chroot_root" ] && [ -d "$chroot_root" ] || return 0
  # Processes still running inside (a server a failed check left) hold the
  # mounts; they are ours, found by the root they run in.
  local pid round point
  for round in TERM KILL; do
    for pid in $(ls /proc | grep -E '^[0-9]+$'); do
      [ "$(readlink "/proc/$pid/root" 2>/dev/null)" = "$chroot_root" ] && kill -"$round" "$pid" 2>/dev/null
    done
    sleep 0.5
  done
  for point in $(chroot_mounts); do
    umount "$point" 2>/dev/null || umount -l "$point" 2>/dev/null || true
  done
  if [ -n "$(chroot_mounts)" ]; then
    echo "chroot: still mounted under $chroot_root; left it there" >&2
    chroot_mounts >&2
    return 1
  fi
  rm -rf --one-file-system "$chroot_root"
  chroot_root=""
}
