#include "ui/forecast_runner.h"

#include <QMetaObject>

#include "core/convert_forecast.h"
#include "platform/posix_disk_look.h"
#include "platform/qt_text_services.h"

namespace numora {

// What the thread owns. Touched only by calls queued on the thread.
struct ForecastRunner::Work {
    QtCaseMapper caseMapper;
    PosixDiskLook look;
    std::unique_ptr<ConvertForecast> forecast;
    std::uint64_t generation = 0;
};

ForecastRunner::ForecastRunner(Answered answered, QObject* parent)
    : QObject(parent),
      answered_(std::move(answered)),
      context_(new QObject),
      work_(std::make_shared<Work>()),
      current_(std::make_shared<std::atomic<std::uint64_t>>(0)) {
    thread_.setObjectName(QStringLiteral("ConvertForecast"));
    context_->moveToThread(&thread_);
    connect(&thread_, &QThread::finished, context_, &QObject::deleteLater);
    thread_.start(QThread::LowPriority);
}

ForecastRunner::~ForecastRunner() {
    current_->store(0);
    thread_.quit();
    thread_.wait();
}

std::uint64_t ForecastRunner::start(PathStyle style, std::shared_ptr<const std::vector<Text>> paths,
                                    NewNames newNames) {
    const std::uint64_t generation = ++generation_;
    current_->store(generation);
    QMetaObject::invokeMethod(
        context_,
        [work = work_, current = current_, generation, style, paths = std::move(paths),
         newNames = std::move(newNames)]() mutable {
            if (current->load() != generation) {
                return;
            }
            work->forecast.reset();
            work->forecast = std::make_unique<ConvertForecast>(
                std::move(paths), std::move(newNames), style, work->caseMapper);
            work->generation = generation;
        },
        Qt::QueuedConnection);
    return generation;
}

void ForecastRunner::stop() {
    ++generation_;
    current_->store(generation_);
}

void ForecastRunner::ask(std::vector<std::size_t> rows) {
    const std::uint64_t generation = generation_;
    // The runner outlives every call on the thread (its destructor waits for the thread), so
    // the call may post its answer to it; the answer is dropped if the runner goes first.
    QMetaObject::invokeMethod(
        context_,
        [this, work = work_, current = current_, generation, rows = std::move(rows)]() {
            if (current->load() != generation || work->generation != generation) {
                return;
            }
            Answers answers;
            answers.reserve(rows.size());
            for (const std::size_t row : rows) {
                if (current->load() != generation) {
                    return;  // a newer forecast has begun: the rest is not wanted
                }
                if (row < work->forecast->size()) {
                    answers.emplace_back(row, work->forecast->forecast(row, work->look));
                }
            }
            QMetaObject::invokeMethod(
                this,
                [this, generation, answers = std::move(answers)]() mutable {
                    answered_(generation, std::move(answers));
                },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

}  // namespace numora
