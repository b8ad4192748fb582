// Convert on a real folder, against the physical limit and against other renaming tools.
//
// Every timed run starts from N freshly created files file_00001.dat ... in one folder
// (created and removed while the timer is paused) and ends with them named photo_00001.dat
// ..., the names serial mode gives with the header "photo_" in the middle position:
//   WholeProcess    list the folder, take it in, name in serial mode, convert
//   Convert         convert only (the list is taken in and named while paused), as the
//                   window does it but without the journal
//   ConvertWithJournal  the same with the journal: Convert as the window runs it
//   BareRenameLoop  one no-replace rename system call per file, names prepared beforehand
//   BareLookAndRenameLoop  the same with one lstat of each file first: the fewest calls that
//                   can tell a dangling link (which Convert must skip) from an item
//   PerlRename      Debian's perl rename, names given on its standard input
//   Mmv             mmv 'file_*' 'photo_#1'
//   DropIntake      a drop of the folder's files taken into an empty list (no renames;
//                   the files are there all the same, as when a user drops them)
// Convert runs as the window runs it (convertAsTheWindowDoes below); WholeProcess and
// ConvertWithJournal write the journal as the window does. Each is run five times; main.cpp prints
// the medians' ratios that the goals name (ConvertWithJournal within 1.15 times BareRenameLoop and
// within 1.1 times Convert, the whole job within 1.35 times the bare loop and below both tools,
// DropIntake within 0.1).
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/convert.h"
#include "core/entry_list.h"
#include "core/intake.h"
#include "core/naming.h"
#include "core/restore.h"
#include "core/serial_naming.h"
#include "platform/file_name_codec.h"
#include "platform/journal_file.h"
#include "platform/journal_folder.h"
#include "platform/posix_file_system.h"
#include "platform/qt_text_services.h"
#include "platform/run_history.h"
#include "ui/convert_runner.h"

namespace numora {
namespace {

class BenchFolder {
public:
    BenchFolder() {
        std::string pattern =
            std::filesystem::temp_directory_path().string() + "/numora-bench-XXXXXX";
        if (::mkdtemp(pattern.data()) != nullptr) {
            path_ = pattern;
        }
    }
    ~BenchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::string& path() const { return path_; }

    static int width(std::size_t n) { return numberWidth(n, 0); }

    static std::string name(const char* head, std::size_t i, int width) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%s%0*zu.dat", head, width, i);
        return buffer;
    }

    bool fill(std::size_t n) {
        empty();
        const int w = width(n);
        for (std::size_t i = 1; i <= n; ++i) {
            const int fd = ::open((path_ + "/" + name("file_", i, w)).c_str(),
                                  O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0644);
            if (fd < 0) {
                return false;
            }
            ::close(fd);
        }
        return true;
    }

    std::vector<std::string> names() const {
        std::vector<std::string> out;
        if (DIR* dir = ::opendir(path_.c_str())) {
            while (const dirent* e = ::readdir(dir)) {
                if (e->d_name[0] != '.') {
                    out.emplace_back(e->d_name);
                }
            }
            ::closedir(dir);
        }
        return out;
    }

    // True when exactly <head>1 .. <head>n are there (photo_ by default).
    bool renamedAll(std::size_t n, const char* head = "photo_") const {
        const auto found = names();
        if (found.size() != n) {
            return false;
        }
        const int w = width(n);
        for (std::size_t i = 1; i <= n; ++i) {
            if (::access((path_ + "/" + name(head, i, w)).c_str(), F_OK) != 0) {
                return false;
            }
        }
        return true;
    }

