#include "platform/unfinished_runs.h"

#include <utility>

#include "platform/posix_file_system.h"

namespace numora {

UnfinishedRuns findUnfinishedRuns(const JournalFolder& folder) {
    UnfinishedRuns found;
    // The journal may lack its last records (a power cut): the disk is asked too.
    PosixFileSystem disk;
    for (std::unique_ptr<JournalFile>& journal : folder.unfinishedRuns(&found.notOwn)) {
        RunRecord record;
        JournalState state{};
        const bool read = journal->read(record, state);
        if (read && !record.relativePaths) {
            // Before anything is asked: a move the run was making by a link and an unlink
            // leaves the item under one name again, whatever the user answers.
            settleHalfMoves(record, PathStyle::Posix, disk);
        }
        if (read && record.relativePaths) {
            found.relative.push_back(journal->path());
        } else if (read && (needsRestoring(record, PathStyle::Posix) ||
                            !placesToRestore(record, PathStyle::Posix, disk).empty())) {
            found.toAsk.push_back({std::move(journal), std::move(record)});
            continue;
        } else if (!read || record.damaged) {
            found.damaged.push_back(journal->path());
        }
        journal->markAnswered();
    }
    return found;
}

PutBackResult putBack(std::vector<UnfinishedRun>& runs, const JournalFolder& folder,
                      FileSystem& fileSystem) {
    PutBackResult outcome;
    for (UnfinishedRun& run : runs) {
        const std::unique_ptr<JournalFile> journal = folder.newJournal();
        const RestoreResult result =
            restoreRun(run.record, PathStyle::Posix, fileSystem, *journal, [&run] {
                // A Convert run stays in the history as undone; a Restore run cut short is
                // finished by this one.
                if (run.record.kind == RunKind::Convert) {
                    run.journal->markUndone();
                } else {
                    run.journal->markAnswered();
                }
            });
        // A Convert run with items left away stays to be taken back again.
        if (result.someLeft && !result.journalFailed && run.record.kind == RunKind::Convert) {
            run.journal->markPartlyUndone(result.left);
        }
        run.journal.reset();
        outcome.someLeft = outcome.someLeft || result.someLeft;
        if (result.journalFailed) {
            outcome.journalFailed = true;
            break;
        }
    }
    return outcome;
}

void leaveAsTheyAre(std::vector<UnfinishedRun>& runs) {
    for (UnfinishedRun& run : runs) {
        run.journal->markAnswered();
    }
}

}  // namespace numora
