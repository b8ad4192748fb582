#include "ui/convert_runner.h"

#include "core/background_task.h"
#include "core/journalled_run.h"
#include "platform/folder_listing_file_system.h"
#include "platform/posix_file_system.h"
#include "ui/entry_list_model.h"
#include "ui/long_work.h"

namespace numora {

// The threads of a Convert: this one (the window's long work, ui/long_work.cpp), the folders'
// reading started here, the mover (the renames of known files, platform/move_queue.h) whose
// queue is opened here, and the journal's plan (startPlanning(), in convertPathsWithJournal).
ConvertResult convertListPaths(EntryList& list, JournalFile* journal, WorkProgress& progress) {
    FolderListingFileSystem fileSystem(
        startTask([unread = FolderListingFileSystem::unread(list)]() mutable {
            return FolderListingFileSystem::read(std::move(unread),
                                                 FolderListingFileSystem::Reading::Automatic);
        }));
    const posix::OpenMoveQueue queueOpen(fileSystem.moveQueue());
    if (journal == nullptr) {
        return convertPaths(list, fileSystem, progress);
    }
    // The plan's identities from the folders' readings: no look at each item for them.
    journal->takeIdentitiesFrom(&fileSystem);
    ConvertResult result = convertPathsWithJournal(list, fileSystem, *journal, progress);
    journal->takeIdentitiesFrom(nullptr);
    return result;
}

// The threads of an Undo: this one, the mover whose queue is opened here, and those
// restoreRun() starts.
RestoreResult restoreOnDisk(const RunRecord& record, PathStyle style, RunJournal& journal,
                            const std::function<void()>& planRecorded, WorkProgress& progress) {
    PosixFileSystem fileSystem;
    const posix::OpenMoveQueue queueOpen(fileSystem.moveQueue());
    return restoreRun(record, style, fileSystem, journal, planRecorded, progress);
}

ConvertResult runConvert(QWidget* window, EntryListModel& model, JournalFile& journal) {
    EntryList::PathLoan loan = model.convertStarts();
    ConvertResult result;
    runLongWork(window, QStringLiteral("変換しています…"), Stopping::Offered,
                [&](WorkProgress& progress) {
                    result = convertListPaths(loan.list(), &journal, progress);
                });
    model.takeConverted(std::move(loan), result);
    return result;
}

RestoreResult runUndo(QWidget* window, EntryListModel& model, const RunRecord& record,
                      RunJournal& journal, const std::function<void()>& planRecorded) {
    const PathStyle style = model.list().pathStyle();
    RestoreResult result;
    runLongWork(window, QStringLiteral("元に戻しています…"), Stopping::NotOffered,
                [&](WorkProgress& progress) {
                    result = restoreOnDisk(record, style, journal, planRecorded, progress);
                });
    model.followMoves(result.moved);
    return result;
}

}  // namespace numora
