/*
 * Checks how a settings path is built, how integers are read, what a failed write raises and that
 * rewriting a value keeps the file's bytes. The tests that touch the disk work in a QTemporaryDir,
 * removed with its object, and lay down their files with std::ofstream, so that SettingsFile meets
 * content it did not write itself.
 */
#include "platform/settings_file.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QTemporaryDir>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "core/raised_error.h"

namespace numora {
namespace {

// A missing user and an empty one are separate inputs that both give default.ini. The folder
// brings its own final slash, so "/" and "taro" give "/taro.ini".
TEST(SettingsFile, IsNamedAfterTheUserInItsFolder) {
    struct {
        Text folder;
        std::optional<Text> user;
        Text path;
    } const cases[] = {
        {u"/opt/numora/", u"taro", u"/opt/numora/taro.ini"},
        {u"/opt/numora/", u"山田", u"/opt/numora/山田.ini"},
        {u"/opt/numora/", std::nullopt, u"/opt/numora/default.ini"},
        {u"/opt/numora/", u"", u"/opt/numora/default.ini"},
        {u"/", u"taro", u"/taro.ini"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(settingsPathIn(c.folder, c.user), c.path);
    }
}

// Hexadecimal may fill all 32 bits and wraps to negative, so $FFFFFFFF is -1, but decimal must fit
// the signed range: 2147483648 gives the default. Trailing text rejects the whole value: 5px gives
// 10, not 5.
TEST(SettingsFile, ReadsIntegersInTheStartNumberFormsOrGivesTheDefault) {
    QTemporaryDir dir;
    const std::string ini = dir.filePath("taro.ini").toStdString();
    struct {
        const char* line;  // the "Top" line of the file
        // No row expects 10 from a valid number, so a 10 always means the default was taken.
        std::int32_t value;
    } const cases[] = {
        {"Top=32", 32},
        {"Top= 32", 32},
        {"Top=0x20", 32},
        {"Top=$20", 32},
        {"Top=X20", 32},
        {"Top=\"32\"", 32},
        {"Top=-40", -40},
        {"Top=+7", 7},
        {"Top=-2147483648", -2147483647 - 1},
        {"Top=$FFFFFFFF", -1},
        {"Top=0x80000000", -2147483647 - 1},
        {"Top=abc", 10},
        {"Top=5px", 10},
        {"Top=2147483648", 10},
        {"Top=$100000000", 10},
        {"Top=", 10},
        {"Top=1.5", 10},
        {"Left=32", 10},
    };
    for (const auto& c : cases) {
        // The temporary stream truncates the old row's file and closes at the semicolon, so the
        // text is on disk before the read.
        std::ofstream(ini) << "[Form]\n" << c.line << "\n";
        EXPECT_EQ(SettingsFile(dir.filePath("taro.ini").toStdU16String())
                      .readInteger(u"Form", u"Top", 10),
                  c.value)
            << c.line;
    }
}

TEST(SettingsFile, AFailedWriteRaisesTheErrorWithThePath) {
    QTemporaryDir dir;
    // A regular file stands where the path needs a folder, so the write fails even for root, which
    // permissions would not stop.
    std::ofstream(dir.filePath("plain").toStdString()) << "x";
    const Text path = dir.filePath("plain/taro.ini").toStdU16String();
    try {
        SettingsFile(path).writeInteger(u"Form", u"Top", 10);
        FAIL() << "no error raised";
    } catch (const RaisedError& error) {
        EXPECT_EQ(error.message(), path + u" に書き込めません");
    }
}

// An input found by fuzzing the writer: byte 0 picks the key (0, Top), bytes 1 to 4 hold the
// value (32, little-endian), the rest is the file. The file's [Form] already says Top=32, and
// its last line is a tab without a line end, which a write once dropped (127 bytes became 126).
TEST(SettingsFile, AWriteKeepsEveryLineOfAFileFoundByFuzzing) {
    const std::string input = QByteArray::fromBase64(
                                  "ACAAAABbRm9ybQ1pbnQKY28Nb268XQpUb3K8XQpUbwoNDVRvcD0zMgoAb3JUb3A9"
                                  "DWQKMO4NDQ0NDQ0NDQ0NDQ31"
                                  "DQ0KDQ0KDQ0NDQ1lbnoADQ0NDQ0NMDUKDQ1vbrxdClRvcrxdClRvCg0NVG9wPTA1"
                                  "Cg0Nb25FovWrb3K8XQpUbwoJ")
                                  .toStdString();
    // 1 key byte, 4 value bytes and 127 file bytes; a damaged literal stops here.
    ASSERT_EQ(input.size(), 132u);
    ASSERT_EQ(input[0], 0);
    std::int32_t value = 0;
    std::memcpy(&value, input.data() + 1, sizeof value);
    ASSERT_EQ(value, 32);
    const std::string before = input.substr(5);
    ASSERT_EQ(before.size(), 127u);
    ASSERT_TRUE(before.ends_with("\n\t"));

    QTemporaryDir dir;
    const std::string ini = dir.filePath("taro.ini").toStdString();
    // Binary mode keeps the mixed line ends untouched.
    std::ofstream(ini, std::ios::binary) << before;
    const SettingsFile file(dir.filePath("taro.ini").toStdU16String());
    // Top already holds 32, so the file must come back byte for byte.
    file.writeInteger(u"Form", u"Top", value);

    std::ifstream in(ini, std::ios::binary);
    const std::string after{std::istreambuf_iterator<char>(in), {}};
    EXPECT_EQ(after, before);
    EXPECT_EQ(file.readInteger(u"Form", u"Top", 10), 32);
}

}  // namespace
}  // namespace numora
