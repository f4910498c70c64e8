#!/usr/bin/env bash
# Builds the Debian package glimbo_<version>_<arch>.deb in ./build-package
# (or the folder given as $1; further arguments go to cmake).
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${1:-build-package}"
shift || true
bash scripts/install-deps.sh --package

# Debian's own compiler and linker flags (hardening, reproducible paths), as
# a Debian build of the package has them; never link-time optimisation, which
# would change where the 80-bit arithmetic is rounded.
flags() { DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$1" | sed -E 's/(^| )-flto[^ ]*//g; s/(^| )-ffat-lto-objects//g'; }
cxxflags="$(flags CPPFLAGS) $(flags CXXFLAGS)"
# Stack clash and control-flow protection, which Debian 13's dpkg asks for and
# Debian 12's does not: here on both, where the compiler knows them.
for flag in -fstack-clash-protection -fcf-protection; do
  case " $cxxflags " in *" $flag"[\ =]*) continue ;; esac
  if echo 'int main() {}' | "${CXX:-c++}" -x c++ -Werror "$flag" -o /dev/null - 2>/dev/null; then
    cxxflags+=" $flag"
  fi
done
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr \
  -DGLIMBO_TESTS=OFF -DGLIMBO_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="$cxxflags" \
  -DCMAKE_EXE_LINKER_FLAGS="$(flags LDFLAGS)" -DCMAKE_MODULE_LINKER_FLAGS="$(flags LDFLAGS)" \
  "$@" >/dev/null
cmake --build "$build_dir" -j"$(nproc)"
rm -f "$build_dir"/glimbo_*.deb
(cd "$build_dir" && cpack -G DEB >/dev/null)
echo "Package: $(ls "$build_dir"/glimbo_*.deb)"
