#include "ui/long_work.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QProgressDialog>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <chrono>
#include <future>
#include <limits>
#include <memory>

#include "core/background_task.h"

namespace numora {
namespace {

// How often the window looks whether the work has ended.
constexpr std::chrono::milliseconds kDoneLook{5};

// The figures cross from the worker thread to the user-interface thread; the stop request
// crosses back.
class SharedProgress final : public WorkProgress {
public:
    void advanced(std::size_t done, std::size_t total) override {
        done_.store(done, std::memory_order_relaxed);
        total_.store(total, std::memory_order_relaxed);
    }
    bool stopRequested() override { return stop_.load(std::memory_order_relaxed); }

    std::size_t done() const { return done_.load(std::memory_order_relaxed); }
    std::size_t total() const { return total_.load(std::memory_order_relaxed); }
    void requestStop() { stop_.store(true, std::memory_order_relaxed); }

private:
    std::atomic<std::size_t> done_{0};
    std::atomic<std::size_t> total_{0};
    std::atomic<bool> stop_{false};
};

// Keeps the user's input away from one window (its controls, menus and list) while it lives;
// other windows, the progress dialog among them, take input as usual.
class InputBlock final : public QObject {
public:
    explicit InputBlock(QWidget* window) : window_(window) { qApp->installEventFilter(this); }
    ~InputBlock() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget == nullptr || widget->window() != window_) {
            return false;
        }
        switch (event->type()) {
            case QEvent::ShortcutOverride:
                // Accepted, the key is not taken as a shortcut; then the key itself is dropped.
                event->accept();
                return true;
            case QEvent::Close:
                event->ignore();
                return true;
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::Wheel:
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
            case QEvent::ContextMenu:
            case QEvent::ToolTip:
            case QEvent::WhatsThis:
            case QEvent::DragEnter:
            case QEvent::DragMove:
            case QEvent::Drop:
            case QEvent::TouchBegin:
            case QEvent::TouchUpdate:
            case QEvent::TouchEnd:
                return true;
            default:
                return false;
        }
    }

private:
    QWidget* window_;
};

int toBar(std::size_t figure) {
    return static_cast<int>(std::min<std::size_t>(figure, std::numeric_limits<int>::max()));
}

}  // namespace

void runLongWork(QWidget* window, const QString& label, Stopping stopping,
                 const std::function<void(WorkProgress&)>& work) {
    SharedProgress progress;
    const InputBlock block(window);
    QEventLoop loop;

    std::unique_ptr<QProgressDialog> dialog;
    // Work that counts no steps shows a busy bar and its label alone.
    auto showFigures = [&] {
        dialog->setMaximum(toBar(progress.total()));
        dialog->setValue(toBar(progress.done()));
        dialog->setLabelText(progress.total() == 0 ? label
                                                   : QStringLiteral("%1\n%2 / %3")
                                                         .arg(label)
                                                         .arg(progress.done())
                                                         .arg(progress.total()));
    };
    QTimer figures;
    figures.setInterval(50);
    QObject::connect(&figures, &QTimer::timeout, &loop, [&] {
        if (dialog) {
            showFigures();
        }
    });
    QTimer::singleShot(kProgressDelay, &loop, [&] {
        dialog = std::make_unique<QProgressDialog>(window);
        dialog->setObjectName(QStringLiteral("LongWorkProgress"));
        dialog->setWindowTitle(window->windowTitle());
        dialog->setWindowModality(Qt::WindowModal);
        dialog->setAutoClose(false);
        dialog->setAutoReset(false);
        dialog->setMinimumDuration(0);
        if (stopping == Stopping::Offered) {
            dialog->setCancelButtonText(QStringLiteral("中止"));
            QObject::connect(dialog.get(), &QProgressDialog::canceled, &loop, [&] {
                progress.requestStop();
                dialog->setCancelButton(nullptr);
                dialog->setLabelText(QStringLiteral("中止しています…"));
                figures.stop();
            });
        } else {
            dialog->setCancelButton(nullptr);
        }
        showFigures();
        dialog->show();
        figures.start();
    });

    // What the work wrote is seen once its future is ready (as race checkers see too).
    std::future<void> worker = startTask([&work, &progress] { work(progress); });
    // The window's loop ends once the work has (also when it threw): the loop looks every few
    // milliseconds, which costs nothing to see and keeps the worker free of Qt's event queue.
    QTimer done;
    done.setInterval(kDoneLook);
    QObject::connect(&done, &QTimer::timeout, &loop, [&] {
        if (worker.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
            loop.quit();
        }
    });
    done.start();
    loop.exec();
    worker.get();  // what the work threw is thrown here
}

}  // namespace numora
