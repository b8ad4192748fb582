// The error box on a real desktop (openbox): a dialog of the program's window, centred over
// it, that asks the window manager for a close button only.
#include <QProcess>
#include <QWindow>

#include "framed.h"
#include "ui/window_fixture.h"

namespace numora::testing {
namespace {

// What the window manager was asked for and decided, as xprop prints it.
QString xProperties(const QWidget& window) {
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"),
                {QStringLiteral("-id"), QString::number(window.winId()),
                 QStringLiteral("_NET_WM_WINDOW_TYPE"), QStringLiteral("_MOTIF_WM_HINTS"),
                 QStringLiteral("_NET_WM_ALLOWED_ACTIONS"), QStringLiteral("WM_TRANSIENT_FOR")});
    EXPECT_TRUE(xprop.waitForFinished(10'000)) << xprop.errorString().toStdString();
    return QString::fromLocal8Bit(xprop.readAllStandardOutput());
}

struct SeenBox {
    QWidget* parent = nullptr;
    QWindow* transientParent = nullptr;
    Qt::WindowFlags flags;
    QRect frame;
    QString properties;
};

class ErrorBoxX11Test : public WindowTest {
protected:
    // Shows the error box as a raised error shows it, and records the box once the window
    // manager has framed and placed it.
    SeenBox raise(const QString& message) {
        SeenBox seen;
        setModalHookForTests([&seen](QWidget* dialog) {
            waitUntilFramed(*dialog);
            seen = {dialog->parentWidget(), dialog->windowHandle()->transientParent(),
                    dialog->windowFlags(), dialog->frameGeometry(), xProperties(*dialog)};
            QTest::keyClick(dialog, Qt::Key_Return);
        });
        showErrorBox(message);
        return seen;
    }

    void expectOwnedAndCentred(const SeenBox& seen) {
        EXPECT_EQ(seen.parent, window.get());
        EXPECT_EQ(seen.transientParent, window->windowHandle());
        EXPECT_TRUE(
            seen.properties.contains(QStringLiteral("WM_TRANSIENT_FOR(WINDOW): window id # 0x%1")
                                         .arg(window->winId(), 0, 16)))
            << seen.properties.toStdString();
        EXPECT_TRUE(seen.properties.contains(QStringLiteral("_NET_WM_WINDOW_TYPE_DIALOG")))
            << seen.properties.toStdString();
        // Neither asked for (the flags, the Motif hints: functions and decorations without
        // minimise and maximise) nor granted (openbox's allowed actions: no maximise).
        EXPECT_FALSE(seen.flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
        EXPECT_TRUE(seen.flags & Qt::WindowCloseButtonHint);
        const QRegularExpression motif(QStringLiteral(
            R"(_MOTIF_WM_HINTS\(_MOTIF_WM_HINTS\) = 0x([0-9a-f]+), 0x([0-9a-f]+), 0x([0-9a-f]+))"));
        const QRegularExpressionMatch hints = motif.match(seen.properties);
        ASSERT_TRUE(hints.hasMatch()) << seen.properties.toStdString();
        const uint functions = hints.captured(2).toUInt(nullptr, 16);
        const uint decorations = hints.captured(3).toUInt(nullptr, 16);
        EXPECT_EQ(functions & 0x19u, 0u) << "all, minimise or maximise among the functions";
        EXPECT_EQ(decorations & 0x61u, 0u) << "all, minimise or maximise among the decorations";
        EXPECT_TRUE(functions & 0x20u) << "close among the functions";
        EXPECT_FALSE(seen.properties.contains(QStringLiteral("_NET_WM_ACTION_MAXIMIZE")))
            << seen.properties.toStdString();

        const QPoint offset = seen.frame.center() - window->frameGeometry().center();
        EXPECT_LE(offset.manhattanLength(), 4)
            << "box " << seen.frame.center().x() << "," << seen.frame.center().y() << " window "
            << window->frameGeometry().center().x() << "," << window->frameGeometry().center().y();
    }
};

// The window stands at the top left (its place on a first start), far from the middle of the
// screen, where an error box without an owner would appear.
TEST_F(ErrorBoxX11Test, IsADialogOfTheActiveWindowCentredOverItWithACloseButtonOnly) {
    open();
    waitUntilFramed(*window);
    ASSERT_LT(window->frameGeometry().center().x(), 400);
    const SeenBox seen = raise(QStringLiteral("置換したい文字列に入力してください"));
    expectOwnedAndCentred(seen);
}

// An error may arrive while none of the program's windows is active: the main window owns it.
TEST_F(ErrorBoxX11Test, WithNoActiveWindowTheMainWindowOwnsIt) {
    open();
    // The window manager's activation of the new window is taken first, so that it cannot
    // come after the window is made inactive (on a loaded machine it comes late).
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), 10'000));
    waitUntilFramed(*window);
    QApplication::setActiveWindow(nullptr);
    ASSERT_EQ(QApplication::activeWindow(), nullptr);
    const SeenBox seen = raise(QStringLiteral("置換したい文字列に入力してください"));
    expectOwnedAndCentred(seen);
}

}  // namespace
}  // namespace numora::testing
