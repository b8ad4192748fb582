// Undo after real restarts of the program: each step is a process of its own (the program as
// it starts for real, with its probe doing what the user does in the window), sharing only
// the disk: the files, the settings and the journals.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace numora {
namespace {

class ProgramRestart : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("files")));
        files = home.filePath(QStringLiteral("files"));
        for (const char* name : {"a.txt", "b.txt", "c.txt"}) {
            QFile file(QDir(files).filePath(QString::fromLatin1(name)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(name);
        }
    }

    // Starts the program with the files listed (or none), to do `actions` in its window.
    std::unique_ptr<QProcess> start(const QString& actions, bool listFiles) {
        auto program = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home.path());
        environment.insert(QStringLiteral("XDG_STATE_HOME"),
                           home.filePath(QStringLiteral("state")));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"),
                           home.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("NUMORA_PROBE_ACTIONS"), actions);
        program->setProcessEnvironment(environment);
        QStringList arguments;
        if (listFiles) {
            for (const QString& name : QDir(files).entryList(QDir::Files, QDir::Name)) {
                arguments << QDir(files).filePath(name);
            }
        }
        program->start(QStringLiteral(NUMORA_PROBE), arguments);
        return program;
    }

    // The lines it printed that begin with one of `kinds`, once it has ended.
    std::vector<std::string> printedWhenEnded(QProcess& program,
                                              const std::vector<std::string>& kinds) {
        std::vector<std::string> printed;
        if (!program.waitForFinished(60'000) || program.exitStatus() != QProcess::NormalExit ||
            program.exitCode() != 0) {
            program.kill();
            program.waitForFinished();
            ADD_FAILURE() << "the program did not end normally: "
                          << program.readAllStandardError().toStdString();
            return printed;
        }
        for (const QByteArray& line : program.readAllStandardOutput().split('\n')) {
            for (const std::string& kind : kinds) {
                if (line.startsWith(kind.c_str())) {
                    printed.push_back(line.toStdString());
                }
            }
        }
        return printed;
    }

    // Starts the program, does `actions` in its window, and quits; what it printed.
    std::vector<std::string> run(const QString& actions, bool listFiles,
                                 const std::vector<std::string>& kinds = {"undo="}) {
        const std::unique_ptr<QProcess> program = start(actions, listFiles);
        return printedWhenEnded(*program, kinds);
    }

    QStringList onDisk() const { return QDir(files).entryList(QDir::Files, QDir::Name); }

    QString contents(const QString& name) const {
        QFile file(QDir(files).filePath(name));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    QTemporaryDir home;
    QString files;
};

TEST_F(ProgramRestart, ARunIsTakenBackAfterTheProgramWasQuitFromTheMenuAndFromTheHistory) {
    const std::vector<std::string> none = {"undo=0", "undo=0"};
    const QStringList original = {"a.txt", "b.txt", "c.txt"};
    const QStringList converted = {"写真1.txt", "写真2.txt", "写真3.txt"};
    const std::vector<std::string> converting = {"undo=0", "undo=1"};
    const std::vector<std::string> undoing = {"undo=1", "undo=0"};

    EXPECT_EQ(run(QStringLiteral("header=写真|update|convert"), true), converting);
    ASSERT_EQ(onDisk(), converted);
    // Started again with an empty list: the run of the last start is taken back.
    EXPECT_EQ(run(QStringLiteral("undo"), false), undoing);
    EXPECT_EQ(onDisk(), original);
    EXPECT_EQ(contents(QStringLiteral("b.txt")), QStringLiteral("b.txt"));
    EXPECT_EQ(run(QStringLiteral("undo"), false), none);  // nothing left to take back

    EXPECT_EQ(run(QStringLiteral("header=写真|update|convert"), true), converting);
    ASSERT_EQ(onDisk(), converted);
    EXPECT_EQ(run(QStringLiteral("history-undo"), false), undoing);
    EXPECT_EQ(onDisk(), original);
    EXPECT_EQ(contents(QStringLiteral("c.txt")), QStringLiteral("c.txt"));
}

// What an Undo left is there at the next start: the history shows the run partly undone, each
// pair's outcome and the item left, with the name it should get back. Once the user has put
// things right, Undo again takes back what was left and the run is undone.
TEST_F(ProgramRestart, APartlyUndoneRunShowsWhatWasLeftAfterARestartAndIsTakenBackAgain) {
    EXPECT_EQ(run(QStringLiteral("header=写真|update|convert"), true),
              (std::vector<std::string>{"undo=0", "undo=1"}));
    QFile blocker(QDir(files).filePath(QStringLiteral("b.txt")));  // someone else's file
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_EQ(run(QStringLiteral("undo"), false, {"undo=", "box=", "text="}),
              (std::vector<std::string>{"undo=1", "box=エラー",
                                        "text=元に戻せなかったファイルがあります", "undo=1"}));
    EXPECT_EQ(onDisk(), (QStringList{"a.txt", "b.txt", "c.txt", "写真2.txt"}));

    const std::string left = QDir(files).filePath(QStringLiteral("写真2.txt")).toStdString();
    EXPECT_EQ(run(QStringLiteral("history"), false, {"run=", "pair=", "left="}),
              (std::vector<std::string>{
                  "run=一部を元に戻した", "pair=a.txt → 写真1.txt　元に戻した",
                  "pair=b.txt → 写真2.txt　元に戻せなかった：元の名前は使われています",
                  "pair=c.txt → 写真3.txt　元に戻した",
                  "left=" + left + "　元の名前は使われています（戻す名前：b.txt）"}));

    ASSERT_TRUE(blocker.remove());
    EXPECT_EQ(
        run(QStringLiteral("history-undo|history"), false, {"undo=", "run=", "pair=", "left="}),
        (std::vector<std::string>{"undo=1", "run=元に戻した", "pair=a.txt → 写真1.txt",
                                  "pair=b.txt → 写真2.txt", "pair=c.txt → 写真3.txt", "undo=0"}));
    EXPECT_EQ(onDisk(), (QStringList{"a.txt", "b.txt", "c.txt"}));
    EXPECT_EQ(contents(QStringLiteral("b.txt")), QStringLiteral("b.txt"));
}

// Two windows of the program, each a process of its own. Window A converts and stays open; in
// window B, 元に戻す (変換) (Ctrl+Z) does not offer A's run and moves nothing, and 変換の履歴
// names the run as another window's and asks before taking it back. Once A has ended, its run
// is the newest that B's Undo may take.
TEST_F(ProgramRestart, AWindowNeverTakesBackTheRunOfAnotherWindowStillOpen) {
    const std::unique_ptr<QProcess> a =
        start(QStringLiteral("header=写真|update|convert|wait"), true);
    QByteArray printed;
    while (!printed.contains("waiting\n") && a->waitForReadyRead(60'000)) {
        printed += a->readAllStandardOutput();
    }
    ASSERT_TRUE(printed.contains("waiting\n")) << printed.toStdString();
    const QStringList converted = {"写真1.txt", "写真2.txt", "写真3.txt"};
    ASSERT_EQ(onDisk(), converted);

    EXPECT_EQ(run(QStringLiteral("undo"), false), (std::vector<std::string>{"undo=0", "undo=0"}));
    EXPECT_EQ(onDisk(), converted);
    EXPECT_EQ(run(QStringLiteral("history|answer=いいえ|history-undo"), false,
                  {"undo=", "run=", "text="}),
              (std::vector<std::string>{
                  "undo=0", "run=変換済み（別のウィンドウ）",
                  "text=この変換は開いている別のウィンドウで行われました。名前を元に戻しますか？",
                  "undo=0"}));
    EXPECT_EQ(onDisk(), converted);

    a->closeWriteChannel();  // A goes on, and quits
    printedWhenEnded(*a, {});
    EXPECT_EQ(run(QStringLiteral("history|undo"), false, {"undo=", "run="}),
              (std::vector<std::string>{"undo=1", "run=変換済み", "undo=0"}));
    EXPECT_EQ(onDisk(), (QStringList{"a.txt", "b.txt", "c.txt"}));
}

}  // namespace
}  // namespace numora
