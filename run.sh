#!/usr/bin/env bash
# Builds Numora and starts it; any arguments are paths handed to the program.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/tools/deps.sh"
numora_install "${NUMORA_PACKAGES[@]}"
cmake -S "$here" -B "$here/build/release" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
    -DNUMORA_BUILD_BENCH=OFF >/dev/null
cmake --build "$here/build/release" --target numora -j"$(nproc)"
exec "$here/build/release/bin/numora" "$@"
