/*
 * Checks how splitCommandLine cuts a UTF-16 command line into tokens, with a table that pairs each
 * line with the tokens expected of it.
 */
#include "core/command_line.h"

#include <gtest/gtest.h>

namespace numora {
namespace {

// A quote only switches quoting on or off and is dropped, so of three quotes in a row the third
// leaves it on and the space before x belongs to the token. A backslash does not escape a quote,
// and a token left empty is dropped.
TEST(SplitCommandLine, Tokens) {
    struct {
        const char16_t* line;
        std::vector<Text> tokens;
    } const cases[] = {
        {u"prog a b", {u"prog", u"a", u"b"}},
        {u"\"C:\\Program Files\\numora.exe\" \"D:\\My Photos\\a.jpg\"",
         {u"C:\\Program Files\\numora.exe", u"D:\\My Photos\\a.jpg"}},
        {u"prog ab\"c d\"ef \"x\"y", {u"prog", u"abc def", u"xy"}},
        {u"prog a \"\" b", {u"prog", u"a", u"b"}},
        {u"prog a \"\"\"\" \"\"b", {u"prog", u"a", u"b"}},
        {u"prog a \"", {u"prog", u"a"}},
        {u"prog a\"", {u"prog", u"a"}},
        {u"prog \"\"\" x\"", {u"prog", u" x"}},
        {u"prog\ta\x01"
         u"b\x1F"
         u"c\nd  \r\n",
         {u"prog", u"a", u"b", u"c", u"d"}},
        {u"prog !a ~b", {u"prog", u"!a", u"~b"}},
        {u"prog a\\\"b c\" d", {u"prog", u"a\\b c", u"d"}},
        {u"prog -x /y *.txt", {u"prog", u"-x", u"/y", u"*.txt"}},
        {u"prog 写真 \"新しい フォルダー\"", {u"prog", u"写真", u"新しい フォルダー"}},
        {u"  \"\"  prog", {u"prog"}},
        {u"prog", {u"prog"}},
        {u"", {}},
        {u" \t ", {}},
        {u"\"", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(splitCommandLine(c.line), c.tokens)
            << std::string(c.line, c.line + Text(c.line).size());
    }
}

}  // namespace
}  // namespace numora
