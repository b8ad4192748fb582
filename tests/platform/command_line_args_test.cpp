#include "platform/command_line_args.h"

#include <gtest/gtest.h>

namespace numora {
namespace {

TEST(CommandLineParameters, EachArgumentAfterTheProgramIsOnePath) {
    const char* argv[] = {"/usr/bin/numora",  "/p/a b.txt",  "",     "-style",
                          "\xE5\x86\x99.jpg", "bad\xFF.txt", "\"q\""};
    EXPECT_EQ(commandLineParameters(int(std::size(argv)), argv),
              (std::vector<Text>{u"/p/a b.txt", u"-style", u"写.jpg", u"bad\xDCFF.txt", u"\"q\""}));
    EXPECT_EQ(commandLineParameters(1, argv), std::vector<Text>{});
    EXPECT_EQ(commandLineParameters(0, nullptr), std::vector<Text>{});
}

// A trailing slash is no part of a name: "photos/" as a shell completes it is the folder
// photos. The root stays the root.
TEST(CommandLineParameters, TrailingSlashesAreDropped) {
    const char* argv[] = {"numora", "photos/", "photos//", "/tmp/写真/", "/",  "//",
                          "///",    "a/./",    "\xFF/",    "-platform",  "x/y"};
    EXPECT_EQ(commandLineParameters(int(std::size(argv)), argv),
              (std::vector<Text>{u"photos", u"photos", u"/tmp/写真", u"/", u"/", u"/", u"a/.",
                                 u"\xDCFF", u"-platform", u"x/y"}));
}

}  // namespace
}  // namespace numora
