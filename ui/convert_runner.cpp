#include "ui/convert_runner.h"

#include "platform/folder_listing_file_system.h"
#include "ui/entry_list_model.h"
#include "ui/long_work.h"

namespace numora {

ConvertResult runConvert(QWidget* window, EntryListModel& model) {
    EntryList worked = model.list();
    ConvertResult result;
    runLongWork(window, QStringLiteral("変換しています…"), Stopping::Offered,
                [&worked, &result](WorkProgress& progress) {
                    FolderListingFileSystem fileSystem(worked);
                    result = convertEntries(worked, fileSystem, progress);
                });
    model.takeConverted(std::move(worked), result);
    return result;
}

}  // namespace numora
