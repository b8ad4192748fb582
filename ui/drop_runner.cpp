#include "ui/drop_runner.h"

#include "platform/dropped_paths.h"
#include "ui/entry_list_model.h"
#include "ui/long_work.h"

namespace numora {

IntakeResult runDrop(QWidget* window, EntryListModel& model, const QList<QUrl>& urls,
                     const Collator& collator) {
    if (static_cast<std::size_t>(urls.size()) < kLargeDrop) {
        return model.dropIntake(droppedPaths(urls), collator);
    }
    std::vector<Text> taken;
    const EntryList& list = model.list();
    runLongWork(window, QStringLiteral("ファイルを追加しています…"), Stopping::NotOffered,
                [&](WorkProgress&) { taken = pathsToTake(list, droppedPaths(urls), collator); });
    return model.appendTaken(std::move(taken));
}

}  // namespace numora
