#!/usr/bin/env bash
# Builds the Debian package glimbo_<version>_<arch>.deb in ./build-package
# (or the folder given as $1; further arguments go to cmake).
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${1:-build-package}"
shift || true
bash scripts/install-deps.sh

# Debian's own compiler and linker flags (hardening, reproducible paths), as
# a Debian build of the package has them; never link-time optimisation, which
# would change where the 80-bit arithmetic is rounded.
flags() { DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$1" | sed -E 's/(^| )-flto[^ ]*//g; s/(^| )-ffat-lto-objects//g'; }
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr \
  -DGLIMBO_TESTS=OFF -DGLIMBO_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="$(flags CPPFLAGS) $(flags CXXFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(flags LDFLAGS)" -DCMAKE_MODULE_LINKER_FLAGS="$(flags LDFLAGS)" \
  "$@" >/dev/null
cmake --build "$build_dir" -j"$(nproc)"
rm -f "$build_dir"/glimbo_*.deb
(cd "$build_dir" && cpack -G DEB >/dev/null)
echo "Package: $(ls "$build_dir"/glimbo_*.deb)"
