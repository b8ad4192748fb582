/*
 * Checks that file names made of arbitrary bytes survive the trip to UTF-16 text and back. Valid
 * UTF-8 decodes normally, while each byte outside it becomes the lone surrogate 0xDC00 plus the
 * byte, so 0xFF gives 0xDCFF. A table pins chosen names in both directions, and a random test
 * covers byte strings at large.
 */
#include "platform/file_name_codec.h"

#include <gtest/gtest.h>

#include <random>

namespace numora {
namespace {

TEST(FileNameCodec, DecodesUtf8AndEscapesOtherBytes) {
    struct {
        std::string bytes;
        Text text;
    } const cases[] = {
        {"a.txt", u"a.txt"},
        {"\xE5\x86\x99\xE7\x9C\x9F.jpg", u"写真.jpg"},
        {"\xF0\x9F\x93\xB7", u"\U0001F4F7"},                // outside the BMP: two units
        {"a\xFF.txt", u"a\xDCFF.txt"},                      // a byte that is never UTF-8
        {"\x82\xA0", u"\xDC82\xDCA0"},                      // Shift-JIS あ
        {"\xC0\xAF", u"\xDCC0\xDCAF"},                      // overlong slash
        {"\xED\xB2\x80", u"\xDCED\xDCB2\xDC80"},            // an encoded surrogate
        {"\xE5\x86", u"\xDCE5\xDC86"},                      // cut short
        {"\xF4\x90\x80\x80", u"\xDCF4\xDC90\xDC80\xDC80"},  // above U+10FFFF
    };
    for (const auto& c : cases) {
        EXPECT_EQ(decodeFileName(c.bytes), c.text);
        EXPECT_EQ(encodeFileName(c.text), c.bytes);
    }
}

TEST(FileNameCodec, AnyByteStringSurvivesARoundTrip) {
    std::mt19937 random(20261216);
    // Zero is left out because a POSIX file name cannot hold it; the fixed seed makes a failure
    // repeatable.
    std::uniform_int_distribution<int> byte(1, 255);
    std::uniform_int_distribution<int> length(0, 40);
    for (int round = 0; round < 2000; ++round) {
        std::string bytes(static_cast<std::size_t>(length(random)), '\0');
        for (char& b : bytes) {
            b = static_cast<char>(byte(random));
        }
        ASSERT_EQ(encodeFileName(decodeFileName(bytes)), bytes);
    }
}

}  // namespace
}  // namespace numora
