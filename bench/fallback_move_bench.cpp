// The move where the file system offers neither a no-replace rename nor hard links (exFAT
// through FUSE), per move:
//   CheckThenRename   look at the target, then rename plainly: the earlier way, which another
//                     program creating the target in between could lose its file to
//   Reservation       reserve the target with an exclusive create, rename over it
//   MoveNoReplace     the whole move as Convert makes it (the refused no-replace rename and
//                     the refused hard link first, then the reservation)
// The figure is the ratio Reservation / CheckThenRename.
//
// It runs in the folder that NUMORA_BENCH_EXFAT names, a folder on an exFAT volume, for
// example (as root):
//   truncate -s 64M /tmp/exfat.img && mkfs.exfat /tmp/exfat.img && mkdir -p /mnt/exfat &&
//   mount.exfat-fuse "$(losetup -f --show /tmp/exfat.img)" /mnt/exfat &&
//   NUMORA_BENCH_EXFAT=/mnt/exfat numora_bench --benchmark_filter=Fallback
// Without it, in the temporary folder, where it shows the cost of the calls alone.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/posix_file_system.h"

namespace numora {
namespace {

bool checkThenRename(const char* from, const char* to) {
    struct stat st;
    if (::lstat(to, &st) == 0 || errno != ENOENT) {
        return false;
    }
    return ::rename(from, to) == 0;
}

// One file moved from a to b and back at every iteration.
template <bool (*Move)(const char*, const char*)>
void fallbackMove(benchmark::State& state) {
    const char* exfat = std::getenv("NUMORA_BENCH_EXFAT");
    std::string folder =
        (exfat != nullptr ? std::string(exfat) : std::filesystem::temp_directory_path().string()) +
        "/numora-fallback-XXXXXX";
    if (::mkdtemp(folder.data()) == nullptr) {
        state.SkipWithError("cannot make a folder");
        return;
    }
    const std::string a = folder + "/a.dat";
    const std::string b = folder + "/b.dat";
    const int fd = ::open(a.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0) {
        ::close(fd);
    }
    for (auto _ : state) {
        if (!Move(a.c_str(), b.c_str()) || !Move(b.c_str(), a.c_str())) {
            state.SkipWithError("a move was refused");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * 2);
    state.SetLabel(exfat != nullptr ? "exFAT" : "temporary folder");
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

bool reservation(const char* from, const char* to) {
    return posix::moveByReservation(from, to, false);
}

void BM_FallbackCheckThenRename(benchmark::State& state) {
    fallbackMove<checkThenRename>(state);
}
void BM_FallbackReservation(benchmark::State& state) {
    fallbackMove<reservation>(state);
}
void BM_FallbackMoveNoReplace(benchmark::State& state) {
    fallbackMove<posix::moveNoReplace>(state);
}

BENCHMARK(BM_FallbackCheckThenRename)->UseRealTime();
BENCHMARK(BM_FallbackReservation)->UseRealTime();
BENCHMARK(BM_FallbackMoveNoReplace)->UseRealTime();

}  // namespace
}  // namespace numora
