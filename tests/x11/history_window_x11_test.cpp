// 変換の履歴 on a real desktop (openbox), with a run partly undone selected: it opens inside
// the work area, centred over the program's window where it fits, with 閉じる on the screen,
// at 100 % and at 200 % (QT_SCALE_FACTOR=2 on the 1280 x 1024 screen; the scale is the
// process's, so that case runs in a process of its own); Tab goes round the table, the pairs,
// the items left and every button, and Shift+Tab back.
//
// With NUMORA_SHOTS set to a folder, each case leaves a screenshot of the screen there
// (history-100.png, history-200.png).
#include <QAction>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QTreeView>

#include <algorithm>
#include <string>

#include "framed.h"
#include "ui/modal_waiter.h"
#include "ui/qt_text.h"
#include "ui/window_fixture.h"

namespace numora::testing {
namespace {

class HistoryWindowX11Test : public FolderWindowTest {
protected:
    // a.txt, b.txt, c.txt converted to 写真1.txt ...; then a file made under the old name b.txt,
    // and the run taken back (Ctrl+Z): 写真2.txt is left.
    void leaveARunPartlyUndone() {
        std::vector<Text> paths;
        for (const char* name : {"a.txt", "b.txt", "c.txt"}) {
            paths.push_back(toText(createFile(QString::fromLatin1(name))));
        }
        open(std::move(paths));
        child<QLineEdit>("HeaderStr")->setText(QStringLiteral("写真"));
        child<QPushButton>("Button1")->click();
        child<QPushButton>("Button4")->click();
        createFile(QStringLiteral("b.txt"));
        auto* list = child<QTreeView>("ListView1");
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Z, Qt::ControlModifier);
        ASSERT_EQ(shown.size(), 1u);  // 元に戻せなかったファイルがあります
        ASSERT_TRUE(child<QAction>("U1")->isEnabled());
    }
};

std::string rectText(const QRect& r) {
    return "(" + std::to_string(r.x()) + ", " + std::to_string(r.y()) + ") " +
           std::to_string(r.width()) + "x" + std::to_string(r.height());
}

QString scalePercent() {
    return QString::number(
        qRound(qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1")).toDouble() * 100));
}

TEST_F(HistoryWindowX11Test, OpensInsideTheWorkAreaOverTheWindowAndTabReachesEveryButton) {
    leaveARunPartlyUndone();
    waitUntilFramed(*window);
    // In the middle of the screen, so that there is room to centre the history over it.
    const QRect screen = window->screen()->availableGeometry();
    window->move(screen.center() -
                 QPoint(window->frameGeometry().width() / 2, window->frameGeometry().height() / 2));
    waitUntilFramed(*window);
    bool looked = false;
    whenModalShown([&](QWidget* modal) {
        auto* dialog = qobject_cast<QDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        looked = true;
        waitUntilFramed(*dialog);
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
        const QRect area = dialog->screen()->availableGeometry();
        const QRect frame = dialog->frameGeometry();
        const QRect owner = window->frameGeometry();
        EXPECT_TRUE(area.contains(frame))
            << "work area " << rectText(area) << ", dialog " << rectText(frame);
        auto* close = dialog->findChild<QPushButton*>(QStringLiteral("closeButton"));
        const QRect closeOnScreen(close->mapToGlobal(QPoint(0, 0)), close->size());
        EXPECT_TRUE(area.contains(closeOnScreen)) << "閉じる at " << rectText(closeOnScreen);
        // Centred over the window, moved as little as keeps it inside the work area: within
        // half a title bar (the client area is what is centred, and the frame is taken from
        // the window's before it is known).
        constexpr int kOff = 12;
        const auto centred = [](int centre, int length, int low, int high) {
            return std::max(low, std::min(centre - length / 2, high + 1 - length));
        };
        EXPECT_NEAR(frame.left(),
                    centred(owner.center().x(), frame.width(), area.left(), area.right()), kOff)
            << rectText(frame) << " over " << rectText(owner);
        EXPECT_NEAR(frame.top(),
                    centred(owner.center().y(), frame.height(), area.top(), area.bottom()), kOff)
            << rectText(frame) << " over " << rectText(owner);
        // The run partly undone shows each pair's outcome and the item left.
        auto* left = dialog->findChild<QListWidget*>(QStringLiteral("left"));
        EXPECT_TRUE(left->isVisible());
        EXPECT_EQ(left->count(), 1);

        if (const QString shots = qEnvironmentVariable("NUMORA_SHOTS"); !shots.isEmpty()) {
            QDir().mkpath(shots);
            QTest::qWait(300);
            EXPECT_EQ(
                QProcess::execute(
                    QStringLiteral("import"),
                    {QStringLiteral("-window"), QStringLiteral("root"),
                     QDir(shots).filePath(QStringLiteral("history-%1.png").arg(scalePercent()))}),
                0);
        }

        auto* table = dialog->findChild<QTableWidget*>(QStringLiteral("runs"));
        table->setFocus(Qt::TabFocusReason);
        QStringList reached;
        for (int i = 0; i < 6; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            reached << QApplication::focusWidget()->objectName();
        }
        EXPECT_EQ(reached, (QStringList{"pairs", "left", "undoButton", "exportButton",
                                        "closeButton", "runs"}));
        reached.clear();
        for (int i = 0; i < 6; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
            reached << QApplication::focusWidget()->objectName();
        }
        EXPECT_EQ(reached, (QStringList{"closeButton", "exportButton", "undoButton", "left",
                                        "pairs", "runs"}));
        // The focus on 閉じる, Return closes the window.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
        ASSERT_EQ(QApplication::focusWidget(), close);
        QTest::keyClick(close, Qt::Key_Space);
    });
    child<QAction>("RunHistoryItem")->trigger();
    EXPECT_TRUE(looked);
}

// The same case at twice the scale, in a process of its own with its own X server.
TEST_F(HistoryWindowX11Test, AtTwiceTheScaleToo) {
    if (qEnvironmentVariableIsSet("QT_SCALE_FACTOR")) {
        GTEST_SKIP() << "this process is the scaled one";
    }
    QProcess scaled;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("2"));
    scaled.setProcessEnvironment(environment);
    scaled.setProcessChannelMode(QProcess::MergedChannels);
    scaled.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_filter=HistoryWindowX11Test."
                                 "OpensInsideTheWorkAreaOverTheWindowAndTabReachesEveryButton")});
    ASSERT_TRUE(scaled.waitForFinished(120'000));
    const QString output = QString::fromLocal8Bit(scaled.readAll());
    EXPECT_EQ(scaled.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(scaled.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
}

}  // namespace
}  // namespace numora::testing
