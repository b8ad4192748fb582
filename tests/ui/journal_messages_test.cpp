// What the window and the start say when the journal cannot do its work: no Convert without a
// journal, and a damaged journal named in the start's question.
#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>

#include <sys/stat.h>

#include <fstream>

#include "environment_value.h"
#include "platform/journal_folder.h"
#include "platform/posix_file_system.h"
#include "ui/qt_text.h"
#include "ui/start_up_recovery.h"
#include "window_fixture.h"

namespace numora::testing {
namespace {

class JournalMessagesTest : public FolderWindowTest {
protected:
    QStringList onDisk() const {
        return QDir(dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    }
};

TEST_F(JournalMessagesTest, ConvertWithoutItsJournalRenamesNothingAndNamesTheFolder) {
    // The journal's folder cannot be made: a file stands in its place.
    const QString state = dir.filePath(QStringLiteral("state"));
    ASSERT_TRUE(QDir().mkpath(state));
    createFile(QStringLiteral("state/numora"));
    const EnvironmentValue stateHome("XDG_STATE_HOME");
    stateHome.set(state.toStdString());

    open(
        {toText(createFile(QStringLiteral("a.txt"))), toText(createFile(QStringLiteral("b.txt")))});
    child<QLineEdit>("HeaderStr")->setText(QStringLiteral("写真"));
    QTest::mouseClick(child<QPushButton>("Button1"), Qt::LeftButton);
    QTest::mouseClick(child<QPushButton>("Button4"), Qt::LeftButton);

    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, applicationTitle());
    EXPECT_EQ(shown[0].icon, QMessageBox::Critical);
    EXPECT_EQ(
        shown[0].text,
        state + QStringLiteral("/numora に変換の記録を書き込めないため、変換しませんでした."));
    EXPECT_EQ(onDisk(), (QStringList{"a.txt", "b.txt"}));
    EXPECT_EQ(column(0), (QStringList{"a.txt", "b.txt"}));
    EXPECT_FALSE(child<QAction>("U1")->isEnabled());
}

TEST_F(JournalMessagesTest, TheStartNamesADamagedJournalInItsQuestion) {
    // A run that renamed a.txt to x.txt; a byte of its journal's plan is damaged.
    createFile(QStringLiteral("x.txt"));
    const std::string folder = JournalFolder::standard().path();
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
    const std::string journal = folder + "/00000000000000000001-1.journal";
    const std::string a = dir.filePath(QStringLiteral("a.txt")).toStdString();
    struct stat x {};
    ASSERT_EQ(::lstat(dir.filePath(QStringLiteral("x.txt")).toLocal8Bit().constData(), &x), 0);
    std::ofstream(journal, std::ios::binary)
        << "numora journal 3\nR convert\nq " << a.size() << ":" << a << " 5:x.txt " << x.st_dev
        << "." << x.st_ino << "\n#t0\n";
    PosixFileSystem posix;
    recoverUnfinishedRuns(JournalFolder::standard(), posix);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text,
              QStringLiteral("前回の変換が途中で終わっています。その記録 ") +
                  QString::fromStdString(journal) +
                  QStringLiteral(" は壊れています。読める分だけ名前を元に戻しますか？"));
    // The first button of the question is はい: the item is found on the disk and put back.
    EXPECT_EQ(onDisk(), (QStringList{"a.txt"}));
}

}  // namespace
}  // namespace numora::testing