    void empty() {
        for (const auto& n : names()) {
            ::unlink((path_ + "/" + n).c_str());
        }
    }

private:
    std::string path_;
};

SerialOptions photoNames() {
    SerialOptions serial;
    serial.startNumberText = u"1";
    serial.numberPosition = 1;
    serial.header = u"photo_";
    return serial;
}

// What the window does from a drop of the folder's files to the new names in the list.
void takeInAndName(const BenchFolder& folder, EntryList& list) {
    std::vector<Text> paths;
    const Text root = decodeFileName(folder.path()) + u"/";
    for (const auto& name : folder.names()) {
        paths.push_back(root + decodeFileName(name));
    }
    dropIntake(list, std::move(paths), QtCollator(true));
    MakeContNumNames(list, photoNames(), FinishOptions{}, QtCaseMapper());
}

void finishRun(benchmark::State& state, BenchFolder& folder, std::size_t n) {
    state.PauseTiming();
    if (!folder.renamedAll(n)) {
        state.SkipWithError("the files were not all renamed");
    }
    folder.empty();
    state.ResumeTiming();
}

// The files are made, and the disk is synced: no writing-back of what the last run and the
// filling did falls into the timed part of one run and not of another.
void startRun(benchmark::State& state, BenchFolder& folder, std::size_t n) {
    if (!folder.fill(n)) {
        state.SkipWithError("cannot create the files");
    }
    ::sync();
}

// A fresh folder of n files, dropped and named as the window would, outside the timed part:
// what Convert starts from. The list of the last run is freed here too, outside the timer, as
// the window keeps its list.
void nameListOutsideTheTimer(benchmark::State& state, BenchFolder& folder, std::size_t n,
                             EntryList& list) {
    state.PauseTiming();
    list = EntryList();
    startRun(state, folder, n);
    takeInAndName(folder, list);
    state.ResumeTiming();
}

// Convert as the window runs it (ui/convert_runner.h): the paths on the worker, then the
// rows.
ConvertResult convertAsTheWindowDoes(EntryList& list, JournalFile* journal) {
    ConvertResult result = convertListPaths(list, journal);
    list.presentNamesFollowPaths(result.changedRows);
    return result;
}

void BM_WholeProcess(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    BenchFolder folder;
    BenchFolder journals;
    EntryList list;
    for (auto _ : state) {
        state.PauseTiming();
        list = EntryList();  // the last run's list, freed outside the timer
        startRun(state, folder, n);
        state.ResumeTiming();
        takeInAndName(folder, list);
        JournalFile journal(journals.path());
        const ConvertResult result = convertAsTheWindowDoes(list, &journal);
        benchmark::DoNotOptimize(result.message);
        if (!journal.intact()) {
            state.SkipWithError("the journal was not written");
        }
        finishRun(state, folder, n);
    }
}

void BM_Convert(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    BenchFolder folder;
    EntryList list;
    for (auto _ : state) {
        nameListOutsideTheTimer(state, folder, n, list);
        const ConvertResult result = convertAsTheWindowDoes(list, nullptr);
        benchmark::DoNotOptimize(result.message);
        finishRun(state, folder, n);
    }
}

void BM_ConvertWithJournal(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    BenchFolder folder;
    BenchFolder journals;
    EntryList list;
    for (auto _ : state) {
        nameListOutsideTheTimer(state, folder, n, list);
        JournalFile journal(journals.path());
        const ConvertResult result = convertAsTheWindowDoes(list, &journal);
        benchmark::DoNotOptimize(result.message);
        if (!journal.intact()) {
            state.SkipWithError("the journal was not written");
        }
        finishRun(state, folder, n);
    }
}

// Undo of the newest run in the history, as 元に戻す (変換) runs it after a restart: the run is
// found in the journal folder and read, each item's identity checked, the items put back with
// the Undo's own journal. The Convert before it is not timed.
void BM_UndoFromHistory(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    BenchFolder folder;
    BenchFolder journals;
    const JournalFolder history(journals.path());
    EntryList list;
    for (auto _ : state) {
        nameListOutsideTheTimer(state, folder, n, list);
        state.PauseTiming();
        {
            JournalFile journal(journals.path());
            convertAsTheWindowDoes(list, &journal);
        }
        ::sync();
        state.ResumeTiming();
        const UndoableRun run = newestUndoableRun(history);
        if (run.journal == nullptr) {
            state.SkipWithError("no run to take back");
            break;
        }
        JournalFile undo(journals.path());
        const RestoreResult result = restoreOnDisk(run.record, PathStyle::Posix, undo,
                                                   [&run] { run.journal->markUndone(); });
        benchmark::DoNotOptimize(result.someLeft);
        state.PauseTiming();
        if (result.someLeft || !folder.renamedAll(n, "file_")) {
            state.SkipWithError("the files were not all put back");
        }
        folder.empty();
        state.ResumeTiming();
    }
}

// Reading the history of 1,000 runs of 100 items each, as the 変換の履歴 window does when it
// opens (the table's rows are not made here).
void BM_ReadHistoryOf1000Runs(benchmark::State& state) {
    BenchFolder journals;
    for (int run = 0; run < 1000; ++run) {
        std::vector<PlannedMove> plan;
        for (int i = 0; i < 100; ++i) {
            const Text name = decodeFileName("/home/user/photos/img_" + std::to_string(i));
            plan.push_back({name + u".jpg", u"/home/user/photos/photo_" +
                                                decodeFileName(std::to_string(i)) + u".jpg"});
        }
        JournalFile journal(journals.path());
        journal.beginRun(RunKind::Convert, plan);
        for (std::size_t i = 0; i < plan.size(); ++i) {
            journal.movingAsPlanned(i, plan[i].path, plan[i].target);
        }
        journal.endRun();
    }
    const JournalFolder history(journals.path());
    for (auto _ : state) {
        const std::vector<HistoryRun> runs = readHistory(history);
        if (runs.size() != 1000) {
            state.SkipWithError("the history does not hold 1,000 runs");
        }
        benchmark::DoNotOptimize(runs.data());
    }
}
BENCHMARK(BM_ReadHistoryOf1000Runs)->Iterations(3)->Unit(benchmark::kMillisecond);

// The bare loops' byte paths: file_<i> to photo_<i>, as Convert is asked to rename them.
std::pair<std::vector<std::string>, std::vector<std::string>> renamePlan(const BenchFolder& folder,
                                                                         std::size_t n) {
    const int w = BenchFolder::width(n);
    std::vector<std::string> from;
    std::vector<std::string> to;
    for (std::size_t i = 1; i <= n; ++i) {
        from.push_back(folder.path() + "/" + BenchFolder::name("file_", i, w));
        to.push_back(folder.path() + "/" + BenchFolder::name("photo_", i, w));
    }
    return {std::move(from), std::move(to)};
}

void BM_DropIntake(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    BenchFolder folder;
    if (!folder.fill(n)) {
        state.SkipWithError("cannot create the files");
    }
    const Text root = decodeFileName(folder.path()) + u"/";
    const QtCollator collator(true);
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<Text> paths;
        for (const auto& name : folder.names()) {
            paths.push_back(root + decodeFileName(name));
        }
        EntryList list;
        state.ResumeTiming();
        dropIntake(list, std::move(paths), collator);
        benchmark::DoNotOptimize(list.size());
        state.PauseTiming();
        list = EntryList();  // freed outside the timer, as the window keeps its list
        state.ResumeTiming();
    }
}

