#!/usr/bin/env bash
# Installs what bench/compare.sh needs beyond scripts/install-deps.sh: NumPy
# for the peer script. Idempotent, like install-deps.sh.
set -euo pipefail

packages=(python3 python3-numpy)

bash "$(dirname "$0")/install-packages.sh" "${packages[@]}"
