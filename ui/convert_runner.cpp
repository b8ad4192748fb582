#include "ui/convert_runner.h"

#include "core/journalled_run.h"
#include "platform/folder_listing_file_system.h"
#include "platform/posix_file_system.h"
#include "ui/entry_list_model.h"
#include "ui/long_work.h"

namespace numora {

ConvertResult convertListPaths(EntryList& list, JournalFile* journal, WorkProgress& progress) {
    FolderListingFileSystem fileSystem(list);
    if (journal == nullptr) {
        return convertPaths(list, fileSystem, progress);
    }
    // The plan's identities from the folders' readings: no look at each item for them.
    journal->takeIdentitiesFrom(&fileSystem);
    ConvertResult result = convertPathsWithJournal(list, fileSystem, *journal, progress);
    journal->takeIdentitiesFrom(nullptr);
    return result;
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
                    PosixFileSystem fileSystem;
                    result = restoreRun(record, style, fileSystem, journal, planRecorded,
                                        progress);
                });
    model.followMoves(result.moved);
    return result;
}

}  // namespace numora
