// The program as it starts for real (runApplication, as main.cpp calls it), with a probe
// that reports what the started program made of its command line, then quits.
//
// Printed to stdout, one line each: the Qt platform, the layout direction, the application's
// style sheet and style, the arguments Qt saw, then "entry=<path>" for every row of the list
// in list order, the paths as their file-name bytes.
#include <QApplication>
#include <QStyle>
#include <QTimer>
#include <QTreeView>

#include <cstdio>
#include <string>

#include "platform/file_name_codec.h"
#include "ui/application.h"
#include "ui/entry_list_model.h"
#include "ui/main_window.h"

namespace {

void print(const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
}

void print(const char* key, const QString& value) {
    print(key + ('=' + value.toStdString()));
}

void report() {
    print("platform", QGuiApplication::platformName());
    print("direction", QGuiApplication::layoutDirection() == Qt::RightToLeft
                           ? QStringLiteral("right-to-left")
                           : QStringLiteral("left-to-right"));
    print("style sheet", qApp->styleSheet());
    print("style", QApplication::style()->name());
    print("qt arguments", QString::number(QCoreApplication::arguments().size()));
    for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* form = qobject_cast<numora::TForm1*>(window);
        if (form == nullptr) {
            continue;
        }
        auto* model = qobject_cast<numora::EntryListModel*>(
            form->findChild<QTreeView*>(QStringLiteral("ListView1"))->model());
        for (std::size_t row = 0; row < model->list().size(); ++row) {
            print("entry=" + numora::encodeFileName(model->list().path(row)));
        }
    }
    std::fflush(stdout);
}

void probeOnceRunning() {
    QTimer::singleShot(0, QCoreApplication::instance(), [] {
        report();
        QCoreApplication::quit();
    });
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(probeOnceRunning)

int main(int argc, char** argv) {
    return numora::runApplication(argc, argv);
}
