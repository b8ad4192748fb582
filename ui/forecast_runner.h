// Runs the Convert forecast on a thread of its own, so the window never waits for the disk.
//
// The window hands over a copy of the entries (paths and new names) with start(), then asks
// about rows with ask() as they come into view. The thread owns the copy, the forecast and
// every look at the disk; it answers each ask with the rows' marks through `answered`, which
// runs queued on the window's thread. Every start() begins a new generation: asks and
// answers of an older one are dropped, so a late answer never lands on rows that changed.
#pragma once

#include <QObject>
#include <QThread>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "core/entry_mark.h"
#include "core/text.h"

namespace numora {

struct ForecastRequest;

class ForecastRunner final : public QObject {
    Q_OBJECT

public:
    using Answers = std::vector<std::pair<std::size_t, EntryMark>>;
    // Called on the thread of `parent` with the generation and the marks of the rows asked.
    using Answered = std::function<void(std::uint64_t, Answers)>;

    ForecastRunner(Answered answered, QObject* parent);
    ~ForecastRunner() override;

    // A new forecast over these entries (every new name non-empty); returns its generation.
    std::uint64_t start(PathStyle style, std::vector<Text> paths, std::vector<Text> newNames);
    // Drops the forecast; later answers of it are not delivered.
    void stop();
    // Asks about rows of the current forecast.
    void ask(std::vector<std::size_t> rows);

private:
    struct Work;

    Answered answered_;
    QThread thread_;
    QObject* context_;  // lives on thread_; the work is run as its queued calls
    std::shared_ptr<Work> work_;
    std::shared_ptr<std::atomic<std::uint64_t>> current_;
    std::uint64_t generation_ = 0;
};

}  // namespace numora
