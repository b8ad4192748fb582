#!/bin/bash
# Convert over a slow FUSE layer, against a bare rename loop, a link + unlink loop and mmv:
#
#     bench/latency_fs_bench.sh [NUMORA_BENCH] [numora_bench options ...]
#
# NUMORA_BENCH is the benchmark program, build/normal/bin/numora_bench by default (any build
# with NUMORA_BUILD_BENCH=ON makes one; build only it with
# `cmake --build <build folder> --target numora_bench`). Mounts bench/latency_fs.py, which
# waits LATENCY_FS_DELAY_MS milliseconds (1 by default) in every call it serves and refuses the
# no-replace rename flag as sshfs does, on a scratch folder in the temporary folder; runs the
# Latency benchmarks of numora_bench on it (2,000 files, five interleaved repetitions each);
# unmounts. The run ends with the medians' ratios (Convert / bare rename loop, goal <= 1.7;
# link + unlink / bare loop; mmv / bare loop) and the calls per file that each contender made,
# by operation. It takes some minutes; run it with nothing else busy on the machine.
# Needs python3-fusepy, fuse (fusermount) and mmv: `apt-get install python3-fusepy fuse3 mmv`.
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
bench="${1:-$here/build/normal/bin/numora_bench}"
[ $# -gt 0 ] && shift
if [ ! -x "$bench" ]; then
    echo "latency_fs_bench.sh: no benchmark program at $bench (build the target numora_bench)" >&2
    exit 1
fi
missing=()
/usr/bin/python3 -c 'import fusepy' 2>/dev/null || missing+=(python3-fusepy)
command -v fusermount >/dev/null || missing+=(fuse3)
command -v mmv >/dev/null || missing+=(mmv)
if [ ${#missing[@]} -gt 0 ]; then
    echo "latency_fs_bench.sh: missing packages: ${missing[*]} (apt-get install ${missing[*]})" >&2
    exit 1
fi

scratch="$(mktemp -d "${TMPDIR:-/tmp}/numora-latency-XXXXXX")"
mkdir "$scratch/backing" "$scratch/mount"
fs_pid=
finish() {
    if mountpoint -q "$scratch/mount"; then
        fusermount -u "$scratch/mount" || fusermount -u -z "$scratch/mount" || true
    fi
    if [ -n "$fs_pid" ]; then
        wait "$fs_pid" 2>/dev/null || true
    fi
    rm -rf "$scratch"
}
trap finish EXIT

/usr/bin/python3 "$here/bench/latency_fs.py" --delay "${LATENCY_FS_DELAY_MS:-1}" \
    "$scratch/backing" "$scratch/mount" &
fs_pid=$!
for _ in $(seq 200); do
    mountpoint -q "$scratch/mount" && break
    kill -0 "$fs_pid" 2>/dev/null || { echo "latency_fs_bench.sh: latency_fs.py ended" >&2; exit 1; }
    sleep 0.1
done
mountpoint -q "$scratch/mount" || { echo "latency_fs_bench.sh: the layer did not come up" >&2; exit 1; }

NUMORA_BENCH_LATENCY_FS="$scratch/mount" NUMORA_BENCH_LATENCY_BACKING="$scratch/backing" \
    "$bench" --benchmark_filter='^BM_Latency' "$@"
