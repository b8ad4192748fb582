#include "platform/unfinished_runs.h"

#include <utility>

namespace numora {

std::vector<UnfinishedRun> unfinishedRunsToAsk(const JournalFolder& folder) {
    std::vector<UnfinishedRun> runs;
    for (std::unique_ptr<JournalFile>& journal : folder.unfinishedRuns()) {
        RunRecord record;
        JournalState state{};
        if (journal->read(record, state) && needsRestoring(record, PathStyle::Posix)) {
            runs.push_back({std::move(journal), std::move(record)});
        } else {
            journal->close();
        }
    }
    return runs;
}

bool putBack(std::vector<UnfinishedRun>& runs, const JournalFolder& folder,
             FileSystem& fileSystem) {
    bool someLeft = false;
    for (UnfinishedRun& run : runs) {
        const std::unique_ptr<JournalFile> journal = folder.newJournal();
        const RestoreResult result =
            restoreRun(run.record, PathStyle::Posix, fileSystem, *journal, [&run] {
                run.journal->close();
                // Let go, so the new run's end removes it.
                run.journal.reset();
            });
        someLeft = someLeft || result.someLeft;
    }
    return someLeft;
}

void leaveAsTheyAre(std::vector<UnfinishedRun>& runs) {
    for (UnfinishedRun& run : runs) {
        run.journal->close();
    }
}

}  // namespace numora
