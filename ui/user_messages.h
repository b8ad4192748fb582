// The two ways the program tells the user about a problem.
//
// The error dialog: modal, titled "エラー", error icon, the message exactly as given (a
// leading CR LF shows as an empty first line), one default "OK" button that Enter, Esc and
// the close box also dismiss; centred on the screen; focus returns where it was.
//
// The error box: what a RaisedError that reaches the event loop becomes. Caption the
// application title, error icon, one OK button, the message with a full stop appended when
// its last code unit lies above U+002E. A dialog owned by the program's active window (the
// main window when none is active), centred over it, with no minimise or maximise button.
#pragma once

#include <QString>

#include <functional>

#include "core/raised_error.h"

class QWidget;

namespace numora {

// Shows the error dialog and returns when the user has dismissed it.
void showErrorDialog(QWidget* owner, const QString& message);
// The same centred over the owner's window instead of the screen (a box that answers what a
// dialog of the program did).
void showErrorDialog(QWidget* owner, const QString& message, bool overOwner);

// Asks a yes-or-no question in a modal box captioned with the application title, with the
// buttons はい (the default: Return) and いいえ (also Esc and the close box). True for はい.
bool askQuestion(QWidget* owner, const QString& question);

// Shows the error box for a raised error's message. Ends any mouse grab first.
void showErrorBox(const QString& message);
void reportRaisedError(const RaisedError& error);

// The text the error box shows for a message (the full-stop rule).
QString errorBoxText(const QString& message);

// The application title made from an executable's path: the file name up to its first full
// stop, every character after the first lower-cased ("MyTool.EXE" -> "Mytool").
QString applicationTitleFor(const QString& executablePath);
// The title of this run, made once from the running executable's path.
QString applicationTitle();

// Tests answer modal dialogs through this hook: when set, every error dialog, question and error
// box calls it with the shown dialog (already visible) instead of waiting for a person.
using ModalHook = std::function<void(QWidget* dialog)>;
void setModalHookForTests(ModalHook hook);

}  // namespace numora
