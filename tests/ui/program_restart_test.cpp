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

    // Starts the program with the files listed (or none), does `actions` in its window, and
    // quits; what it printed.
    std::vector<std::string> run(const QString& actions, bool listFiles) {
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home.path());
        environment.insert(QStringLiteral("XDG_STATE_HOME"), home.filePath(QStringLiteral("state")));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"),
                           home.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("NUMORA_PROBE_ACTIONS"), actions);
        program.setProcessEnvironment(environment);
        QStringList arguments;
        if (listFiles) {
            for (const QString& name : QDir(files).entryList(QDir::Files, QDir::Name)) {
                arguments << QDir(files).filePath(name);
            }
        }
        program.start(QStringLiteral(NUMORA_PROBE), arguments);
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
            if (line.startsWith("undo=")) {
                printed.push_back(line.toStdString());
            }
        }
        return printed;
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

}  // namespace
}  // namespace numora
