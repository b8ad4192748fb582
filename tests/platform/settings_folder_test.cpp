/*
 * Checks how the settings folder is chosen: collecting facts from the environment and the disk,
 * picking a folder from those facts, testing whether a folder is writable and creating missing
 * ones. The picking works on a plain struct, so its cases need no real folders. The other tests
 * use temporary folders, and the last one asks for the finished path of the user's file under a
 * substituted process identity.
 */
#include "platform/settings_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QTemporaryDir>

#include <fstream>

#include "environment_value.h"
#include "platform/settings_file.h"

namespace numora {
namespace {

// The program's folder wins when writable. Otherwise an absolute configHome gets numora/ appended,
// then an absolute home gets .config/numora/, and with neither the program's folder is used
// although it isn't writable. A relative path counts as not set: cfg with home /home/taro gives
// /home/taro/.config/numora/.
TEST(SettingsFolder, BesideTheProgramWhereItsFolderIsWritableElseTheConfigurationFolder) {
    struct {
        const char* what;
        SettingsFolderFacts facts;
        Text folder;
    } const cases[] = {
        {"writable program folder",
         {u"/home/taro/apps/numora", true, u"/c", u"/home/taro"},
         u"/home/taro/apps/"},
        {"XDG_CONFIG_HOME",
         {u"/usr/lib/numora/numora", false, u"/c", u"/home/taro"},
         u"/c/numora/"},
        {"XDG_CONFIG_HOME with a slash",
         {u"/usr/lib/numora/numora", false, u"/c/", u"/h"},
         u"/c/numora/"},
        {"home",
         {u"/usr/lib/numora/numora", false, u"", u"/home/taro"},
         u"/home/taro/.config/numora/"},
        {"relative XDG_CONFIG_HOME",
         {u"/usr/lib/numora/numora", false, u"cfg", u"/home/taro"},
         u"/home/taro/.config/numora/"},
        {"home /", {u"/usr/lib/numora/numora", false, u"", u"/"}, u"/.config/numora/"},
        {"neither known", {u"/usr/lib/numora/numora", false, u"", u""}, u"/usr/lib/numora/"},
        {"relative home", {u"/usr/lib/numora/numora", false, u"", u"taro"}, u"/usr/lib/numora/"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(settingsFolderFor(c.facts), c.folder) << c.what;
    }
}

TEST(SettingsFolder, FactsComeFromTheEnvironmentAndTheProgramFolder) {
    QTemporaryDir dir;
    const EnvironmentValue config("XDG_CONFIG_HOME");
    const EnvironmentValue home("HOME");
    config.set("/config/山田");
    home.set("/home/taro");

    // No file called numora exists here; the writable fact is about the folder part of the path.
    const SettingsFolderFacts facts = settingsFolderFacts(dir.filePath("numora").toStdU16String());
    EXPECT_EQ(facts.executablePath, dir.filePath("numora").toStdU16String());
    EXPECT_TRUE(facts.programFolderWritable);
    EXPECT_EQ(facts.configHome, u"/config/山田");
    EXPECT_EQ(facts.home, u"/home/taro");

    // Without a usable HOME the user database tells the home folder.
    config.unset();
    home.set("relative");
    const SettingsFolderFacts fallback = settingsFolderFacts(u"/usr/lib/numora/numora");
    EXPECT_FALSE(fallback.programFolderWritable);
    EXPECT_TRUE(fallback.configHome.empty());
    // The real home folder differs between machines, so only its leading slash is checked.
    EXPECT_EQ(fallback.home.substr(0, 1), u"/");
}

TEST(SettingsFolder, WritableMeansAFolderTheUserMayWriteIn) {
    QTemporaryDir dir;
    std::ofstream(dir.filePath("plain").toStdString()) << "x";
    EXPECT_TRUE(folderWritable(dir.path().toStdU16String()));
    EXPECT_TRUE(folderWritable(dir.path().toStdU16String() + u"/"));
    EXPECT_FALSE(folderWritable(dir.filePath("plain").toStdU16String()));
    EXPECT_FALSE(folderWritable(dir.filePath("missing").toStdU16String()));
    EXPECT_FALSE(folderWritable(u""));
    EXPECT_FALSE(folderWritable(u"/proc/self/"));  // not writable even for root
}

TEST(SettingsFolder, MakesMissingFoldersPrivateToTheUser) {
    QTemporaryDir dir;
    const Text folder = dir.filePath("config/numora/").toStdU16String();
    // Both config and config/numora are missing, so one call has to create two levels.
    ASSERT_TRUE(makeFolders(folder));
    for (const char* made : {"config", "config/numora"}) {
        struct stat status {};
        ASSERT_EQ(::stat(dir.filePath(made).toLocal8Bit().constData(), &status), 0) << made;
        EXPECT_TRUE(S_ISDIR(status.st_mode)) << made;
        // The mask drops the file type bits and leaves the permissions.
        EXPECT_EQ(status.st_mode & 0777, 0700u) << made;
    }
    EXPECT_TRUE(makeFolders(folder));  // already there
    std::ofstream(dir.filePath("plain").toStdString()) << "x";
    // A regular file blocks the path, which is reported as false.
    EXPECT_FALSE(makeFolders(dir.filePath("plain/numora/").toStdU16String()));
}

TEST(SettingsFolder, TheUsersFileLiesBesideAWritableProgram) {
    QTemporaryDir dir;
    setProcessIdentityForTests(ProcessIdentity{dir.filePath("numora").toStdU16String(), u"taro"});
    EXPECT_EQ(userSettingsPath(), dir.filePath("taro.ini").toStdU16String());
    // Clears the substituted identity so that it doesn't carry over into later tests of the same
    // process; a failed EXPECT above doesn't skip this.
    setProcessIdentityForTests(std::nullopt);
}

}  // namespace
}  // namespace numora
