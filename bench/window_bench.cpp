// The window against the engine it drives, with 100,000 entries. Each pair does the same work:
// the Engine run calls the engine directly, the Window run goes through the main window on
// the offscreen platform (its item model, its list view with the view's own layout and
// paint, and the selection kept in step), events processed before the timer stops.
//   Drop      one drop of 100,000 paths (Window: as file URLs, decoded)
//   Update    serial-number naming of every entry (Window: with the marks forecast for the
//             rows shown; UpdateWithoutMarks: the window with the forecast turned off; the
//             goal there is Window within 1.2 times WithoutMarks; the forecast's looks at the
//             disk run on their own thread and are waited for outside the timer)
//   MoveUp    Move up with every tenth entry selected
//   Convert   renaming 100,000 real files in a temporary folder, between two name sets
// The goal is a ratio: every Window run within 2 times its Engine run.
//
// The list commands in the window, each with every tenth of the 100,000 entries selected
// (10,000 separate runs): Delete selected, Move down, Move to top, Move to bottom (Move up
// is MoveUp_Window above).
// The goal: none costs more than one Update of the same list in the window (Update_Window).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTreeView>
#include <QUrl>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/convert.h"
#include "core/entry_list.h"
#include "core/intake.h"
#include "core/list_commands.h"
#include "core/naming.h"
#include "platform/posix_file_system.h"
#include "platform/qt_text_services.h"
#include "ui/entry_list_model.h"
#include "ui/main_window.h"
#include "ui/qt_text.h"
#include "ui/user_messages.h"

namespace numora {
namespace {

constexpr std::size_t kEntries = 100000;

// A folder of kEntries empty files, made once for the whole run. The files are shuffled in
// name so that intake has sorting to do.
class Folder {
public:
    // The folder that the benchmarks which rename nothing share.
    static Folder& instance() {
        static Folder folder;
        return folder;
    }
    const std::vector<Text>& paths() const { return paths_; }
    QList<QUrl> urls() const {
        QList<QUrl> urls;
        urls.reserve(static_cast<qsizetype>(paths_.size()));
        for (const Text& path : paths_) {
            urls << QUrl::fromLocalFile(toQString(path));
        }
        return urls;
    }

    Folder() {
        for (std::size_t i = 0; i < kEntries; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "/file_%06zu.dat", (i * 7919) % kEntries);
            const std::string path = dir_.path().toStdString() + name;
            const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
            if (fd >= 0) {
                ::close(fd);
            }
            paths_.push_back(toText(QString::fromStdString(path)));
        }
    }

private:
    QTemporaryDir dir_;
    std::vector<Text> paths_;
};

QApplication& application() {
    static int argc = 1;
    static char name[] = "numora_bench";
    static char* argv[] = {name, nullptr};
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    static QApplication app(argc, argv);
    Folder::instance();  // made before any timer runs
    return app;
}

SerialOptions serialStartingAt(int start) {
    SerialOptions serial;
    serial.startNumberText = toText(QString::number(start));
    serial.header = u"photo_";
    return serial;
}

// The window with the folder's files dropped on it, shown on the offscreen platform.
struct Window {
    Window() : form(std::make_unique<TForm1>()) {
        form->show();
        QApplication::processEvents();
    }
    void drop(const QList<QUrl>& urls) {
        QMimeData data;
        data.setUrls(urls);
        QWidget* target = list()->viewport();
        const QPoint at = target->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &dropped);
        QApplication::processEvents();
    }
    QTreeView* list() const { return form->findChild<QTreeView*>(QStringLiteral("ListView1")); }
    void setStart(int start) {
        form->findChild<QLineEdit*>(QStringLiteral("StartNum"))->setText(QString::number(start));
        form->findChild<QLineEdit*>(QStringLiteral("HeaderStr"))->setText(QStringLiteral("photo_"));
    }
    void selectEveryTenth() {
        QAbstractItemModel* model = list()->model();
        QItemSelection selection;
        for (int row = 0; row < model->rowCount(); row += 10) {
            selection.select(model->index(row, 0), model->index(row, 1));
        }
        list()->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    }
    std::unique_ptr<TForm1> form;
};

EntryList engineListWithFiles(const QtCollator& collator,
                              const Folder& folder = Folder::instance()) {
    EntryList list;
    dropIntake(list, folder.paths(), collator);
    return list;
}

void BM_Drop_Engine(benchmark::State& state) {
    application();
    const QtCollator collator(true);
    for (auto _ : state) {
        auto list = std::make_unique<EntryList>();
        dropIntake(*list, Folder::instance().paths(), collator);
        benchmark::DoNotOptimize(list->size());
        state.PauseTiming();
        list.reset();
        state.ResumeTiming();
    }
}

void BM_Drop_Window(benchmark::State& state) {
    application();
    const QList<QUrl> urls = Folder::instance().urls();
    for (auto _ : state) {
        state.PauseTiming();
        auto window = std::make_unique<Window>();
        state.ResumeTiming();
        window->drop(urls);
        benchmark::DoNotOptimize(window->list()->model()->rowCount());
        state.PauseTiming();
        window.reset();
        state.ResumeTiming();
    }
}

