// ファイルを追加... on a real desktop (openbox): the dialog opens over the window as the active
// window with the keyboard in it, and once it has added the chosen file the window is active
// again with the focus on the list.
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QScreen>
#include <QTreeView>

#include <cstdlib>
#include <memory>

#include "framed.h"
#include "ui/modal_waiter.h"
#include "ui/window_fixture.h"

namespace numora::testing {
namespace {

using AddFilesX11Test = FolderWindowTest;

struct SeenDialog {
    bool active = false;
    QString focus;  // the object name of the control with the keyboard focus
    QRect frame;
    QRect workArea;
};

TEST_F(AddFilesX11Test, TheDialogOpensOverTheWindowWithTheKeysAndGivesThemBack) {
    createFile(QStringLiteral("a.txt"));
    const QString b = createFile(QStringLiteral("b.txt"));
    open();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), 10'000));
    // In the middle of the screen, where the dialog has room to be centred over it.
    window->move(400, 250);
    waitUntilFramed(*window);

    auto seen = std::make_shared<SeenDialog>();
    const QString folder = dir.path();
    whenModalShown([seen, folder](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        waitUntilFramed(*dialog);
        seen->active = QTest::qWaitFor([&] { return QApplication::activeWindow() == dialog; });
        seen->focus = QApplication::focusWidget() != nullptr
                          ? QApplication::focusWidget()->objectName()
                          : QString();
        seen->frame = dialog->frameGeometry();
        seen->workArea = dialog->screen()->availableGeometry();
        // The keys go where the window manager put the keyboard: to the name field.
        dialog->setDirectory(folder);
        auto* files = dialog->findChild<QFileSystemModel*>();
        ASSERT_TRUE(QTest::qWaitFor([&] { return files->rowCount(files->index(folder)) == 2; }));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("b.txt"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    auto* list = child<QTreeView>("ListView1");
    list->setFocus();
    QTest::keyClick(list, Qt::Key_O, Qt::ControlModifier);

    EXPECT_TRUE(seen->active);
    EXPECT_EQ(seen->focus, QStringLiteral("fileNameEdit"));
    EXPECT_TRUE(seen->workArea.contains(seen->frame))
        << seen->frame.x() << "," << seen->frame.y() << " " << seen->frame.width() << "x"
        << seen->frame.height();
    // Centred over the window, give or take the difference between the frame the placing
    // expects before the window manager has framed the dialog and the frame it gets.
    const QPoint offset = seen->frame.center() - window->frameGeometry().center();
    EXPECT_LE(std::abs(offset.x()), 32) << "dialog " << seen->frame.center().x();
    EXPECT_LE(std::abs(offset.y()), 32) << "dialog " << seen->frame.center().y();

    EXPECT_EQ(column(0), QStringList{"b.txt"});
    EXPECT_TRUE(QTest::qWaitForWindowActive(window.get(), 10'000));
    EXPECT_EQ(settledFocus(), list);
}

}  // namespace
}  // namespace numora::testing
