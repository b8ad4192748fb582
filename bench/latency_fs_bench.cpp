// Renaming over a slow FUSE layer, bench/latency_fs.py: on network shares and FUSE drives
// (sshfs, rclone, ntfs-3g) every call costs a round trip and the kernel refuses the no-replace
// rename flag, so the number of calls per moved file sets the pace. 2,000 files
// file_0001.dat ... in one folder are renamed to photo_0001.dat ... by
//   LatencyBareRenameLoop      one plain rename() per file (no flag), names prepared beforehand
//   LatencyLinkUnlinkLoop      a link() and an unlink() per file: the move that never replaces
//                              anything, without the flag
//   LatencyMmv                 mmv 'file_*' 'photo_#1'
//   LatencyConvertWithJournal  Convert as the window runs it, with its journal, which is kept
//                              in a local folder (the temporary folder), not on the layer
// Each is run five times, and reports as counters the calls per file, by operation, that the
// layer served during the timed part (getattr stands for the kernel's lookups and getattrs,
// and for libfuse's look at a name it has just made by a link or a create); main.cpp prints
// Convert, the link + unlink loop and mmv against the bare loop, and the table of calls.
//
// They are there only when NUMORA_BENCH_LATENCY_FS names the mount point of a latency_fs.py
// and NUMORA_BENCH_LATENCY_BACKING its backing folder; bench/latency_fs_bench.sh mounts one
// and runs them. Any other mount whose backing folder is at hand times the same contenders
// without the counts: an sshfs mount of a folder served by an SSH server on this machine,
//     NUMORA_BENCH_LATENCY_FS=<mount point> NUMORA_BENCH_LATENCY_BACKING=<served folder>
//     numora_bench --benchmark_filter='^BM_Latency'
// (the ratio printed as Convert / mmv then is the one to compare with mmv on a share). Each run's
// files are made and removed in the backing folder, past the layer, in a folder of their own: they
// are there as on a share, and no name of theirs is in the kernel's caches when the timed part
// begins.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/entry_list.h"
#include "core/intake.h"
#include "core/naming.h"
#include "core/serial_naming.h"
#include "platform/file_name_codec.h"
#include "platform/journal_file.h"
#include "platform/qt_text_services.h"
#include "ui/convert_runner.h"

namespace numora {
namespace {

constexpr std::size_t kFiles = 2000;

const char* environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? value : nullptr;
}

std::string mountPoint() {
    const char* mount = environment("NUMORA_BENCH_LATENCY_FS");
    return mount != nullptr ? mount : "";
}

std::string controlFile() {
    return mountPoint() + "/.latency_fs";
}

// The layer's counts by operation: one line "<operation> <calls>" each.
std::map<std::string, std::uint64_t> readCalls() {
    std::map<std::string, std::uint64_t> calls;
    std::ifstream control(controlFile());
    std::string operation;
    std::uint64_t count = 0;
    while (control >> operation >> count) {
        calls[operation] = count;
    }
    return calls;
}

// Whether the mount is a latency_fs.py that counts its calls; any other mount (a real sshfs
// one, with its server's folder as the backing folder) is timed without counts.
bool countsCalls() {
    static const bool counts = ::access(controlFile().c_str(), F_OK) == 0;
    return counts;
}

bool resetCalls() {
    if (!countsCalls()) {
        return true;
    }
    std::ofstream control(controlFile());
    control << "reset\n";
    control.close();
    return !control.fail();
}

// One run's folder of n files: made in the backing folder, used through the mount point.
class LatencyFolder {
public:
    explicit LatencyFolder(const benchmark::State& state)
        : n_(static_cast<std::size_t>(state.range(0))) {
        const char* backing = environment("NUMORA_BENCH_LATENCY_BACKING");
        if (backing == nullptr || environment("NUMORA_BENCH_LATENCY_FS") == nullptr) {
            return;
        }
        std::string pattern = std::string(backing) + "/run-XXXXXX";
        if (::mkdtemp(pattern.data()) != nullptr) {
            backingPath_ = pattern;
            path_ = mountPoint() + "/" + std::filesystem::path(pattern).filename().string();
        }
    }
    ~LatencyFolder() {
        if (!backingPath_.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(backingPath_, ignored);
        }
    }
    LatencyFolder(const LatencyFolder&) = delete;
    LatencyFolder& operator=(const LatencyFolder&) = delete;

