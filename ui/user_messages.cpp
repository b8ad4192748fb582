#include "ui/user_messages.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include "core/name_rules.h"
#include "platform/process_info.h"
#include "ui/qt_text.h"

namespace numora {

namespace {

ModalHook& modalHook() {
    static ModalHook hook;
    return hook;
}

// A message box that stands in the middle of the screen once its size is known.
class CentredMessageBox final : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent* event) override {
        QMessageBox::showEvent(event);
        QScreen* screen = this->screen();
        if (screen != nullptr) {
            const QRect area = screen->availableGeometry();
            const QSize outer = frameGeometry().size();
            move(area.center() - QPoint(outer.width() / 2, outer.height() / 2));
        }
    }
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

// A label shows a line break as "\n"; the CR of a CR LF would show as a stray glyph.
QString shownText(QString message) {
    message.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return message;
}

}  // namespace

void showErrorDialog(QWidget* owner, const QString& message) {
    CentredMessageBox box(QMessageBox::Critical, QStringLiteral("エラー"), shownText(message),
                          QMessageBox::NoButton, owner);
    box.setTextFormat(Qt::PlainText);
    QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    runModal(box);
}

bool askQuestion(QWidget* owner, const QString& question) {
    CentredMessageBox box(QMessageBox::Question, applicationTitle(), shownText(question),
                          QMessageBox::NoButton, owner);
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
    QMessageBox box(QMessageBox::Critical, applicationTitle(), shownText(errorBoxText(message)),
                    QMessageBox::Ok, QApplication::activeWindow());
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
