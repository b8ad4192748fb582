// Drops from another program through the X drag-and-drop protocol, onto the real window
// managed by openbox: the way a file manager drops files on the program.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTreeView>

#include "ui/window_fixture.h"

namespace numora::testing {
namespace {

class XDropTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        open();
        QTest::qWait(100);  // let the window manager's placement reach the window
    }

    QString createFile(const QString& name) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << name.toStdString();
        return file.fileName();
    }

    // Drags `items` from a program of its own over `target` and drops them there; the window
    // goes on handling its events meanwhile. Returns what the dropping program printed.
    QString dropFromAnotherProgram(QWidget* target, const QStringList& options,
                                   const QStringList& items) {
        const QPoint at = target->mapToGlobal(target->rect().center());
        QProcess dropper;
        dropper.setProcessChannelMode(QProcess::MergedChannels);
        // Debian's own Python, which python3-xlib extends.
        dropper.start(QStringLiteral("/usr/bin/python3"),
                      QStringList{QStringLiteral(NUMORA_XDND_DROP)} + options +
                          QStringList{QString::number(window->winId()), QString::number(at.x()),
                                      QString::number(at.y())} +
                          items);
        EXPECT_TRUE(dropper.waitForStarted()) << dropper.errorString().toStdString();
        QElapsedTimer waited;
        waited.start();
        while (dropper.state() != QProcess::NotRunning && waited.elapsed() < 30'000) {
            QTest::qWait(10);
        }
        EXPECT_EQ(dropper.state(), QProcess::NotRunning);
        QTest::qWait(50);
        const QString printed = QString::fromUtf8(dropper.readAll());
        EXPECT_EQ(dropper.exitCode(), 0) << printed.toStdString();
        EXPECT_TRUE(printed.contains(QStringLiteral("status: accept = 1")))
            << printed.toStdString();
        EXPECT_TRUE(printed.contains(QStringLiteral("finished:"))) << printed.toStdString();
        return printed;
    }

    QTemporaryDir dir;
};

// A file manager offers the addresses as text too; dropped on an edit, they become entries
// and the edit's text stays as it was. A folder written with a trailing slash is the folder.
TEST_F(XDropTest, FilesDroppedOnAnEditBecomeEntries) {
    auto* header = child<QLineEdit>("HeaderStr");
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("photos")));
    dropFromAnotherProgram(
        header, {QStringLiteral("--with-text")},
        {createFile(QStringLiteral("写真.jpg")), createFile(QStringLiteral("b.txt")),
         dir.filePath(QStringLiteral("photos")) + QStringLiteral("/")});
    EXPECT_EQ(column(0), (QStringList{"b.txt", "photos", "写真.jpg"}));
    EXPECT_EQ(header->text(), QString());

    dropFromAnotherProgram(
        child<QTreeView>("ListView1")->viewport(), {},
        {createFile(QStringLiteral("c.txt")), dir.filePath(QStringLiteral("b.txt"))});
    EXPECT_EQ(column(0), (QStringList{"b.txt", "photos", "写真.jpg", "c.txt"}));
}

// Addresses naming another machine's file, or holding a zero, make no entry.
TEST_F(XDropTest, ForeignAddressesMakeNoEntry) {
    const QString local = createFile(QStringLiteral("d.txt"));
    const QByteArray encoded = QUrl::fromLocalFile(local).toEncoded(QUrl::FullyEncoded);
    dropFromAnotherProgram(
        child<QLineEdit>("FooterStr"),
        {QStringLiteral("--with-text"), QStringLiteral("--addresses")},
        {QStringLiteral("file://server") + QUrl::fromLocalFile(local).path(),
         QString::fromLatin1(encoded) + QStringLiteral("%00.txt"),
         QStringLiteral("file://localhost") + QUrl::fromLocalFile(local).path()});
    EXPECT_EQ(column(0), QStringList{"d.txt"});
    EXPECT_EQ(child<QLineEdit>("FooterStr")->text(), QString());
}

}  // namespace
}  // namespace numora::testing
