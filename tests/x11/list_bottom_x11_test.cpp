// The list at the window's smallest size on a real desktop (openbox draws the frame, with a
// resize handle below the client area): the list ends inside the window, whole, with its
// bottom edge drawn and no horizontal scroll bar.
#include <QFile>
#include <QImage>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTreeView>

#include "ui/qt_text.h"
#include "ui/window_fixture.h"

namespace numora::testing {
namespace {

using ListBottomX11Test = FolderWindowTest;

TEST_F(ListBottomX11Test, AtTheSmallestSizeTheListEndsInsideTheWindowWhole) {
    std::vector<Text> paths;
    for (int i = 1; i <= 40; ++i) {
        paths.push_back(
            toText(createFile(QStringLiteral("photo_%1_a_name_longer_than_its_column.jpg")
                                  .arg(i, 3, 10, QChar(u'0')))));
    }
    open(std::move(paths));
    QTest::qWait(300);  // the window manager's frame and the window's final size
    ASSERT_EQ(window->frameGeometry().size(), QSize(480, 400));

    auto* list = child<QTreeView>("ListView1");
    EXPECT_FALSE(list->horizontalScrollBar()->isVisible());
    EXPECT_TRUE(list->verticalScrollBar()->isVisible());
    const QRect listInWindow(list->mapTo(window.get(), QPoint(0, 0)), list->size());
    EXPECT_TRUE(window->rect().contains(listInWindow))
        << listInWindow.bottom() << " below " << window->rect().bottom();
    EXPECT_TRUE(list->screen()->availableGeometry().contains(
        QRect(list->mapToGlobal(QPoint(0, 0)), list->size())));

    // What the screen shows: the list's bottom edge is its frame, as its top edge is, from
    // its left to its right, and the viewport ends above it.
    const QImage shot =
        list->screen()->grabWindow(window->winId()).toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(shot.isNull());
    const qreal ratio = shot.devicePixelRatio();
    const int top = qRound(listInWindow.top() * ratio);
    const int bottom = qRound(listInWindow.bottom() * ratio);
    ASSERT_LT(bottom, shot.height());
    int unlike = 0;
    for (int x = qRound((listInWindow.left() + 1) * ratio);
         x < qRound(listInWindow.right() * ratio); ++x) {
        unlike += shot.pixel(x, bottom) != shot.pixel(x, top) ? 1 : 0;
    }
    EXPECT_EQ(unlike, 0) << "pixels of the list's bottom edge unlike its top edge";
    const QRect viewport(list->viewport()->mapTo(window.get(), QPoint(0, 0)),
                         list->viewport()->size());
    EXPECT_LT(viewport.bottom(), listInWindow.bottom());
}

}  // namespace
}  // namespace numora::testing