void BM_BareRenameLoop(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    BenchFolder folder;
    const auto [from, to] = renamePlan(folder, n);
    for (auto _ : state) {
        state.PauseTiming();
        startRun(state, folder, n);
        state.ResumeTiming();
        for (std::size_t i = 0; i < n; ++i) {
            ::renameat2(AT_FDCWD, from[i].c_str(), AT_FDCWD, to[i].c_str(), RENAME_NOREPLACE);
        }
        finishRun(state, folder, n);
    }
}

void BM_BareLookAndRenameLoop(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    BenchFolder folder;
    const auto [from, to] = renamePlan(folder, n);
    for (auto _ : state) {
        state.PauseTiming();
        startRun(state, folder, n);
        state.ResumeTiming();
        for (std::size_t i = 0; i < n; ++i) {
            struct stat st;
            if (::lstat(from[i].c_str(), &st) == 0 && !S_ISLNK(st.st_mode)) {
                ::renameat2(AT_FDCWD, from[i].c_str(), AT_FDCWD, to[i].c_str(), RENAME_NOREPLACE);
            }
        }
        finishRun(state, folder, n);
    }
}

// Runs a tool in the folder to its end, with `input` on its standard input.
bool runTool(const BenchFolder& folder, const QString& program, const QStringList& arguments,
             const QByteArray& input) {
    QProcess process;
    process.setWorkingDirectory(QString::fromStdString(folder.path()));
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(program, arguments);
    if (!process.waitForStarted()) {
        return false;
    }
    process.write(input);
    process.closeWriteChannel();
    return process.waitForFinished(-1) && process.exitCode() == 0;
}

void BM_PerlRename(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    BenchFolder folder;
    QByteArray names;
    for (std::size_t i = 1; i <= n; ++i) {
        names += QByteArray::fromStdString(BenchFolder::name("file_", i, BenchFolder::width(n)));
        names += '\0';
    }
    for (auto _ : state) {
        state.PauseTiming();
        startRun(state, folder, n);
        state.ResumeTiming();
        if (!runTool(folder, "rename", {"-0", "s/^file_/photo_/"}, names)) {
            state.SkipWithError("perl rename failed (is the rename package installed?)");
        }
        finishRun(state, folder, n);
    }
}

void BM_Mmv(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    BenchFolder folder;
    for (auto _ : state) {
        state.PauseTiming();
        startRun(state, folder, n);
        state.ResumeTiming();
        if (!runTool(folder, "mmv", {"file_*", "photo_#1"}, {})) {
            state.SkipWithError("mmv failed (is the mmv package installed?)");
        }
        finishRun(state, folder, n);
    }
}

#define NUMORA_RENAME_BENCH(name)                                                                 \
    BENCHMARK(name)->Arg(10000)->Arg(100000)->Iterations(1)->Repetitions(5)->UseRealTime()->Unit( \
        benchmark::kMillisecond)

NUMORA_RENAME_BENCH(BM_BareRenameLoop);
NUMORA_RENAME_BENCH(BM_BareLookAndRenameLoop);
NUMORA_RENAME_BENCH(BM_Convert);
NUMORA_RENAME_BENCH(BM_ConvertWithJournal);
NUMORA_RENAME_BENCH(BM_WholeProcess);
NUMORA_RENAME_BENCH(BM_PerlRename);
NUMORA_RENAME_BENCH(BM_Mmv);
NUMORA_RENAME_BENCH(BM_DropIntake);
NUMORA_RENAME_BENCH(BM_UndoFromHistory);

}  // namespace
}  // namespace numora
