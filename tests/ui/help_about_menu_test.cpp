// The Help and About commands as the menu bar of the main window runs them.
#include <QAction>
#include <QPointer>
#include <QTest>
#include <QTreeWidget>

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
