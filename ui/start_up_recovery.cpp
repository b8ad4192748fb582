/*
 * Sorts the journals found at start into ones it can only report and ones it can act on. Each
 * report group gets its own error box first. The rest share a single question, whose answer sends
 * the whole list either to leaveAsTheyAre or to putBack.
 */
#include "ui/start_up_recovery.h"

#include <QStringList>

#include "core/messages.h"
#include "platform/file_name_codec.h"
#include "platform/run_history.h"
#include "platform/unfinished_runs.h"
#include "ui/qt_text.h"
#include "ui/user_messages.h"

namespace numora {
namespace {

// A message whose %s names the journals (one a line).
QString naming(const char16_t* message, const std::vector<std::string>& paths) {
    QStringList names;
    for (const std::string& path : paths) {
        names << toQString(decodeFileName(path));
    }
    // The paths go in with one replacement pass, so a %s inside a path stays as it is.
    return toQString(message).replace(QStringLiteral("%s"), names.join(QLatin1Char('\n')));
}

}  // namespace

void recoverUnfinishedRuns(const JournalFolder& folder, FileSystem& fileSystem) {
    UnfinishedRuns found = findUnfinishedRuns(folder);
    if (!found.notOwn.empty()) {
        showErrorBox(naming(messages::kJournalNotOwn, found.notOwn));
    }
    if (!found.relative.empty()) {
        showErrorBox(naming(messages::kJournalRelative, found.relative));
    }
    if (!found.damaged.empty()) {
        showErrorBox(naming(messages::kJournalDamaged, found.damaged));
    }
    if (found.toAsk.empty()) {
        return;
    }
    // Unlike found.damaged, these runs can still be asked about; their journals are named in the
    // question, so the user knows before answering.
    std::vector<std::string> damaged;
    for (const UnfinishedRun& run : found.toAsk) {
        if (run.record.damaged) {
            damaged.push_back(run.journal->path());
        }
    }
    const QString question = damaged.empty() ? toQString(messages::kUnfinishedRun)
                                             : naming(messages::kUnfinishedRunDamaged, damaged);
    if (!askQuestion(nullptr, question)) {
        leaveAsTheyAre(found.toAsk);
        return;
    }
    const PutBackResult result = putBack(found.toAsk, folder, fileSystem);
    pruneJournals(folder, {});
    // At most one box follows: a journal failure takes precedence over items left.
    if (result.journalFailed) {
        showErrorBox(naming(messages::kRestoreJournalUnwritable, {folder.path()}));
    } else if (result.someLeft) {
        showErrorDialog(nullptr, toQString(messages::kUndoFailed));
    }
}

}  // namespace numora
