#!/usr/bin/env bash
# Checks the C++ files' format (tools/check_format.sh), then builds Numora three times and runs
# the tests in each build: once as shipped, once under AddressSanitizer and
# UndefinedBehaviorSanitizer, once under ThreadSanitizer (the suites that run on the offscreen
# platform; a report fails its test). Warnings are errors in all three.
# Then makes the Debian package from a release build of its own and checks it, installed
# program included (tests/package/check_package.sh).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/tools/deps.sh"
numora_install "${NUMORA_PACKAGES[@]}" "${NUMORA_TEST_PACKAGES[@]}"
jobs="$(nproc)"

echo "=== format" >&2
"$here/tools/check_format.sh"

run_suite() {
    local name="$1"
    shift
    local dir="$here/build/$name"
    echo "=== $name build" >&2
    cmake -S "$here" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNUMORA_WERROR=ON "$@" >/dev/null
    cmake --build "$dir" -j"$jobs"
    echo "=== $name tests" >&2
    (cd "$dir" && ctest --output-on-failure --timeout 600 -j"$jobs")
}

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1"
export LSAN_OPTIONS="suppressions=$here/tools/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
run_suite normal
run_suite sanitize -DNUMORA_SANITIZE=ON -DNUMORA_BUILD_BENCH=OFF
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$here/tests/tsan.supp"
run_suite tsan -DNUMORA_TSAN=ON -DNUMORA_BUILD_BENCH=OFF

echo "=== Debian package" >&2
deb="$("$here/package.sh")"
"$here/tests/package/check_package.sh" "$deb"