    // The folder seen through the layer.
    const std::string& path() const { return path_; }

    std::size_t size() const { return n_; }

    std::string name(const char* head, std::size_t i) const {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%s%0*zu.dat", head, numberWidth(n_, 0), i);
        return buffer;
    }

    bool fill() const {
        if (backingPath_.empty()) {
            return false;
        }
        for (std::size_t i = 1; i <= n_; ++i) {
            const int fd = ::open((backingPath_ + "/" + name("file_", i)).c_str(),
                                  O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0644);
            if (fd < 0) {
                return false;
            }
            ::close(fd);
        }
        ::sync();  // no writing-back of the new files falls into the timed part
        return true;
    }

    std::vector<std::string> names() const {
        std::vector<std::string> out;
        if (DIR* dir = ::opendir(backingPath_.c_str())) {
            while (const dirent* e = ::readdir(dir)) {
                if (e->d_name[0] != '.') {
                    out.emplace_back(e->d_name);
                }
            }
            ::closedir(dir);
        }
        return out;
    }

    // True when exactly photo_0001.dat .. are there.
    bool renamedAll() const {
        if (names().size() != n_) {
            return false;
        }
        for (std::size_t i = 1; i <= n_; ++i) {
            if (::access((backingPath_ + "/" + name("photo_", i)).c_str(), F_OK) != 0) {
                return false;
            }
        }
        return true;
    }

    void empty() const {
        for (const auto& name : names()) {
            ::unlink((backingPath_ + "/" + name).c_str());
        }
    }

