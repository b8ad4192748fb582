#include "ui/convert_runner.h"

#include "core/journalled_run.h"
#include "platform/folder_listing_file_system.h"
#include "platform/posix_file_system.h"
#include "ui/entry_list_model.h"
#include "ui/long_work.h"

namespace numora {

ConvertResult convertListPaths(EntryList& list, RunJournal* journal, WorkProgress& progress) {
    FolderListingFileSystem fileSystem(list);
    return journal != nullptr ? convertPathsWithJournal(list, fileSystem, *journal, progress)
                              : convertPaths(list, fileSystem, progress);
}

ConvertResult runConvert(QWidget* window, EntryListModel& model, RunJournal& journal) {
    EntryList& list = model.convertStarts();
    ConvertResult result;
    runLongWork(
        window, QStringLiteral("変換しています…"), Stopping::Offered,
        [&](WorkProgress& progress) { result = convertListPaths(list, &journal, progress); });
    model.takeConverted(result);
    return result;
}

RestoreResult runUndo(QWidget* window, EntryListModel& model, const RunRecord& record,
                      RunJournal& journal) {
    const PathStyle style = model.list().pathStyle();
    RestoreResult result;
    runLongWork(window, QStringLiteral("元に戻しています…"), Stopping::NotOffered,
                [&](WorkProgress& progress) {
                    PosixFileSystem fileSystem;
                    result = restoreRun(record, style, fileSystem, journal, {}, progress);
                });
    model.followMoves(result.moved);
    return result;
}

}  // namespace numora
