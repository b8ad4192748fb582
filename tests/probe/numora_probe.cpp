// The program as it starts for real (runApplication, as main.cpp calls it), with a probe
// that reports what the started program made of its command line, then quits.
//
// Printed to stdout, one line each: the Qt platform, the layout direction, the application's
// style sheet and style, the arguments Qt saw, then "entry=<path>" for every row of the list
// in list order, the paths as their file-name bytes.
//
// A message box the program shows before that is closed as a person would close it, and
// printed first: "box=<title>", "over=<name>" (the shown window it stands over, or nothing),
// then "text=<line>" for each line of its text.
//
// NUMORA_PROBE_ACTIONS, when set, names what the user then does in the window, in order,
// separated by '|': "header=<text>" (types the header), "update" (更新), "convert" (変換),
// "undo" (元に戻す (変換) from the list's menu), "history-undo" (変換の履歴..., the newest
// run selected, 元に戻す, 閉じる), "history" (変換の履歴... opened, then closed: printed
// are "run=<状態>" for each run, newest first, then for the newest "pair=<line>" for each of
// its pairs and "left=<line>" for each item left), "answer=<button>" (the boxes from then on
// are answered with that button, instead of being closed), "wait" (prints "waiting", and
// goes on once its standard input ends: the window stays open until the test says).
// Whether 元に戻す (変換) is enabled is printed before and after them ("undo=1" or "undo=0").
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSocketNotifier>
#include <QStyle>
#include <QTableWidget>
#include <QTimer>
#include <QTreeView>

#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

#include "platform/file_name_codec.h"
#include "ui/application.h"
#include "ui/entry_list_model.h"
#include "ui/main_window.h"
#include "ui/user_messages.h"

namespace {

void print(const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
}

void print(const char* key, const QString& value) {
    print(key + ('=' + value.toStdString()));
}

numora::TForm1* theWindow() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* form = qobject_cast<numora::TForm1*>(window)) {
            return form;
        }
    }
    return nullptr;
}

void report() {
    print("platform", QGuiApplication::platformName());
    print("direction", QGuiApplication::layoutDirection() == Qt::RightToLeft
                           ? QStringLiteral("right-to-left")
                           : QStringLiteral("left-to-right"));
    print("style sheet", qApp->styleSheet());
    print("style", QApplication::style()->name());
    print("qt arguments", QString::number(QCoreApplication::arguments().size()));
    if (numora::TForm1* form = theWindow()) {
        auto* model = qobject_cast<numora::EntryListModel*>(
            form->findChild<QTreeView*>(QStringLiteral("ListView1"))->model());
        for (std::size_t row = 0; row < model->list().size(); ++row) {
            print("entry=" + numora::encodeFileName(model->list().path(row)));
        }
    }
    std::fflush(stdout);
}

void reportUndo(numora::TForm1* form) {
    print(std::string("undo=") +
          (form->findChild<QAction*>(QStringLiteral("U1"))->isEnabled() ? "1" : "0"));
}

// The button the boxes are answered with ("answer="); none: a box is closed.
QString& answer() {
    static QString button;
    return button;
}

// Once the history window is open: `then` with it, then the window closed.
void inTheHistoryWhenOpen(const std::function<void(QDialog*)>& then) {
    QTimer::singleShot(50, QCoreApplication::instance(), [then] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr || dialog->objectName() != QStringLiteral("RunHistoryDialog")) {
            inTheHistoryWhenOpen(then);
            return;
        }
        then(dialog);
        dialog->findChild<QPushButton*>(QStringLiteral("closeButton"))->click();
    });
}

