#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace numora {
namespace {

struct Started {
    // Stays at -1 when the program crashes or runs longer than a minute, so the tests' check for 0
    // fails and prints the errors text.
    int exitCode = -1;
    std::vector<std::string> lines;
    std::string errors;
};

// Starts the program (with its probe) as a process of its own and reads what it reports.
Started start(const QStringList& arguments, const QString& workingFolder = {}) {
    QProcess program;
    if (!workingFolder.isEmpty()) {
        program.setWorkingDirectory(workingFolder);
    }
    program.start(QStringLiteral(NUMORA_PROBE), arguments);
    Started started;
    if (!program.waitForFinished(60'000) || program.exitStatus() != QProcess::NormalExit) {
        program.kill();
        program.waitForFinished();
        started.errors = "did not end normally: " + program.readAllStandardError().toStdString();
        return started;
    }
    started.exitCode = program.exitCode();
    started.errors = program.readAllStandardError().toStdString();
    for (const QByteArray& line : program.readAllStandardOutput().split('\n')) {
        if (!line.isEmpty()) {
            started.lines.push_back(line.toStdString());
        }
    }
    return started;
}

// The program has no options: every parameter is a path, a dash or not, so Qt's own
// options (-platform, -reverse, -stylesheet, ...) act on nothing and become entries.
TEST(ProgramStart, QtOptionsAreParametersLikeAnyOther) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString sheet = dir.filePath(QStringLiteral("red.qss"));
    QFile file(sheet);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("* { color: red; }\n");
    file.close();

    const Started started =
        start({QStringLiteral("-platform"), QStringLiteral("x"), QStringLiteral("-reverse"),
               QStringLiteral("-stylesheet"), sheet, QStringLiteral("-style"),
               QStringLiteral("windows"), QStringLiteral("-qwindowgeometry"), QStringLiteral("1x1"),
               QStringLiteral("photos/"), QStringLiteral("写真//"), QStringLiteral("/")});
    ASSERT_EQ(started.exitCode, 0) << started.errors;
    // The five fixed lines must be there before they are read by index and before the entries are
    // cut off after them.
    ASSERT_GE(started.lines.size(), 5u) << started.errors;
    EXPECT_EQ(started.lines[0], "platform=offscreen");
    EXPECT_EQ(started.lines[1], "direction=left-to-right");
    EXPECT_EQ(started.lines[2], "style sheet=");
    EXPECT_NE(started.lines[3], "style=windows");
    EXPECT_EQ(started.lines[4], "qt arguments=1");

    std::vector<std::string> entries(started.lines.begin() + 5, started.lines.end());
    std::sort(entries.begin(), entries.end());  // their order is the intake tests' business
    // Sorted by bytes: dash, slash, digits, letters, then the Japanese name. Trailing slashes are
    // gone, so "photos/" became "photos" and "写真//" became "写真", while the root "/" keeps its own.
    EXPECT_EQ(entries,
              (std::vector<std::string>{"entry=-platform", "entry=-qwindowgeometry",
                                        "entry=-reverse", "entry=-style", "entry=-stylesheet",
                                        "entry=/", "entry=" + sheet.toStdString(), "entry=1x1",
                                        "entry=photos", "entry=windows", "entry=x", "entry=写真"}));
}

TEST(ProgramStart, WithoutParametersTheListIsEmpty) {
    const Started started = start({});
    ASSERT_EQ(started.exitCode, 0) << started.errors;
    // Just the five fixed lines, with no entry after them.
    EXPECT_EQ(started.lines.size(), 5u);
}

// Removes a folder and everything in it by the bytes of their names (QTemporaryDir cannot
// remove a name that is not UTF-8).
struct RemovedAtEnd {
    std::string path;
    ~RemovedAtEnd() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

// Lines of the report that begin with `key`.
std::vector<std::string> linesOf(const Started& started, const std::string& key) {
    std::vector<std::string> found;
    for (const std::string& line : started.lines) {
        if (line.starts_with(key)) {
            found.push_back(line);
        }
    }
    return found;
}

// Addresses on the command line stand for their files; those that name no file of this
// machine make no row, and one box over the window names each of them.
TEST(ProgramStart, AddressesBecomeTheirFilesAndTheRefusedOnesAreNamed) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string folder = dir.path().toStdString();
    const RemovedAtEnd removed{folder};
    for (const char* name : {"a.jpg", "x\xFFy.jpg", "b c.jpg", "a:b.jpg"}) {
        std::ofstream file(folder + '/' + name);  // the bytes of the name, not UTF-8 or not
        ASSERT_TRUE(file) << name;
    }

    const Started started =
        start({dir.filePath(QStringLiteral("a.jpg")),
               QStringLiteral("file://") + dir.path() + QStringLiteral("/x%FFy.jpg"),
               QStringLiteral("smb://numora-test.invalid/share/d.jpg"),
               QStringLiteral("file://localhost") + dir.path() + QStringLiteral("/b%20c.jpg"),
               QStringLiteral("file://server/share/e.jpg"), QStringLiteral("a:b.jpg")},
              dir.path());
    ASSERT_EQ(started.exitCode, 0) << started.errors;

    std::vector<std::string> entries = linesOf(started, "entry=");
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, (std::vector<std::string>{
                           "entry=" + folder + "/a.jpg", "entry=" + folder + "/b c.jpg",
                           "entry=" + folder + "/x\xFFy.jpg", "entry=a:b.jpg"}));
    // Shown once the window is up, over it.
    EXPECT_EQ(linesOf(started, "box="), std::vector<std::string>{"box=エラー"});
    EXPECT_EQ(linesOf(started, "over="), std::vector<std::string>{"over=TForm1"});
    EXPECT_EQ(linesOf(started, "text="),
              (std::vector<std::string>{
                  "text=次のアドレスはこのコンピューターのファイルとして開けないため、"
                  "リストに入れませんでした：",
                  "text=smb://numora-test.invalid/share/d.jpg", "text=file://server/share/e.jpg"}));
}

}  // namespace
}  // namespace numora
