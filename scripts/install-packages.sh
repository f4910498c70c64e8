#!/usr/bin/env bash
# Installs the Debian packages named on the command line that are missing.
# Idempotent: does nothing (and prints nothing) when all are present.
set -euo pipefail

# A name counts as present when a package of that name is installed, or an
# installed package provides it (a virtual package, which apt would
# otherwise "install" again on every run).
present="$(dpkg-query -W -f='${db:Status-Abbrev}|${Package}, ${Provides}\n' 2>/dev/null |
  awk -F'|' '$1 ~ /^ii/ { print $2 }' | tr ',' '\n' | awk 'NF { print $1 }' | LC_ALL=C sort -u)"
missing=()
for p in "$@"; do
  grep -qxF -- "$p" <<<"$present" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
