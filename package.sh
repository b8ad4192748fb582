#!/usr/bin/env bash
# Builds the Debian package of Numora from a release build in build/package and prints the
# package file's path. Install it with: sudo apt install ./build/package/numora_<version>_<arch>.deb
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/tools/deps.sh"
numora_install "${NUMORA_PACKAGES[@]}" "${NUMORA_PACKAGE_PACKAGES[@]}"
dir="$here/build/package"

# Debian's hardening flags, without debugging information (the package is stripped).
export DEB_BUILD_MAINT_OPTIONS=hardening=+all DEB_CXXFLAGS_MAINT_STRIP=-g
cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
ldflags="$(dpkg-buildflags --get LDFLAGS)"

cmake -S "$here" -B "$dir" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
    -DNUMORA_BUILD_BENCH=OFF -DCMAKE_CXX_FLAGS="$cxxflags" \
    -DCMAKE_EXE_LINKER_FLAGS="$ldflags" "$@" >/dev/null
cmake --build "$dir" -j"$(nproc)" >&2
rm -f "$dir"/numora_*.deb
(cd "$dir" && cpack -G DEB >&2)
ls "$dir"/numora_*.deb
