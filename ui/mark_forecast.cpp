/*
 * Tracks what is known about each list row while a forecast runs. start() hands the paths and new
 * names to the runner, rowsShown() sends it row numbers, and take() files the answers that
 * markOf() reads. The generation returned by the runner ties answers to the forecast they belong
 * to.
 */
#include "ui/mark_forecast.h"

#include <algorithm>
#include <utility>

#include "core/convert.h"

namespace numora {

MarkForecast::MarkForecast(const EntryList& list, QObject* parent)
    : QObject(parent),
      list_(list),
      runner_(new ForecastRunner(
          [this](std::uint64_t generation, ForecastRunner::Answers answers) {
              take(generation, std::move(answers));
          },
          this)) {}

MarkForecast::~MarkForecast() {
    delete runner_;  // waits for its thread, before the list goes
}

void MarkForecast::setEnabled(bool on) {
    enabled_ = on;
    if (!on) {
        stop();
    }
}

void MarkForecast::start() {
    stop();
    if (!enabled_ || list_.empty() || !allNamed(list_)) {
        return;
    }
    NewNames newNames(list_);
    if (!paths_) {
        paths_ = std::make_shared<const std::vector<Text>>(list_.paths());
    }
    generation_ = runner_->start(list_.pathStyle(), paths_, std::move(newNames));
    rows_.assign(list_.size(), Row{});
    running_ = true;
}

// The paths are dropped even when no forecast runs, or a later start() would pair old paths with
// new names.
void MarkForecast::restartIfRunning() {
    paths_.reset();
    if (running_) {
        start();
    }
}

void MarkForecast::forget() {
    stop();
    paths_.reset();
}

void MarkForecast::stop() {
    if (running_) {
        runner_->stop();
    }
    running_ = false;
    rows_.clear();
    waiting_ = 0;
}

void MarkForecast::rowsShown(std::size_t first, std::size_t last) {
    if (!running_ || first >= rows_.size()) {
        return;
    }
    // rows_ is not empty here, so size() - 1 cannot wrap; with 20 rows, 10..39 becomes 10..19.
    last = std::min(last, rows_.size() - 1);
    std::vector<std::size_t> ask;
    for (std::size_t row = first; row <= last; ++row) {
        if (rows_[row].state == State::Unasked) {
            rows_[row].state = State::Asked;
            ask.push_back(row);
        }
    }
    if (ask.empty()) {
        return;
    }
    asked_ += ask.size();
    waiting_ += ask.size();
    runner_->ask(std::move(ask));
}

const EntryMark* MarkForecast::markOf(std::size_t row) const {
    if (!running_ || row >= rows_.size()) {
        return nullptr;
    }
    const Row& forecast = rows_[row];
    return forecast.state == State::Known && forecast.mark ? &forecast.mark : nullptr;
}

std::vector<std::size_t> MarkForecast::markedRows() const {
    std::vector<std::size_t> marked;
    for (std::size_t row = 0; row < rows_.size(); ++row) {
        if (markOf(row) != nullptr) {
            marked.push_back(row);
        }
    }
    return marked;
}

void MarkForecast::take(std::uint64_t generation, ForecastRunner::Answers answers) {
    // Answers may arrive after a stop or restart, when their row numbers could lie outside rows_,
    // so this check precedes the indexing.
    if (!running_ || generation != generation_) {
        return;
    }
    for (const auto& [row, mark] : answers) {
        // waiting_ counts rows in the Asked state, so only a row leaving that state lowers it.
        if (rows_[row].state == State::Asked) {
            --waiting_;
        }
        rows_[row] = {State::Known, mark};
        if (mark) {
            emit rowMarked(row);
        }
    }
}

}  // namespace numora
