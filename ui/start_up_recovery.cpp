#include "ui/start_up_recovery.h"

#include "core/messages.h"
#include "platform/unfinished_runs.h"
#include "ui/qt_text.h"
#include "ui/user_messages.h"

namespace numora {

void recoverUnfinishedRuns(const JournalFolder& folder, FileSystem& fileSystem) {
    std::vector<UnfinishedRun> runs = unfinishedRunsToAsk(folder);
    if (runs.empty()) {
        return;
    }
    if (!askQuestion(nullptr, toQString(messages::kUnfinishedRun))) {
        leaveAsTheyAre(runs);
        return;
    }
    if (putBack(runs, folder, fileSystem)) {
        showErrorDialog(nullptr, toQString(messages::kUndoFailed));
    }
}

}  // namespace numora
