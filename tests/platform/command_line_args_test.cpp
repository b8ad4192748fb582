#include "platform/command_line_args.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/file_name_codec.h"
#include "scratch_folder.h"

namespace numora {

void PrintTo(const CommandLineParameters& parameters, std::ostream* out) {
    *out << "paths " << ::testing::PrintToString(parameters.paths) << ", refused "
         << ::testing::PrintToString(parameters.refusedAddresses);
}

namespace {

TEST(CommandLineParameters, EachArgumentAfterTheProgramIsOnePath) {
    const char* argv[] = {"/usr/bin/numora",  "/p/a b.txt",  "",     "-style",
                          "\xE5\x86\x99.jpg", "bad\xFF.txt", "\"q\""};
    EXPECT_EQ(commandLineParameters(int(std::size(argv)), argv).paths,
              (std::vector<Text>{u"/p/a b.txt", u"-style", u"写.jpg", u"bad\xDCFF.txt", u"\"q\""}));
    EXPECT_EQ(commandLineParameters(1, argv), CommandLineParameters{});
    EXPECT_EQ(commandLineParameters(0, nullptr), CommandLineParameters{});
}

// A trailing slash is no part of a name: "photos/" as a shell completes it is the folder
// photos. The root stays the root.
TEST(CommandLineParameters, TrailingSlashesAreDropped) {
    const char* argv[] = {"numora", "photos/", "photos//", "/tmp/写真/", "/",  "//",
                          "///",    "a/./",    "\xFF/",    "-platform",  "x/y"};
    EXPECT_EQ(commandLineParameters(int(std::size(argv)), argv).paths,
              (std::vector<Text>{u"photos", u"photos", u"/tmp/写真", u"/", u"/", u"/", u"a/.",
                                 u"\xDCFF", u"-platform", u"x/y"}));
}

// Runs a test in a fresh, empty working folder, so that no item there is named like an
// argument, and goes back to the folder it was started in.
class InScratchWorkingFolder : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(::getcwd(before_, sizeof before_), nullptr);
        ASSERT_EQ(::chdir(folder.path().c_str()), 0);
    }
    void TearDown() override { EXPECT_EQ(::chdir(before_), 0); }

    ScratchFolder folder;

private:
    char before_[4096] = {};
};

using AddressArguments = InScratchWorkingFolder;

// An address stands for the file it names; one that names no file of this machine makes no
// entry and is named, as it was given, among the refused addresses. A name that merely holds
// a colon is a path.
TEST_F(AddressArguments, FileAddressesArePathsAndOthersWithoutAMountAreRefused) {
    struct {
        const char* argument;
        std::optional<Text> path;  // nullopt: refused
    } const cases[] = {
        {"file:///tmp/a%20b%23c.jpg", u"/tmp/a b#c.jpg"},
        {"file:///tmp/%E5%86%99%E7%9C%9F.jpg", u"/tmp/写真.jpg"},
        {"file:///tmp/x%FFy.jpg", u"/tmp/x\xDCFFy.jpg"},   // not UTF-8: the byte is kept
        {"file:///tmp/x\xFFy.jpg", u"/tmp/x\xDCFFy.jpg"},  // the same byte, not encoded
        {"file:///tmp/\xE5\x86\x99 1.jpg", u"/tmp/写 1.jpg"},
        {"file:///tmp/100%.jpg", u"/tmp/100%.jpg"},  // no escape: the percent sign itself
        {"file://localhost/tmp/a.jpg", u"/tmp/a.jpg"},
        {"FILE://LocalHost/tmp/photos/", u"/tmp/photos"},
        {"file:///", u"/"},
        {"file://server/share/a.jpg", std::nullopt},  // another machine's /share/a.jpg
        {"file:///tmp/a%00b.jpg", std::nullopt},      // the zero would cut it short
        {"file:///tmp/a.jpg#1", std::nullopt},
        {"file://", std::nullopt},
        {"smb://numora-test.invalid/share/a.jpg", std::nullopt},
        {"sftp://user@numora-test.invalid/home/user/a.jpg", std::nullopt},
        {"no-such-scheme+1.x://numora-test.invalid/a.jpg", std::nullopt},
        {"a:b.jpg", u"a:b.jpg"},
        {"photo:1", u"photo:1"},
        {"smb:/numora-test.invalid/a.jpg", u"smb:/numora-test.invalid/a.jpg"},
        {"1smb://numora-test.invalid/a.jpg", u"1smb://numora-test.invalid/a.jpg"},
        {"s_b://numora-test.invalid/a.jpg", u"s_b://numora-test.invalid/a.jpg"},
        {"./smb://numora-test.invalid/a.jpg", u"./smb://numora-test.invalid/a.jpg"},
        {"/tmp/file:///a.jpg", u"/tmp/file:///a.jpg"},
    };
    for (const auto& c : cases) {
        const char* argv[] = {"numora", c.argument};
        const CommandLineParameters parameters = commandLineParameters(2, argv);
        if (c.path) {
            EXPECT_EQ(parameters, (CommandLineParameters{{*c.path}, {}})) << c.argument;
        } else {
            EXPECT_EQ(parameters, (CommandLineParameters{{}, {decodeFileName(c.argument)}}))
                << c.argument;
        }
    }
}

TEST_F(AddressArguments, EntriesAndRefusedAddressesKeepTheOrderOfTheArguments) {
    const char* argv[] = {"numora",
                          "smb://numora-test.invalid/share/b.jpg",
                          "file:///tmp/b.jpg",
                          "c.jpg",
                          "file://server/x\xFF.jpg",
                          "file:///tmp/a.jpg",
                          "smb://numora-test.invalid/share/a.jpg"};
    EXPECT_EQ(commandLineParameters(int(std::size(argv)), argv),
              (CommandLineParameters{
                  {u"/tmp/b.jpg", u"c.jpg", u"/tmp/a.jpg"},
                  {u"smb://numora-test.invalid/share/b.jpg", u"file://server/x\xDCFF.jpg",
                   u"smb://numora-test.invalid/share/a.jpg"}}));
}

// An argument that names an item of the working folder is that item, as before addresses
// were read, also when it is written as an address: a folder "smb:" or "file:" holds it.
TEST_F(AddressArguments, AnExistingItemOfThatNameIsTakenAsAPath) {
    createItems(folder.path(), {"smb:/", "smb:/host/", "smb:/host/a.jpg", "file:/", "file:/b.jpg",
                                "file:/gone.jpg->nowhere"});
    const char* argv[] = {"numora",           "smb://host/a.jpg", "file:///b.jpg",
                          "file:///gone.jpg", "smb://host/c.jpg", "file:///tmp/c.jpg"};
    EXPECT_EQ(commandLineParameters(int(std::size(argv)), argv),
              (CommandLineParameters{
                  {u"smb://host/a.jpg", u"file:///b.jpg", u"file:///gone.jpg", u"/tmp/c.jpg"},
                  {u"smb://host/c.jpg"}}));
}

}  // namespace
}  // namespace numora
