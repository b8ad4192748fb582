/*
 * Looks for the help file beside the executable and shows it in a viewer window, which a static
 * pointer remembers between calls.
 */
#include "ui/help_command.h"

#include <QPointer>

#include "core/messages.h"
#include "core/name_rules.h"
#include "platform/file_status.h"
#include "ui/dialog_place.h"
#include "ui/help_viewer.h"
#include "ui/user_messages.h"

namespace numora {

namespace {

// The one help viewer of the program, while its window exists.
QPointer<HelpViewer>& openViewer() {
    static QPointer<HelpViewer> viewer;
    return viewer;
}

}  // namespace

Text helpFilePathFor(TextView executablePath) {
    return directoryPrefix(executablePath, PathStyle::Posix) + kHelpFileName;
}

HelpViewer* runHelpCommand(QWidget* owner, TextView executablePath) {
    const Text path = helpFilePathFor(executablePath);
    if (!isExistingFile(path)) {
        showErrorDialog(
            owner, QString::fromStdU16String(Text(messages::kHelpNotFoundHead) + kHelpFileName +
                                             messages::kHelpNotFoundTail));
        return nullptr;
    }

    QPointer<HelpViewer>& viewer = openViewer();
    // Closing the viewer deletes it, which turns the QPointer null, so the next Help builds a new
    // one. A viewer under another owner is not reused.
    const bool reused = viewer && viewer->parentWidget() == owner;
    HelpViewer* shown = reused ? viewer.data() : new HelpViewer(owner);
    if (!shown->openFile(path)) {
        // A new viewer is not yet remembered and must be freed here; a reused one stays open on
        // its earlier file.
        if (!reused) {
            delete shown;
        }
        return nullptr;
    }
    if (!reused) {
        // Frees a viewer left under another owner; deleting null does nothing.
        delete viewer.data();
        shown->setAttribute(Qt::WA_DeleteOnClose);
        viewer = shown;
        // Over the window it belongs to, inside the work area of that window's screen.
        placeOver(shown, owner);
    }
    shown->show();
    shown->raise();
    shown->activateWindow();
    return shown;
}

}  // namespace numora
