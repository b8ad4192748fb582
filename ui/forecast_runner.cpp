#include "ui/forecast_runner.h"

#include <QMetaObject>

#include <deque>
#include <mutex>
#include <optional>

#include "core/convert_forecast.h"
#include "platform/posix_disk_look.h"
#include "platform/qt_text_services.h"

namespace numora {

// The requests of the window and the answers of the thread, each side taking what the other
// left under the lock.
struct ForecastRunner::Mailbox {
    struct Start {
        std::uint64_t generation;
        PathStyle style;
        std::shared_ptr<const std::vector<Text>> paths;
        NewNames newNames;
    };
    struct Ask {
        std::uint64_t generation;
        std::vector<std::size_t> rows;
    };
    struct Answer {
        std::uint64_t generation;
        Answers answers;
    };

    std::mutex mutex;
    std::uint64_t current = 0;  // the generation whose work is wanted; 0: none
    std::optional<Start> start;
    std::deque<Ask> asks;
    std::deque<Answer> answers;

    std::uint64_t currentGeneration() {
        const std::lock_guard lock(mutex);
        return current;
    }
};

// The thread's side: it owns the forecast and every look at the disk.
class ForecastWork final : public QObject {
    Q_OBJECT

public:
    ForecastWork(std::shared_ptr<ForecastRunner::Mailbox> mailbox, ForecastRunner* runner)
        : mailbox_(std::move(mailbox)), runner_(runner) {}
    // Deleted on the thread when it ends, after the runner's last call (its destructor takes
    // the lock last): taking the lock shows race checkers that order.
    ~ForecastWork() override { const std::lock_guard lock(mailbox_->mutex); }

    // Takes the requests in the mailbox: a new forecast first, then the asks of it.
    Q_INVOKABLE void work() {
        for (;;) {
            std::optional<ForecastRunner::Mailbox::Start> start;
            std::optional<ForecastRunner::Mailbox::Ask> ask;
            {
                const std::lock_guard lock(mailbox_->mutex);
                if (mailbox_->start) {
                    start = std::move(mailbox_->start);
                    mailbox_->start.reset();
                } else if (!mailbox_->asks.empty()) {
                    ask = std::move(mailbox_->asks.front());
                    mailbox_->asks.pop_front();
                } else {
                    return;
                }
            }
            if (start) {
                forecast_.reset();
                forecast_ = std::make_unique<ConvertForecast>(
                    std::move(start->paths), std::move(start->newNames), start->style, caseMapper_);
                generation_ = start->generation;
            } else {
                answer(std::move(*ask));
            }
        }
    }

private:
    void answer(ForecastRunner::Mailbox::Ask ask) {
        if (ask.generation != generation_ || forecast_ == nullptr) {
            return;
        }
        ForecastRunner::Answers answers;
        answers.reserve(ask.rows.size());
        for (const std::size_t row : ask.rows) {
            if (mailbox_->currentGeneration() != ask.generation) {
                return;  // a newer forecast has begun: the rest is not wanted
            }
            if (row < forecast_->size()) {
                answers.emplace_back(row, forecast_->forecast(row, look_));
            }
        }
        {
            const std::lock_guard lock(mailbox_->mutex);
            mailbox_->answers.push_back({ask.generation, std::move(answers)});
        }
        // The runner outlives every call on the thread (its destructor waits for the thread),
        // so the call may go to it; it is dropped if the runner goes first.
        QMetaObject::invokeMethod(runner_, "deliver", Qt::QueuedConnection);
    }

    std::shared_ptr<ForecastRunner::Mailbox> mailbox_;
    ForecastRunner* runner_;
    QtCaseMapper caseMapper_;
    PosixDiskLook look_;
    std::unique_ptr<ConvertForecast> forecast_;
    std::uint64_t generation_ = 0;
};

ForecastRunner::ForecastRunner(Answered answered, QObject* parent)
    : QObject(parent), answered_(std::move(answered)), mailbox_(std::make_shared<Mailbox>()) {
    work_ = new ForecastWork(mailbox_, this);
    thread_.setObjectName(QStringLiteral("ConvertForecast"));
    work_->moveToThread(&thread_);
    connect(&thread_, &QThread::finished, work_, &QObject::deleteLater);
    thread_.start(QThread::LowPriority);
}

ForecastRunner::~ForecastRunner() {
    {
        const std::lock_guard lock(mailbox_->mutex);
        mailbox_->current = 0;
        mailbox_->start.reset();
        mailbox_->asks.clear();
    }
    thread_.quit();
    thread_.wait();
}

std::uint64_t ForecastRunner::start(PathStyle style, std::shared_ptr<const std::vector<Text>> paths,
                                    NewNames newNames) {
    const std::uint64_t generation = ++generation_;
    {
        const std::lock_guard lock(mailbox_->mutex);
        mailbox_->current = generation;
        mailbox_->start = Mailbox::Start{generation, style, std::move(paths), std::move(newNames)};
        mailbox_->asks.clear();  // of an older forecast
    }
    QMetaObject::invokeMethod(work_, "work", Qt::QueuedConnection);
    return generation;
}

void ForecastRunner::stop() {
    const std::uint64_t generation = ++generation_;
    const std::lock_guard lock(mailbox_->mutex);
    mailbox_->current = generation;
    mailbox_->start.reset();
    mailbox_->asks.clear();
}

void ForecastRunner::ask(std::vector<std::size_t> rows) {
    {
        const std::lock_guard lock(mailbox_->mutex);
        mailbox_->asks.push_back({generation_, std::move(rows)});
    }
    QMetaObject::invokeMethod(work_, "work", Qt::QueuedConnection);
}

// The answers that have come, for the forecast still wanted.
void ForecastRunner::deliver() {
    std::deque<Mailbox::Answer> answers;
    {
        const std::lock_guard lock(mailbox_->mutex);
        answers.swap(mailbox_->answers);
    }
    for (Mailbox::Answer& answer : answers) {
        if (answer.generation == generation_) {
            answered_(answer.generation, std::move(answer.answers));
        }
    }
}

}  // namespace numora

#include "forecast_runner.moc"
