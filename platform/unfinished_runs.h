// The runs that an earlier process began and did not finish, as the next start finds them:
// those that may have left items away from their old names wait for the user's answer; the
// others are closed at once, since they moved nothing.
#pragma once

#include <memory>
#include <vector>

#include "core/file_system.h"
#include "core/restore.h"
#include "core/run_journal.h"
#include "platform/journal_folder.h"

namespace numora {

struct UnfinishedRun {
    std::unique_ptr<JournalFile> journal;
    RunRecord record;
};

// Newest first, each held until it is put back or left.
std::vector<UnfinishedRun> unfinishedRunsToAsk(const JournalFolder& folder);

// Puts every item of the runs back under its old name, newest run first (a run cut short
// while it put back an older one is finished before the older one is looked at); each as a
// journalled run of its own, whose plan is on disk before the old journal is closed, so that
// a kill at any point leaves one of them to be asked about at the next start. True when some
// item could not be put back.
bool putBack(std::vector<UnfinishedRun>& runs, const JournalFolder& folder, FileSystem& fileSystem);

// Leaves the names as they are; the runs are not asked about again.
void leaveAsTheyAre(std::vector<UnfinishedRun>& runs);

}  // namespace numora
