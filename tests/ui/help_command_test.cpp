/*
 * Checks how the help file's path follows from the executable's path, and what the Help command
 * does when that file is present, missing, reached through a link or not a help file. The fixture
 * makes a program folder for each test, runs the command as if the executable lay in it, and
 * answers and records message boxes through the modal hook. Viewers are looked for among the
 * children of one owner widget, so a test can tell a reused viewer from a second one.
 */
#include "ui/help_command.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/file_name_codec.h"
#include "ui/help_viewer.h"
#include "ui/user_messages.h"

namespace numora {
namespace {

const std::string kBuiltHelp = NUMORA_BUILT_HELP_FILE;

TEST(HelpFilePath, IsTheExecutablesFolderAndNumoraChm) {
    const struct {
        Text executable;
        Text expected;
    } cases[] = {
        {u"/opt/numora/numora", u"/opt/numora/numora.chm"},
        {u"/usr/local/lib/numora/numora", u"/usr/local/lib/numora/numora.chm"},
        {u"/numora", u"/numora.chm"},
        {u"/home/太郎/ツール\xDCFF/My.Tool", u"/home/太郎/ツール\xDCFF/numora.chm"},
    };
    // The executable's own name must not matter: My.Tool gives numora.chm too. For /numora the
    // folder is the root, whose slash has to stay. \xDCFF is a lone surrogate, not valid UTF-16,
    // and must come through unchanged.
    for (const auto& c : cases) {
        EXPECT_EQ(helpFilePathFor(c.executable), c.expected);
    }
}

// Every error dialog that a Help command shows, as "title|text".
class HelpCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(temp_.isValid());
        // The program's folder has a name that is not UTF-8: "ツール" and the byte FF.
        folder_ = temp_.path().toStdString() + "/\xE3\x83\x84\xE3\x83\xBC\xE3\x83\xAB\xFF";
        // mkdir takes the bytes as they stand, so the FF reaches the disk without any text
        // conversion.
        ASSERT_EQ(mkdir(folder_.c_str(), 0700), 0);
        // A modal box would wait for an answer, so the hook notes its text and accepts it.
        setModalHookForTests([this](QWidget* dialog) {
            auto* box = qobject_cast<QMessageBox*>(dialog);
            ASSERT_NE(box, nullptr);
            dialogs_ << box->windowTitle() + u'|' + box->text();
            box->accept();
        });
    }
    void TearDown() override {
        // The hook captures this fixture, so it must be gone before the fixture is destroyed.
        setModalHookForTests(nullptr);
        // QTemporaryDir cannot remove a name that is not UTF-8.
        std::filesystem::remove_all(folder_);
    }

    // No executable is ever created at this path; only its folder counts.
    HelpViewer* help() { return runHelpCommand(&owner_, decodeFileName(folder_ + "/numora")); }
    std::string helpFile() const { return folder_ + "/numora.chm"; }
    void copyBuiltHelpTo(const std::string& path) const {
        std::ifstream in(kBuiltHelp, std::ios::binary);
        std::ofstream out(path, std::ios::binary);
        out << in.rdbuf();
    }

    QTemporaryDir temp_;
    std::string folder_;
    // Parent of the viewers, which are destroyed with it at the latest.
    QWidget owner_;
    QStringList dialogs_;
};

TEST_F(HelpCommandTest, WithoutAHelpFileShowsTheErrorDialog) {
    const QString message = QStringLiteral("エラー|ヘルプファイルnumora.chmが見つかりません");
    // nothing there
    EXPECT_EQ(help(), nullptr);
    EXPECT_EQ(dialogs_, QStringList{message});
    // a folder of that name
    ASSERT_EQ(mkdir(helpFile().c_str(), 0700), 0);
    EXPECT_EQ(help(), nullptr);
    ASSERT_EQ(rmdir(helpFile().c_str()), 0);
    // a link to nothing
    ASSERT_EQ(symlink((folder_ + "/gone.chm").c_str(), helpFile().c_str()), 0);
    EXPECT_EQ(help(), nullptr);
    // One message for each of the three calls: nothing there, a folder, a dangling link.
    EXPECT_EQ(dialogs_, QStringList(3, message));
    EXPECT_TRUE(owner_.findChildren<HelpViewer*>().isEmpty());
}

TEST_F(HelpCommandTest, OpensTheHelpFileInTheViewerAndShowsItAgainOnASecondHelp) {
    copyBuiltHelpTo(helpFile());
    // QPointer turns null when the viewer is destroyed, which is how the end of the test sees that
    // closing deletes it.
    QPointer<HelpViewer> viewer = help();
    ASSERT_FALSE(viewer.isNull());
    EXPECT_TRUE(dialogs_.isEmpty());
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_TRUE(viewer->isWindow());
    EXPECT_EQ(viewer->parentWidget(), &owner_);
    EXPECT_EQ(viewer->filePath(), decodeFileName(helpFile()));
    EXPECT_EQ(viewer->contents()->topLevelItemCount(), 5);

    // The reader went on to another page; Help shows the file again, in the same viewer.
    viewer->contents()->setCurrentItem(viewer->contents()->topLevelItem(3));
    EXPECT_EQ(help(), viewer.data());
    EXPECT_EQ(owner_.findChildren<HelpViewer*>().size(), 1);
    EXPECT_EQ(viewer->contents()->currentItem(), viewer->contents()->topLevelItem(0));

    // Once the reader has closed it, Help opens a new viewer.
    viewer->close();
    // No event loop runs here to carry out a deferred delete, so it is delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(viewer.isNull());
    HelpViewer* again = help();
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->isVisible());
    EXPECT_TRUE(dialogs_.isEmpty());
}

TEST_F(HelpCommandTest, FollowsALinkToTheHelpFile) {
    const std::string elsewhere = temp_.path().toStdString() + "/real.chm";
    copyBuiltHelpTo(elsewhere);
    ASSERT_EQ(symlink(elsewhere.c_str(), helpFile().c_str()), 0);
    ASSERT_NE(help(), nullptr);
    EXPECT_TRUE(dialogs_.isEmpty());
}

// Unlike a missing file, a file that is there but cannot be read as help gives no message, and no
// viewer may be left under the owner.
TEST_F(HelpCommandTest, AFileThatIsNoHelpFileShowsNothing) {
    std::ofstream(helpFile()) << "<html>not a compiled help file</html>\n";
    EXPECT_EQ(help(), nullptr);
    EXPECT_TRUE(dialogs_.isEmpty());
    EXPECT_TRUE(owner_.findChildren<HelpViewer*>().isEmpty());
}

}  // namespace
}  // namespace numora