    // The paths through the layer, file_ to photo_.
    std::pair<std::vector<std::string>, std::vector<std::string>> plan() const {
        std::vector<std::string> from;
        std::vector<std::string> to;
        for (std::size_t i = 1; i <= n_; ++i) {
            from.push_back(path_ + "/" + name("file_", i));
            to.push_back(path_ + "/" + name("photo_", i));
        }
        return {std::move(from), std::move(to)};
    }

private:
    std::size_t n_;
    std::string backingPath_;
    std::string path_;
};

// The files are made, and the layer's counts set to zero: the timed part may begin.
bool prepare(benchmark::State& state, const LatencyFolder& folder) {
    if (folder.path().empty() || !folder.fill()) {
        state.SkipWithError("cannot make the files in NUMORA_BENCH_LATENCY_BACKING");
        return false;
    }
    if (!resetCalls()) {
        state.SkipWithError("cannot reset the counts of NUMORA_BENCH_LATENCY_FS/.latency_fs");
        return false;
    }
    return true;
}

// The calls the layer served since prepare(), per file: as counters, each operation that was
// called at all, and "calls", all of them. Then checks the outcome, and empties the folder.
void finish(benchmark::State& state, const LatencyFolder& folder) {
    if (countsCalls()) {
        const std::map<std::string, std::uint64_t> calls = readCalls();
        if (calls.empty()) {
            state.SkipWithError("cannot read the counts of NUMORA_BENCH_LATENCY_FS/.latency_fs");
            return;
        }
        std::uint64_t all = 0;
        for (const auto& [operation, count] : calls) {
            if (count != 0) {
                state.counters[operation] = static_cast<double>(count) / folder.size();
                all += count;
            }
        }
        state.counters["calls"] = static_cast<double>(all) / folder.size();
    }
    if (!folder.renamedAll()) {
        state.SkipWithError("the files were not all renamed");
    }
    folder.empty();
}

void BM_LatencyBareRenameLoop(benchmark::State& state) {
    const LatencyFolder folder(state);
    const auto [from, to] = folder.plan();
    for (auto _ : state) {
        state.PauseTiming();
        if (!prepare(state, folder)) {
            break;
        }
        state.ResumeTiming();
        for (std::size_t i = 0; i < from.size(); ++i) {
            ::rename(from[i].c_str(), to[i].c_str());
        }
        state.PauseTiming();
        finish(state, folder);
        state.ResumeTiming();
    }
}

void BM_LatencyLinkUnlinkLoop(benchmark::State& state) {
    const LatencyFolder folder(state);
    const auto [from, to] = folder.plan();
    for (auto _ : state) {
        state.PauseTiming();
        if (!prepare(state, folder)) {
            break;
        }
        state.ResumeTiming();
        for (std::size_t i = 0; i < from.size(); ++i) {
            if (::link(from[i].c_str(), to[i].c_str()) == 0) {
                ::unlink(from[i].c_str());
            }
        }
        state.PauseTiming();
        finish(state, folder);
        state.ResumeTiming();
    }
}

void BM_LatencyMmv(benchmark::State& state) {
    const LatencyFolder folder(state);
    for (auto _ : state) {
        state.PauseTiming();
        if (!prepare(state, folder)) {
            break;
        }
        QProcess mmv;
        mmv.setWorkingDirectory(QString::fromStdString(folder.path()));
        mmv.setProcessChannelMode(QProcess::ForwardedChannels);
        state.ResumeTiming();
        mmv.start(QStringLiteral("mmv"), {QStringLiteral("file_*"), QStringLiteral("photo_#1")});
        mmv.closeWriteChannel();
        const bool ran = mmv.waitForFinished(-1) && mmv.exitCode() == 0;
        state.PauseTiming();
        if (!ran) {
            state.SkipWithError("mmv failed (is the mmv package installed?)");
            break;
        }
        finish(state, folder);
        state.ResumeTiming();
    }
}

SerialOptions photoNames() {
    SerialOptions serial;
    serial.startNumberText = u"1";
    serial.numberPosition = 1;
    serial.header = u"photo_";
    return serial;
}

// Convert as the window runs it, from a drop of the folder's files named in serial mode
// (photo_ in the middle position), with its journal in a local folder.
void BM_LatencyConvertWithJournal(benchmark::State& state) {
    std::string journals =
        std::filesystem::temp_directory_path().string() + "/numora-bench-journals-XXXXXX";
    if (::mkdtemp(journals.data()) == nullptr) {
        state.SkipWithError("cannot make the journal folder");
        return;
    }
    const LatencyFolder folder(state);
    EntryList list;  // freed once the timer has stopped, as the window keeps its list
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<Text> paths;
        const Text root = decodeFileName(folder.path()) + u"/";
        if (!prepare(state, folder)) {
            break;
        }
        for (const auto& name : folder.names()) {
            paths.push_back(root + decodeFileName(name));
        }
        dropIntake(list, std::move(paths), QtCollator(true));
        MakeContNumNames(list, photoNames(), FinishOptions{}, QtCaseMapper());
        state.ResumeTiming();
        JournalFile journal(journals);
        const ConvertResult result = convertListPaths(list, &journal);
        list.presentNamesFollowPaths(result.changedRows);
        benchmark::DoNotOptimize(result.message);
        state.PauseTiming();
        if (!journal.intact()) {
            state.SkipWithError("the journal was not written");
            break;
        }
        finish(state, folder);
        state.ResumeTiming();
    }
    std::error_code ignored;
    std::filesystem::remove_all(journals, ignored);
}

// Only where a layer is named: without it they could only fail.
[[maybe_unused]] const bool registered = [] {
    if (environment("NUMORA_BENCH_LATENCY_FS") == nullptr) {
        return false;
    }
    for (auto [name, function] : {
             std::pair{"BM_LatencyBareRenameLoop", &BM_LatencyBareRenameLoop},
             std::pair{"BM_LatencyLinkUnlinkLoop", &BM_LatencyLinkUnlinkLoop},
             std::pair{"BM_LatencyMmv", &BM_LatencyMmv},
             std::pair{"BM_LatencyConvertWithJournal", &BM_LatencyConvertWithJournal},
         }) {
        benchmark::RegisterBenchmark(name, function)
            ->Arg(kFiles)
            ->Iterations(1)
            ->Repetitions(5)
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

}  // namespace
}  // namespace numora
