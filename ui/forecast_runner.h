// Runs the Convert forecast on a thread of its own, so the window never waits for the disk.
//
// The window hands over a copy of the entries (paths and new names) with start(), then asks
// about rows with ask() as they come into view. The thread owns the copy, the forecast and
// every look at the disk; it answers each ask with the rows' marks through `answered`, which
// runs on the window's thread. Every start() begins a new generation: asks and answers of an
// older one are dropped, so a late answer never lands on rows that changed.
//
// What crosses between the threads (the requests one way, the answers the other) lies in a
// mailbox under a std::mutex; the queued calls that wake either side carry nothing. So every
// hand-over is one that race checkers see (Qt's own queue of events is locked where they do
// not look).
#pragma once

#include <QObject>
#include <QThread>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "core/convert_forecast.h"
#include "core/entry_mark.h"
#include "core/text.h"

namespace numora {

class ForecastWork;

class ForecastRunner final : public QObject {
    Q_OBJECT

public:
    using Answers = std::vector<std::pair<std::size_t, EntryMark>>;
    // Called on the thread of `parent` with the generation and the marks of the rows asked.
    using Answered = std::function<void(std::uint64_t, Answers)>;

    ForecastRunner(Answered answered, QObject* parent);
    ~ForecastRunner() override;

    // A new forecast over these entries (every new name non-empty); returns its generation.
    std::uint64_t start(PathStyle style, std::shared_ptr<const std::vector<Text>> paths,
                        NewNames newNames);
    // Drops the forecast; later answers of it are not delivered.
    void stop();
    // Asks about rows of the current forecast.
    void ask(std::vector<std::size_t> rows);

    struct Mailbox;

private:
    Q_INVOKABLE void deliver();

    Answered answered_;
    QThread thread_;
    ForecastWork* work_;  // lives on thread_
    std::shared_ptr<Mailbox> mailbox_;
    std::uint64_t generation_ = 0;
};

}  // namespace numora
