#include "ui/convert_runner.h"

#include "core/journalled_run.h"
#include "platform/folder_listing_file_system.h"
#include "platform/posix_file_system.h"
#include "ui/entry_list_model.h"
#include "ui/long_work.h"

namespace numora {

ConvertResult convertCopy(const EntryList& list, EntryList& worked, RunJournal* journal,
                          WorkProgress& progress) {
    worked = list;
    FolderListingFileSystem fileSystem(worked);
    return journal != nullptr ? convertWithJournal(worked, fileSystem, *journal, progress)
                              : convertEntries(worked, fileSystem, progress);
}

ConvertResult runConvert(QWidget* window, EntryListModel& model, RunJournal& journal) {
    // The copy is made on the worker too: meanwhile the window only reads the list.
    model.convertStarts();
    const EntryList& list = model.list();
    EntryList worked;
    ConvertResult result;
    runLongWork(
        window, QStringLiteral("変換しています…"), Stopping::Offered,
        [&](WorkProgress& progress) { result = convertCopy(list, worked, &journal, progress); });
    model.takeConverted(std::move(worked), result);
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
