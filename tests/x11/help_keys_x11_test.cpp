// F1 and Escape pressed on the keyboard of a real display (openbox): the keys reach whichever
// window the window manager gave the focus, so the help viewer must take the focus when F1
// opens it, and give it back to the main window when Escape closes it.
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>

#include <functional>

#include "ui/help_viewer.h"
#include "ui/window_fixture.h"

namespace numora::testing {
namespace {

class HelpKeysX11Test : public WindowTest {
protected:
    // Presses the keys by a program of its own, as a keyboard would.
    void press(const QString& key) {
        QProcess presser;
        presser.setProcessChannelMode(QProcess::MergedChannels);
        // Debian's own Python, which python3-xlib extends.
        presser.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(NUMORA_PRESS_KEYS), key});
        ASSERT_TRUE(presser.waitForFinished(30'000)) << presser.errorString().toStdString();
        EXPECT_EQ(presser.exitCode(), 0) << presser.readAll().toStdString();
    }

    // Handles the window's events until `done` holds, for up to ten seconds.
    static bool waitFor(const std::function<bool()>& done) {
        QElapsedTimer waited;
        waited.start();
        while (!done() && waited.elapsed() < 10'000) {
            QTest::qWait(20);
        }
        return done();
    }
};

TEST_F(HelpKeysX11Test, F1OpensTheHelpWithTheFocusAndEscapeGivesItBack) {
    open();
    auto* header = child<QLineEdit>("HeaderStr");
    header->setFocus(Qt::TabFocusReason);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(waitFor([&] { return QApplication::activeWindow() == window.get(); }));
        press(QStringLiteral("F1"));
        QPointer<HelpViewer> viewer;
        ASSERT_TRUE(waitFor([&] {
            viewer = window->findChild<HelpViewer*>();
            return viewer && QApplication::activeWindow() == viewer;
        })) << "the viewer, shown and given the focus";
        EXPECT_EQ(header->text(), QString()) << "F1 typed nothing";

        press(QStringLiteral("Escape"));
        EXPECT_TRUE(waitFor([&] { return viewer.isNull(); })) << "closed by Escape";
        EXPECT_TRUE(waitFor([&] { return QApplication::activeWindow() == window.get(); }))
            << "the main window has the focus again";
        EXPECT_EQ(QApplication::focusWidget(), header);
        EXPECT_TRUE(window->isVisible());
    }
}

}  // namespace
}  // namespace numora::testing