void BM_Update_Engine(benchmark::State& state) {
    application();
    const QtCollator collator(true);
    const QtCaseMapper caseMapper;
    EntryList list = engineListWithFiles(collator);
    int start = 1;
    for (auto _ : state) {
        MakeContNumNames(list, serialStartingAt(start++), {}, caseMapper);
    }
}

void runUpdates(benchmark::State& state, bool marks) {
    application();
    Window window;
    window.drop(Folder::instance().urls());
    auto* model = qobject_cast<EntryListModel*>(window.list()->model());
    model->forecast().setEnabled(marks);
    int start = 1;
    for (auto _ : state) {
        window.setStart(start++);
        window.form->Button1Click();
        QApplication::processEvents();
        state.PauseTiming();
        while (model->forecast().waiting() != 0) {
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        }
        state.ResumeTiming();
    }
    state.counters["rows_asked"] = static_cast<double>(model->forecast().asked());
}

void BM_Update_Window(benchmark::State& state) {
    runUpdates(state, true);
}

void BM_Update_WindowWithoutMarks(benchmark::State& state) {
    runUpdates(state, false);
}

void BM_MoveUp_Engine(benchmark::State& state) {
    application();
    const QtCollator collator(true);
    EntryList list = engineListWithFiles(collator);
    for (auto _ : state) {
        state.PauseTiming();
        for (std::size_t i = 0; i < list.size(); ++i) {
            list.setSelected(i, i % 10 == 0);
        }
        state.ResumeTiming();
        benchmark::DoNotOptimize(moveUp(list).size());
    }
}

void BM_MoveUp_Window(benchmark::State& state) {
    application();
    Window window;
    window.drop(Folder::instance().urls());
    for (auto _ : state) {
        state.PauseTiming();
        window.selectEveryTenth();
        QApplication::processEvents();
        state.ResumeTiming();
        window.form->N2Click();
        QApplication::processEvents();
    }
}

// A list command of the window with every tenth entry selected, the list refilled to all
// 100,000 entries (outside the timer) before each run.
void runListCommand(benchmark::State& state, void (TForm1::*command)()) {
    application();
    Window window;
    const QList<QUrl> urls = Folder::instance().urls();
    window.drop(urls);
    for (auto _ : state) {
        state.PauseTiming();
        window.drop(urls);  // puts back what Delete selected took away
        window.selectEveryTenth();
        QApplication::processEvents();
        state.ResumeTiming();
        (window.form.get()->*command)();
        QApplication::processEvents();
    }
    state.counters["rows"] = window.list()->model()->rowCount();
}

void BM_DeleteSelected_Window(benchmark::State& state) {
    runListCommand(state, &TForm1::D2Click);
}
void BM_MoveDown_Window(benchmark::State& state) {
    runListCommand(state, &TForm1::D1Click);
}
void BM_MoveToTop_Window(benchmark::State& state) {
    runListCommand(state, &TForm1::T1Click);
}
void BM_MoveToBottom_Window(benchmark::State& state) {
    runListCommand(state, &TForm1::B1Click);
}

// Each run renames every file between the names of two start numbers.
void BM_Convert_Engine(benchmark::State& state) {
    application();
    const QtCollator collator(true);
    const QtCaseMapper caseMapper;
    PosixFileSystem fileSystem;
    const Folder folder;
    EntryList list = engineListWithFiles(collator, folder);
    int start = 1;
    for (auto _ : state) {
        state.PauseTiming();
        start = start == 1 ? 200001 : 1;
        MakeContNumNames(list, serialStartingAt(start), {}, caseMapper);
        state.ResumeTiming();
        const ConvertResult result = convertEntries(list, fileSystem);
        if (result.message != ConvertResult::Message::None) {
            state.SkipWithError("Convert did not rename every file");
        }
    }
}

void BM_Convert_Window(benchmark::State& state) {
    application();
    const Folder folder;
    Window window;
    window.drop(folder.urls());
    // A message would mean that not every file was renamed; it must not wait for a person.
    bool failed = false;
    setModalHookForTests([&failed](QWidget* dialog) {
        failed = true;
        dialog->close();
    });
    int start = 1;
    for (auto _ : state) {
        state.PauseTiming();
        start = start == 1 ? 200001 : 1;
        window.setStart(start);
        window.form->Button1Click();
        QApplication::processEvents();
        state.ResumeTiming();
        window.form->Button4Click();
        QApplication::processEvents();
        if (failed) {
            state.SkipWithError("Convert did not rename every file");
        }
    }
    setModalHookForTests({});
}

BENCHMARK(BM_Drop_Engine)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Drop_Window)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Update_Engine)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_Update_Window)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_Update_WindowWithoutMarks)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_MoveUp_Engine)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_MoveUp_Window)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_DeleteSelected_Window)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_MoveDown_Window)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_MoveToTop_Window)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_MoveToBottom_Window)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Convert_Engine)->Unit(benchmark::kMillisecond)->Iterations(4);
BENCHMARK(BM_Convert_Window)->Unit(benchmark::kMillisecond)->Iterations(4);

}  // namespace
}  // namespace numora
