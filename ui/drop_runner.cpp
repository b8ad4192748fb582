/*
 * Finds a drop's new paths first, on this thread or a worker, and changes the model only
 * afterwards, back on the calling thread.
 */
#include "ui/drop_runner.h"

#include "platform/dropped_paths.h"
#include "ui/entry_list_model.h"
#include "ui/long_work.h"

namespace numora {

IntakeResult runDrop(QWidget* window, EntryListModel& model, const QList<QUrl>& urls,
                     const Collator& collator) {
    std::vector<Text> taken;
    const EntryList& list = model.list();
    const auto find = [&] { taken = pathsToTake(list, droppedPaths(urls), collator); };
    // Every address counts, even one later passed over: 9,999 are handled here, 10,000 by the
    // worker.
    if (static_cast<std::size_t>(urls.size()) < kLargeDrop) {
        find();
    } else {
        runLongWork(window, QStringLiteral("ファイルを追加しています…"), Stopping::NotOffered,
                    [&](WorkProgress&) { find(); });
    }
    return model.appendTaken(std::move(taken));
}

}  // namespace numora