void printHistory(QDialog* dialog) {
    auto* runs = dialog->findChild<QTableWidget*>(QStringLiteral("runs"));
    for (int row = 0; row < runs->rowCount(); ++row) {
        print("run", runs->item(row, 3)->text());
    }
    runs->selectRow(0);
    for (const char* list : {"pairs", "left"}) {
        auto* lines = dialog->findChild<QListWidget*>(QString::fromLatin1(list));
        for (int i = 0; lines->isVisible() && i < lines->count(); ++i) {
            print(list == std::string("pairs") ? "pair" : "left", lines->item(i)->text());
        }
    }
}

// Until the standard input ends.
void waitForTheEndOfInput() {
    print("waiting");
    std::fflush(stdout);
    QEventLoop loop;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &loop, [&loop, &input] {
        char buffer[256];
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0) {
            input.setEnabled(false);
            loop.quit();
        }
    });
    loop.exec();
}

void act(numora::TForm1* form, const QString& action) {
    const auto button = [form](const char* name) {
        form->findChild<QPushButton*>(QString::fromLatin1(name))->click();
    };
    if (action.startsWith(QStringLiteral("header="))) {
        form->findChild<QLineEdit*>(QStringLiteral("HeaderStr"))
            ->setText(action.mid(int(sizeof "header=") - 1));
    } else if (action == QStringLiteral("update")) {
        button("Button1");
    } else if (action == QStringLiteral("convert")) {
        button("Button4");
    } else if (action == QStringLiteral("undo")) {
        form->findChild<QAction*>(QStringLiteral("U1"))->trigger();
    } else if (action == QStringLiteral("history-undo")) {
        inTheHistoryWhenOpen([](QDialog* dialog) {
            dialog->findChild<QTableWidget*>(QStringLiteral("runs"))->selectRow(0);
            dialog->findChild<QPushButton*>(QStringLiteral("undoButton"))->click();
        });
        form->findChild<QAction*>(QStringLiteral("RunHistoryItem"))->trigger();
    } else if (action == QStringLiteral("history")) {
        inTheHistoryWhenOpen(printHistory);
        form->findChild<QAction*>(QStringLiteral("RunHistoryItem"))->trigger();
    } else if (action.startsWith(QStringLiteral("answer="))) {
        answer() = action.mid(int(sizeof "answer=") - 1);
    } else if (action == QStringLiteral("wait")) {
        waitForTheEndOfInput();
    } else {
        print("unknown action " + action.toStdString());
    }
}

void printBox(QWidget* dialog) {
    print("box", dialog->windowTitle());
    QWidget* owner = dialog->parentWidget() != nullptr ? dialog->parentWidget()->window() : nullptr;
    print("over", owner != nullptr && owner->isVisible() ? owner->objectName() : QString());
    if (auto* box = qobject_cast<QMessageBox*>(dialog)) {
        for (const QString& line : box->text().split(QLatin1Char('\n'))) {
            print("text", line);
        }
        for (QAbstractButton* button : box->buttons()) {
            if (!answer().isEmpty() && button->text() == answer()) {
                button->click();
                break;
            }
        }
    }
}

// Once the program waits for input in its window, with no box of its start open.
void whenStarted(const std::function<void()>& then) {
    QTimer::singleShot(0, QCoreApplication::instance(), [then] {
        if (QApplication::activeModalWidget() != nullptr) {
            QTimer::singleShot(10, QCoreApplication::instance(), [then] { whenStarted(then); });
            return;
        }
        then();
    });
}

void probeOnceRunning() {
    numora::setModalHookForTests(printBox);
    whenStarted([] {
        report();
        const QString actions = qEnvironmentVariable("NUMORA_PROBE_ACTIONS");
        if (numora::TForm1* form = theWindow(); form != nullptr && !actions.isEmpty()) {
            reportUndo(form);
            {
                for (const QString& action : actions.split(QLatin1Char('|'))) {
                    act(form, action);
                }
                reportUndo(form);
            }
        }
        std::fflush(stdout);
        QCoreApplication::quit();
    });
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(probeOnceRunning)

int main(int argc, char** argv) {
    return numora::runApplication(argc, argv);
}
