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
}

}  // namespace
}  // namespace numora
