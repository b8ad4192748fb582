// The runs that an earlier process began and did not finish, as the next start finds them:
// those that may have left items away from their old names wait for the user's answer; the
// others are closed at once, since they moved nothing. Journals the program cannot act on are
// named, so that the user is told. An item that a run cut short left under two names (a move
// by a link and an unlink, cut between the two) is left under one as the runs are found,
// before any question (settleHalfMoves).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/file_system.h"
#include "core/restore.h"
#include "core/run_journal.h"
#include "core/run_playback.h"
#include "platform/journal_folder.h"

namespace numora {

struct UnfinishedRun {
    std::unique_ptr<JournalFile> journal;
    RunRecord record;
};

struct UnfinishedRuns {
    // Newest first, each held until it is put back or left. A damaged journal is among them
    // with what could be read of it (record.damaged).
    std::vector<UnfinishedRun> toAsk;
    // Journals that were closed without a question, since there is nothing to put back by
    // them, but that the user must hear of: damaged ones, and journals of earlier versions
    // whose paths are relative to a folder nobody knows any more.
    std::vector<std::string> damaged;
    std::vector<std::string> relative;
    // Journals left alone: not this user's, or writable by others (JournalFolder).
    std::vector<std::string> notOwn;
};

UnfinishedRuns findUnfinishedRuns(const JournalFolder& folder);

struct PutBackResult {
    bool someLeft = false;       // some item could not be put back
    bool journalFailed = false;  // a run's own journal could not be written: see putBack()
};

// Puts every item of the runs back under its old name, newest run first (a run cut short
// while it put back an older one is finished before the older one is looked at); each as a
// journalled run of its own, whose plan is on disk before the old journal is closed, so that
// a kill at any point leaves one of them to be asked about at the next start. When a run's
// own journal cannot be written, the putting back stops there and the journals not put back
// stay as they are, for the next start.
PutBackResult putBack(std::vector<UnfinishedRun>& runs, const JournalFolder& folder,
                      FileSystem& fileSystem);

// Leaves the names as they are; the runs are not asked about again.
void leaveAsTheyAre(std::vector<UnfinishedRun>& runs);

}  // namespace numora
