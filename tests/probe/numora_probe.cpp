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
// run selected, 元に戻す, 閉じる). Whether 元に戻す (変換) is enabled is printed before and
// after them ("undo=1" or "undo=0").
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QTimer>
#include <QTreeView>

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

// In the history window once it is open: the newest run taken back, then the window closed.
void undoInTheHistoryWhenOpen() {
    QTimer::singleShot(50, QCoreApplication::instance(), [] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr || dialog->objectName() != QStringLiteral("RunHistoryDialog")) {
            undoInTheHistoryWhenOpen();
            return;
        }
        dialog->findChild<QTableWidget*>(QStringLiteral("runs"))->selectRow(0);
        dialog->findChild<QPushButton*>(QStringLiteral("undoButton"))->click();
        dialog->findChild<QPushButton*>(QStringLiteral("closeButton"))->click();
    });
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
        undoInTheHistoryWhenOpen();
        form->findChild<QAction*>(QStringLiteral("RunHistoryItem"))->trigger();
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
