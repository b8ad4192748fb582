/*
 * Runs the probe program as a separate process, because the handling of command-line parameters
 * can only be seen from a real start. start() launches it, waits and returns its exit code, output
 * lines and error text; the tests then compare the lines. The first five lines describe the
 * application and the rest are list entries.
 */
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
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
Started start(const QStringList& arguments) {
    QProcess program;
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
        // Output ending in a newline leaves an empty piece after the split, which would otherwise
        // count as a line.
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

}  // namespace
}  // namespace numora
