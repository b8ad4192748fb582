#include "ui/user_messages.h"

#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <utility>

#include "core/name_rules.h"
#include "platform/process_info.h"
#include "ui/dialog_place.h"
#include "ui/qt_text.h"

namespace numora {

namespace {

ModalHook& modalHook() {
    static ModalHook hook;
    return hook;
}

// Where a message box stands: in the middle of its screen's work area, or centred over the
// window that owns it; either way inside that screen's work area.
enum class CentreOf { Screen, Owner };

// A message box placed by its outer rectangle once its size is known. A window manager tells
// the frame it draws only once the box is on the screen; until then the owner's frame is the
// best guess, and the box is placed again when the real one is known.
class PlacedMessageBox final : public QMessageBox {
public:
    template <typename... Args>
    explicit PlacedMessageBox(CentreOf centre, Args&&... args)
        : QMessageBox(std::forward<Args>(args)...), centre_(centre) {}

protected:
    void showEvent(QShowEvent* event) override {
        QMessageBox::showEvent(event);
        place();
        if (QWindow* handle = windowHandle(); handle != nullptr && !watching_) {
            watching_ = true;
            handle->installEventFilter(this);
        }
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == windowHandle() && event->type() == QEvent::Expose && watching_ &&
            windowHandle()->isExposed()) {
            watching_ = false;
            watched->removeEventFilter(this);
            place();
        }
        return QMessageBox::eventFilter(watched, event);
    }

private:
    QWidget* owner() const {
        return parentWidget() != nullptr ? parentWidget()->window() : nullptr;
    }

    void place() {
        QWidget* ownerWindow = centre_ == CentreOf::Owner ? owner() : nullptr;
        QScreen* screen = ownerWindow != nullptr ? ownerWindow->screen() : this->screen();
        if (screen == nullptr) {
            return;
        }
        const bool ownFrameKnown =
            windowHandle() != nullptr && !windowHandle()->frameMargins().isNull();
        const QMargins frame = frameOf(this, owner(), QMargins());
        const QSize outer = size().grownBy(frame);
        const QRect area = screen->availableGeometry();
        const QRect over = ownerWindow != nullptr ? ownerWindow->frameGeometry() : area;
        // The box keeps its size; only the place is taken, inside the work area as every
        // dialog's (dialog_place.h).
        const QPoint corner = placedOver(outer, QMargins(), over, area).topLeft();
        // A window's place is its frame's corner; while its frame is not known, Qt takes the
        // point for the corner of the client area.
        move(ownFrameKnown ? corner : corner + QPoint(frame.left(), frame.top()));
    }

    CentreOf centre_;
    bool watching_ = false;
};

// Runs the box modally. Under a test hook the hook answers the box once it is visible; a box
// the hook leaves open is closed so that no test ever waits for a person.
void runModal(QMessageBox& box) {
    const QPointer<QWidget> focused = QApplication::focusWidget();
    if (modalHook()) {
        QTimer::singleShot(0, &box, [&box] {
            modalHook()(&box);
            if (box.isVisible()) {
                box.done(0);
            }
        });
    }
    box.exec();
    if (focused != nullptr) {
        QWidget* window = focused->window();
        if (!window->isActiveWindow()) {
            window->activateWindow();
        }
        focused->setFocus(Qt::OtherFocusReason);
    }
}

// The window that owns the error box: the program's active window. An error can arrive while
// none of the program's windows is active (the focus is in another program, or the window
// manager has not yet handed it over); the main window owns it then, so that it never stands
// alone in the middle of the screen. A popup (a menu) is no owner; its window is.
QWidget* errorBoxOwner() {
    QWidget* owner = QApplication::activeModalWidget();
    if (owner == nullptr) {
        owner = QApplication::activeWindow();
    }
    while (owner != nullptr && owner->windowType() == Qt::Popup) {
        owner = owner->parentWidget() != nullptr ? owner->parentWidget()->window() : nullptr;
    }
    if (owner != nullptr) {
        return owner;
    }
    QWidget* anyWindow = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible() || top->windowType() == Qt::Popup) {
            continue;
        }
        if (qobject_cast<QMainWindow*>(top) != nullptr) {
            return top;
        }
        if (anyWindow == nullptr) {
            anyWindow = top;
        }
    }
    return anyWindow;
}

// A label shows a line break as "\n"; the CR of a CR LF would show as a stray glyph.
QString shownText(QString message) {
    message.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return message;
}

}  // namespace

void showErrorDialog(QWidget* owner, const QString& message) {
    showErrorDialog(owner, message, false);
}

void showErrorDialog(QWidget* owner, const QString& message, bool overOwner) {
    PlacedMessageBox box(overOwner ? CentreOf::Owner : CentreOf::Screen, QMessageBox::Critical,
                         QStringLiteral("エラー"), shownText(message), QMessageBox::NoButton,
                         owner);
    box.setTextFormat(Qt::PlainText);
    QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    runModal(box);
}

bool askQuestion(QWidget* owner, const QString& question) {
    PlacedMessageBox box(CentreOf::Screen, QMessageBox::Question, applicationTitle(),
                         shownText(question), QMessageBox::NoButton, owner);
    box.setTextFormat(Qt::PlainText);
    QPushButton* yes = box.addButton(QStringLiteral("はい"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("いいえ"), QMessageBox::NoRole);
    box.setDefaultButton(yes);
    box.setEscapeButton(no);
    runModal(box);
    return box.clickedButton() == yes;
}

void showErrorBox(const QString& message) {
    if (QWidget* grabber = QWidget::mouseGrabber()) {
        grabber->releaseMouse();
    }
    // A dialog of its owner: the window manager keeps it over that window, and the dialog
    // opens centred over it (kept within the owner's screen), with a close button only.
    PlacedMessageBox box(CentreOf::Owner, QMessageBox::Critical, applicationTitle(),
                         shownText(errorBoxText(message)), QMessageBox::Ok, errorBoxOwner());
    box.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                       Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    runModal(box);
}

void reportRaisedError(const RaisedError& error) {
    showErrorBox(toQString(error.message()));
}

QString errorBoxText(const QString& message) {
    if (!message.isEmpty() && message.back().unicode() > u'.') {
        return message + u'.';
    }
    return message;
}

QString applicationTitleFor(const QString& executablePath) {
    QString name = toQString(fileNamePart(toText(executablePath), PathStyle::Posix));
    const qsizetype stop = name.indexOf(u'.');
    if (stop >= 0) {
        name.truncate(stop);
    }
    if (name.size() > 1) {
        name = name.left(1) + name.mid(1).toLower();
    }
    return name;
}

QString applicationTitle() {
    static const QString title = applicationTitleFor(toQString(executablePath()));
    return title;
}

void setModalHookForTests(ModalHook hook) {
    modalHook() = std::move(hook);
}

}  // namespace numora
