#include "ui/application.h"

#include <QStringList>

#include "core/messages.h"
#include "core/raised_error.h"
#include "platform/command_line_args.h"
#include "platform/posix_file_system.h"
#include "platform/process_memory.h"
#include "ui/application_icon.h"
#include "ui/main_window.h"
#include "ui/qt_text.h"
#include "ui/start_up_recovery.h"
#include "ui/toolkit_translations.h"
#include "ui/user_messages.h"

namespace numora {

namespace {

// The addresses of the command line that made no entry, named over the window, which by then
// lists what the other arguments made.
void reportRefusedAddresses(QWidget* window, const std::vector<Text>& addresses) {
    if (addresses.empty()) {
        return;
    }
    QStringList shown;
    for (const Text& address : addresses) {
        shown << toQString(address);
    }
    showErrorDialog(window, toQString(messages::kAddressesRefused)
                                .replace(QStringLiteral("%s"), shown.join(QLatin1Char('\n'))));
}

}  // namespace

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const RaisedError& error) {
        reportRaisedError(error);
        return true;
    }
}

int runApplication(int argc, char** argv) {
    keepFreedMemory();
    // Every parameter is a path or an address, so Qt is given none of them: it would take
    // -platform, -reverse, -stylesheet and its other options for its own and act on them.
    CommandLineParameters parameters = commandLineParameters(argc, argv);
    int qtArgc = argc > 0 ? 1 : 0;
    char* qtArgv[] = {argc > 0 ? argv[0] : nullptr, nullptr};
    Application app(qtArgc, qtArgv);
    installToolkitTranslations(app);
    applicationTitle();  // made once, before the main window exists
    app.setWindowIcon(applicationIcon());
    // Ties the windows to the installed desktop entry numora.desktop (its icon and name).
    QGuiApplication::setDesktopFileName(QStringLiteral("numora"));
    // Before the window exists, so it takes no input meanwhile and lists the items under the
    // names they are left with.
    PosixFileSystem fileSystem;
    recoverUnfinishedRuns(JournalFolder::standard(), fileSystem);
    TForm1 Form1(std::move(parameters.paths));
    Form1.show();
    reportRefusedAddresses(&Form1, parameters.refusedAddresses);
    return app.exec();
}

}  // namespace numora
