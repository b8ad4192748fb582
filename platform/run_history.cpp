#include "platform/run_history.h"

#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <charconv>

#include "core/name_rules.h"
#include "core/path_parts.h"
#include "core/restore.h"
#include "core/run_playback.h"
#include "platform/left_items_file.h"
#include "platform/process_info.h"

namespace numora {
namespace {

std::int64_t now() {
    timespec t{};
    ::clock_gettime(CLOCK_REALTIME, &t);
    return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// The folder that holds every planned item (their paths' longest common folder), without
// its final separator ("/" for the root).
Text commonFolder(const RunRecord& record) {
    Text common;
    bool first = true;
    for (const PlannedMove& move : record.plan) {
        const TextView folder = folderWithSeparator(move.path, PathStyle::Posix);
        if (first) {
            common = Text(folder);
            first = false;
            continue;
        }
        std::size_t same = 0;
        while (same < common.size() && same < folder.size() && common[same] == folder[same]) {
            ++same;
        }
        common.resize(same);
        while (!common.empty() && common.back() != u'/') {
            common.pop_back();  // back to a whole folder name
        }
    }
    if (common.size() > 1) {
        common.pop_back();
    }
    return common;
}

bool inHistory(JournalState state, HistoryState& shown) {
    switch (state) {
        case JournalState::Finished:
            shown = HistoryState::Converted;
            return true;
        case JournalState::Answered:
            shown = HistoryState::CutShort;
            return true;
        case JournalState::Undone:
            shown = HistoryState::Undone;
            return true;
        case JournalState::PartlyUndone:
            shown = HistoryState::PartlyUndone;
            return true;
        case JournalState::Running:
            return false;
    }
    return false;
}

}  // namespace

bool undoable(HistoryState state) {
    return state != HistoryState::Undone;
}

std::vector<HistoryRun> readHistory(const JournalFolder& folder) {
    std::vector<HistoryRun> runs;
    for (const std::string& name : folder.journalNames()) {
        if (name[0] == '.') {
            continue;
        }
        const std::unique_ptr<JournalFile> journal = folder.take(name);
        JournalState state{};
        RunKind kind{};
        HistoryRun run;
        if (journal == nullptr || !journal->readHead(state, kind) || kind != RunKind::Convert ||
            !inHistory(state, run.state)) {
            continue;
        }
        RunRecord record;
        if (!journal->read(record, state)) {
            continue;
        }
        run.name = name;
        run.began = journalTime(name);
        run.folder = commonFolder(record);
        run.moved = itemsAway(record, PathStyle::Posix).size();
        run.identified = record.identified;
        run.ofOpenWindow = isOtherRunningInstance(journalProcess(name));
        runs.push_back(std::move(run));
    }
    return runs;
}

namespace {

// Each run in the history that Undo may take back, held, until `take` says enough (with
// whether it needs reading to tell): first this window's own runs, newest first, then, newest
// first, those whose program has ended. A run of another window still open is never taken:
// that window shows its new names, and takes its run back itself.
template <typename Take>
void undoableRuns(const JournalFolder& folder, Take take) {
    const std::vector<std::string> names = folder.journalNames();
    const int self = static_cast<int>(::getpid());
    for (const bool own : {true, false}) {
        for (const std::string& name : names) {
            const int process = journalProcess(name);
            if (name[0] == '.' || (process == self) != own ||
                (!own && isOtherRunningInstance(process))) {
                continue;
            }
            std::unique_ptr<JournalFile> journal = folder.take(name);
            JournalState state{};
            RunKind kind{};
            HistoryState shown{};
            if (journal != nullptr && journal->readHead(state, kind) && kind == RunKind::Convert &&
                inHistory(state, shown) && undoable(shown) && take(journal, state)) {
                return;
            }
        }
    }
}

// Whether the journal's records show items to take back.
bool showsItemsAway(const JournalFile& journal, RunRecord& record) {
    JournalState state{};
    return journal.read(record, state) && !record.relativePaths &&
           needsRestoring(record, PathStyle::Posix);
}

}  // namespace

UndoableRun newestUndoableRun(const JournalFolder& folder) {
    UndoableRun found;
    undoableRuns(folder, [&found](std::unique_ptr<JournalFile>& journal, JournalState) {
        RunRecord record;
        if (!showsItemsAway(*journal, record)) {
            return false;
        }
        found = {std::move(journal), std::move(record)};
        return true;
    });
    return found;
}

bool anyUndoableRun(const JournalFolder& folder) {
    bool any = false;
    undoableRuns(folder, [&any](std::unique_ptr<JournalFile>& journal, JournalState state) {
        RunRecord record;
        // A finished run is taken to have moved something (a run that moves nothing leaves no
        // journal; one whose every move was refused is the exception, and Undo then looks
        // further back).
        any = state == JournalState::Finished || showsItemsAway(*journal, record);
        return any;
    });
    return any;
}

void pruneJournals(const JournalFolder& folder, const std::string& keep,
                   const HistoryRetention& rule) {
    std::vector<KeptRun> kept;
    std::vector<std::string> paths;
    for (const std::string& name : folder.journalNames()) {
        const std::string path = folder.path() + "/" + name;
        const std::unique_ptr<JournalFile> journal = path == keep ? nullptr : folder.take(name);
        if (journal == nullptr) {
            continue;
        }
        JournalState state{};
        RunKind kind{};
        const bool read = journal->readHead(state, kind);
        if (name[0] == '.') {
            // Left by a run killed before its first move. A file that does not read as a
            // journal of this version or an earlier one stays: it may be a newer version's.
            if (read || journal->empty()) {
                ::unlink(path.c_str());
            }
            continue;
        }
        if (!read) {
            continue;
        }
        if (kind == RunKind::Restore) {
            if (state != JournalState::Running) {
                ::unlink(path.c_str());
            }
            continue;
        }
        struct stat st {};
        ::stat(path.c_str(), &st);
        kept.push_back({journalTime(name), static_cast<std::uint64_t>(st.st_size),
                        state != JournalState::Running});
        paths.push_back(path);
    }
    const std::vector<bool> remove = runsToRemove(kept, now(), rule);
    for (std::size_t i = 0; i < remove.size(); ++i) {
        if (remove[i]) {
            ::unlink(paths[i].c_str());
        }
    }
    dropStrayLeftItems(folder);  // what the Undos of the journals removed left goes with them
}

}  // namespace numora
