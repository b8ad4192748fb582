/*
 * Checks how a user's ini file is named, how integers are read from it and what a failed write
 * raises. The naming cases compare plain strings, while reading and writing go through real paths
 * in a temporary folder. A value that can't be read quietly gives the caller's default, whereas a
 * failed write throws.
 */
#include "platform/settings_file.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fstream>

#include "core/raised_error.h"

namespace numora {
namespace {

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
        EXPECT_EQ(settingsPathFor(c.folder, c.user), c.path);
    }
}

// Hex covers all 32 bits, so $FFFFFFFF reads as -1, but decimal 2147483648 is one past the maximum
// and gives the default 10.
TEST(SettingsFile, ReadsIntegersInTheStartNumberFormsOrGivesTheDefault) {
    QTemporaryDir dir;
    const std::string ini = dir.filePath("taro.ini").toStdString();
    struct {
        const char* line;  // the "Top" line of the file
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
        // The unnamed stream closes the file at the end of this statement, so the text is on disk
        // before SettingsFile reads it.
        std::ofstream(ini) << "[Form]\n" << c.line << "\n";
        EXPECT_EQ(SettingsFile(dir.filePath("taro.ini").toStdU16String())
                      .readInteger(u"Form", u"Top", 10),
                  c.value)
            << c.line;
    }
}

TEST(SettingsFile, AFailedWriteRaisesTheErrorWithThePath) {
    QTemporaryDir dir;
    // A regular file stands where the path needs a folder, so the write fails even for root.
    std::ofstream(dir.filePath("plain").toStdString()) << "x";
    const Text path = dir.filePath("plain/taro.ini").toStdU16String();
    try {
        SettingsFile(path).writeInteger(u"Form", u"Top", 10);
        FAIL() << "no error raised";
    } catch (const RaisedError& error) {
        EXPECT_EQ(error.message(), path + u" に書き込めません");
    }
}

}  // namespace
}  // namespace numora
