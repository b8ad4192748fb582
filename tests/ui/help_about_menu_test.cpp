// The Help and About commands as the menu bar of the main window runs them.
#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QTreeWidget>

#include <string>

#include <gtest/gtest.h>

#include "modal_waiter.h"
#include "platform/process_info.h"
#include "ui/about_box.h"
#include "ui/help_viewer.h"
#include "ui/main_window.h"

namespace numora {
namespace {

// The test program lies in the build's output folder, beside the help file the build made.
TEST(MenuBar, HelpOpensTheHelpFileBesideTheProgramInTheViewer) {
    TForm1 form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    auto* help = form.findChild<QAction*>(QStringLiteral("H1"));
    ASSERT_NE(help, nullptr);

    help->trigger();
    const QList<HelpViewer*> viewers = form.findChildren<HelpViewer*>();
    ASSERT_EQ(viewers.size(), 1);
    EXPECT_EQ(QString::fromStdU16String(viewers.front()->filePath()),
              QStringLiteral(NUMORA_BUILT_HELP_FILE));
    EXPECT_TRUE(viewers.front()->isVisible());
    EXPECT_GT(viewers.front()->contents()->topLevelItemCount(), 0);

    help->trigger();
    EXPECT_EQ(form.findChildren<HelpViewer*>(), viewers);
}

// F1 runs Help as ヘルプ(H) does, wherever the focus is in the window; Escape closes the viewer
// from either of its panes and leaves the main window open.
TEST(MenuBar, F1OpensTheHelpAndEscapeClosesIt) {
    TForm1 form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    for (const char* focus : {"HeaderStr", "ListView1", "Button4"}) {
        for (const char* pane : {"contents", "page"}) {
            SCOPED_TRACE(std::string(focus) + " / " + pane);
            // No window manager here: activation is asked for and then set.
            form.activateWindow();
            QApplication::setActiveWindow(&form);
            ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
            auto* widget = form.findChild<QWidget*>(QString::fromLatin1(focus));
            ASSERT_NE(widget, nullptr);
            widget->setFocus(Qt::TabFocusReason);
            QTest::keyClick(widget, Qt::Key_F1);
            const QList<HelpViewer*> viewers = form.findChildren<HelpViewer*>();
            ASSERT_EQ(viewers.size(), 1);
            QPointer<HelpViewer> viewer = viewers.front();
            EXPECT_EQ(QString::fromStdU16String(viewer->filePath()),
                      QStringLiteral(NUMORA_BUILT_HELP_FILE));
            ASSERT_TRUE(viewer->isVisible());

            viewer->activateWindow();
            QApplication::setActiveWindow(viewer);
            ASSERT_TRUE(QTest::qWaitForWindowActive(viewer));
            auto* inViewer = viewer->findChild<QWidget*>(QString::fromLatin1(pane));
            ASSERT_NE(inViewer, nullptr);
            inViewer->setFocus(Qt::TabFocusReason);
            QTest::keyClick(inViewer, Qt::Key_Escape);
            EXPECT_TRUE(viewer.isNull() || !viewer->isVisible());
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_TRUE(viewer.isNull()) << "closed, it goes";
            EXPECT_TRUE(form.isVisible());
        }
    }
    // The menu's own item keeps no shortcut.
    EXPECT_TRUE(form.findChild<QAction*>(QStringLiteral("H1"))->shortcut().isEmpty());
}

TEST(MenuBar, AboutShowsTheBoxOverTheMainWindow) {
    TForm1 form;
    form.setGeometry(200, 150, 480, 400);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    auto* about = form.findChild<QAction*>(QStringLiteral("V1"));
    ASSERT_NE(about, nullptr);

    QPointer<TAboutBox> shown;
    QRect where;
    whenModalShown([&](QWidget* modal) {
        shown = qobject_cast<TAboutBox*>(modal);
        where = modal->frameGeometry();
        QTest::keyClick(modal->focusWidget(), Qt::Key_Return);
    });
    about->trigger();
    EXPECT_EQ(where.center(), form.frameGeometry().center());
    EXPECT_TRUE(shown.isNull());
    EXPECT_EQ(AboutBox, nullptr);
}

}  // namespace
}  // namespace numora
