// Convert on a slow disk, in the real window under a window manager: the window goes on
// painting and takes no input while the run lasts, the progress dialog appears and counts,
// and stopping the run midway loses nothing.
//
// The slow disk is a folder shown again through FUSE with every call delayed (slow_fs.py,
// Debian's python3-fusepy); mounting it needs root and /dev/fuse, else the test is skipped.
#include <sys/stat.h>
#include <unistd.h>

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>

#include "ui/window_fixture.h"

namespace numora::testing {
namespace {

constexpr int kFiles = 120;

class SlowConvertTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        if (::geteuid() != 0 || ::access("/dev/fuse", R_OK | W_OK) != 0) {
            GTEST_SKIP() << "mounting through FUSE needs root and /dev/fuse";
        }
        ASSERT_TRUE(work.isValid());
        ASSERT_TRUE(QDir(work.path()).mkdir(QStringLiteral("source")));
        ASSERT_TRUE(QDir(work.path()).mkdir(QStringLiteral("slow")));
        source = work.filePath(QStringLiteral("source"));
        slow = work.filePath(QStringLiteral("slow"));
        for (int i = 0; i < kFiles; ++i) {
            QFile file(QDir(source).filePath(tagOf(i)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(tagOf(i).toUtf8());
        }
        struct stat before {};
        ASSERT_EQ(::stat(slow.toLocal8Bit().constData(), &before), 0);
        fuse.setProcessChannelMode(QProcess::ForwardedChannels);
        fuse.start(QStringLiteral("/usr/bin/python3"),
                   {QStringLiteral(NUMORA_SLOW_FS), source, slow, QStringLiteral("0.004")});
        ASSERT_TRUE(fuse.waitForStarted());
        // Mounted once the mount point is another device.
        QElapsedTimer waited;
        waited.start();
        struct stat now = before;
        while (now.st_dev == before.st_dev && waited.elapsed() < 20'000 &&
               fuse.state() == QProcess::Running) {
            QTest::qWait(50);
            ASSERT_EQ(::stat(slow.toLocal8Bit().constData(), &now), 0);
        }
        ASSERT_NE(now.st_dev, before.st_dev) << "the slow file system did not come up";
        mounted = true;
    }

    void TearDown() override {
        window.reset();
        if (mounted) {
            EXPECT_EQ(QProcess::execute(QStringLiteral("umount"), {slow}), 0);
            EXPECT_TRUE(fuse.waitForFinished(20'000));
        }
        WindowTest::TearDown();
    }

    static QString tagOf(int i) { return QStringLiteral("f%1").arg(i, 3, 10, QLatin1Char('0')); }

    QTemporaryDir work;
    QString source;
    QString slow;
    QProcess fuse;
    bool mounted = false;
};

TEST_F(SlowConvertTest, WindowStaysAliveAndAStoppedRunLosesNothing) {
    std::vector<Text> paths;
    for (int i = 0; i < kFiles; ++i) {
        paths.push_back(QDir(slow).filePath(tagOf(i)).toStdU16String());
    }
    open(paths);
    QTest::qWait(100);
    ASSERT_EQ(model()->rowCount(), kFiles);
    child<QLineEdit>("HeaderStr")->setText(QStringLiteral("写真"));
    QTest::mouseClick(child<QPushButton>("Button1"), Qt::LeftButton);

    auto* list = child<QTreeView>("ListView1");
    int paints = 0;
    struct PaintCounter : QObject {
        int* count;
        explicit PaintCounter(int* c) : count(c) {}
        bool eventFilter(QObject*, QEvent* event) override {
            *count += event->type() == QEvent::Paint ? 1 : 0;
            return false;
        }
    } counter(&paints);
    list->viewport()->installEventFilter(&counter);

    // While the run lasts: ask the list to repaint, try to clear it (Ctrl+Q) and to close the
    // window, and once the dialog has counted some steps, press 中止.
    int paintsWhileRunning = -1;
    int rowsWhileRunning = -1;
    // The run changes paths only: the rows show the names from before until it has ended.
    bool rowsAsBefore = true;
    QString dialogText;
    bool dialogWindowModal = false;
    QTimer during;
    during.setInterval(40);
    QObject::connect(&during, &QTimer::timeout, [&] {
        list->viewport()->update();
        QTest::keyClick(list, Qt::Key_Q, Qt::ControlModifier);
        window->close();
        rowsWhileRunning = model()->rowCount();
        for (int i = 0; i < kFiles; ++i) {
            rowsAsBefore = rowsAsBefore && model()->index(i, 0).data().toString() == tagOf(i);
        }
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QProgressDialog*>(w);
            if (dialog == nullptr || !dialog->isVisible() || dialog->value() < 10 || paints < 5) {
                continue;
            }
            paintsWhileRunning = paints;
            dialogText = dialog->labelText();
            dialogWindowModal = dialog->windowModality() == Qt::WindowModal;
            for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
                if (button->text() == QStringLiteral("中止")) {
                    QTest::mouseClick(button, Qt::LeftButton);
                    during.stop();
                }
            }
        }
    });
    paints = 0;
    during.start();
    QTest::mouseClick(child<QPushButton>("Button4"), Qt::LeftButton);
    during.stop();

    EXPECT_GE(paintsWhileRunning, 5) << "the list did not repaint while Convert ran";
    EXPECT_TRUE(dialogWindowModal);
    EXPECT_TRUE(dialogText.startsWith(QStringLiteral("変換しています…\n")))
        << dialogText.toStdString();
    EXPECT_TRUE(dialogText.endsWith(QStringLiteral(" / %1").arg(kFiles)))
        << dialogText.toStdString();
    EXPECT_EQ(rowsWhileRunning, kFiles);
    EXPECT_TRUE(rowsAsBefore);
    EXPECT_TRUE(window->isVisible());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, QStringLiteral("ファイル名の変換に失敗したファイルがあります"));

    // Every file is there, and each row's present name names its own file; some were
    // renamed and some not, and each row that was not says that the run was stopped.
    ASSERT_EQ(QDir(source).entryList(QDir::Files).size(), kFiles);
    int renamed = 0;
    for (int i = 0; i < kFiles; ++i) {
        const QString present = model()->index(i, 0).data().toString();
        QFile file(QDir(source).filePath(present));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << present.toStdString();
        EXPECT_EQ(QString::fromUtf8(file.readAll()), tagOf(i)) << "row " << i;
        const bool isRenamed = present == model()->index(i, 1).data().toString();
        renamed += isRenamed ? 1 : 0;
        EXPECT_EQ(model()->index(i, 1).data(Qt::ToolTipRole).toString(),
                  isRenamed ? QString()
                            : QStringLiteral("変換を途中で中止したため、名前を変えていません。"))
            << "row " << i;
    }
    EXPECT_GT(renamed, 0);
    EXPECT_LT(renamed, kFiles);

    // Undo takes the stopped run back: every file under its old name again.
    auto* undo = child<QAction>("U1");
    ASSERT_TRUE(undo->isEnabled());
    undo->trigger();
    ASSERT_EQ(shown.size(), 1u) << shown.back().text.toStdString();
    for (int i = 0; i < kFiles; ++i) {
        QFile file(QDir(source).filePath(tagOf(i)));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << i;
        EXPECT_EQ(QString::fromUtf8(file.readAll()), tagOf(i));
        EXPECT_EQ(model()->index(i, 0).data().toString(), tagOf(i));
    }
}

}  // namespace
}  // namespace numora::testing
