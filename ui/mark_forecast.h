// The marks a Convert would leave, forecast after Update for the rows a view shows.
//
// The forecast reads the list (its paths and new names) when it starts, and hands a copy to
// its runner (ui/forecast_runner.h), which looks at the disk on a thread of its own. Nothing
// is asked until a view says which rows it shows (rowsShown); each row is asked about once
// per forecast, and its answer is kept here until the forecast stops. markOf() only reads
// what has come: painting a row never starts work.
//
//   start()             a forecast over the list as it stands: a new generation, every row
//                       unasked; answers of an older generation are dropped
//   rowsShown(0, 29)    rows 0..29 asked in one request; rowMarked(k) for each row whose
//                       answer is a mark, so the model repaints it
//   rowsShown(10, 39)   only rows 30..39 are asked
//   restartIfRunning()  the list was reordered or rows removed: the same, from the list as
//                       it now is, and only if a forecast was running
//   forget()            the list's paths change (intake, Clear all, Convert): it stops
//
// The paths are shared with the runner while they stay as they are: Update after Update
// hands over the same copy; a reordering or forget() makes the next start copy them again.
#pragma once

#include <QObject>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/entry_list.h"
#include "core/entry_mark.h"
#include "core/text.h"
#include "ui/forecast_runner.h"

namespace numora {

class MarkForecast final : public QObject {
    Q_OBJECT

public:
    MarkForecast(const EntryList& list, QObject* parent);
    ~MarkForecast() override;

    // Whether start() forecasts at all (on by default; a benchmark measures the cost).
    void setEnabled(bool on);

    // A forecast over the list as it stands. Convert refuses a list with a row without a new
    // name, so such a list (or an empty one) gets none.
    void start();
    void restartIfRunning();
    // Stops the forecast; its paths are not shared again.
    void forget();
    bool running() const { return running_; }

    // The view shows rows first..last (clipped to the list): those not yet asked are asked.
    void rowsShown(std::size_t first, std::size_t last);

    // The forecast's mark for the row, when its answer has come and is a mark.
    const EntryMark* markOf(std::size_t row) const;
    // The rows whose answers are marks, ascending.
    std::vector<std::size_t> markedRows() const;

    // How many rows have been asked about since this was made, and how many of the current
    // forecast's asks are still unanswered.
    std::size_t asked() const { return asked_; }
    std::size_t waiting() const { return waiting_; }

signals:
    // The answer for `row` is a mark.
    void rowMarked(std::size_t row);

private:
    enum class State : std::uint8_t { Unasked, Asked, Known };
    struct Row {
        State state = State::Unasked;
        EntryMark mark;
    };

    void stop();
    void take(std::uint64_t generation, ForecastRunner::Answers answers);

    const EntryList& list_;
    ForecastRunner* runner_;
    bool enabled_ = true;
    bool running_ = false;
    std::uint64_t generation_ = 0;
    // The paths of the last forecast, shared with it while the list's paths stay as they are.
    std::shared_ptr<const std::vector<Text>> paths_;
    std::vector<Row> rows_;
    std::size_t asked_ = 0;
    std::size_t waiting_ = 0;
};

}  // namespace numora
