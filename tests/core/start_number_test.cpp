/*
 * Checks which texts parseIntegerText accepts and what value it gives, for start numbers and for
 * stored integers. Three tests run tables through expectCases, which reads each text under both
 * ranges. The last one writes 32-bit values out as text, in decimal and hexadecimal, and reads
 * them back.
 */
#include "core/start_number.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <random>
#include <string>

namespace numora {
namespace {

// One text with its expected result under each range; an empty optional means the text is refused.
struct IntegerCase {
    const char16_t* text;
    std::optional<std::int32_t> startNumber;
    std::optional<std::int32_t> storedInteger;
};

constexpr std::nullopt_t kRefused = std::nullopt;

void expectCases(const IntegerCase* begin, const IntegerCase* end) {
    for (const IntegerCase* c = begin; c != end; ++c) {
        const TextView text(c->text);
        // The index counts from zero within the table of the calling test.
        SCOPED_TRACE(::testing::Message() << "case #" << (c - begin));
        EXPECT_EQ(parseIntegerText(text, IntegerRange::StartNumber), c->startNumber);
        EXPECT_EQ(parseIntegerText(text, IntegerRange::StoredInteger), c->storedInteger);
    }
}

// Leading spaces and any number of leading zeros are skipped, and $, x, X, 0x or 0X starts a
// hexadecimal number. A bare 0x still counts as 0, although x or $ alone is refused.
TEST(IntegerText, AcceptedForms) {
    const IntegerCase cases[] = {
        {u"7", 7, 7},
        {u" 7", 7, 7},
        {u"    7", 7, 7},
        {u"+7", 7, 7},
        {u"007", 7, 7},
        {u"0", 0, 0},
        {u"-0", 0, 0},
        {u"+0", 0, 0},
        {u"000000000012", 12, 12},
        {u"$A", 10, 10},
        {u"xA", 10, 10},
        {u"Xa", 10, 10},
        {u"0xA", 10, 10},
        {u"0Xff", 255, 255},
        {u"0x", 0, 0},
        {u"0X", 0, 0},
        {u"$0", 0, 0},
        {u"$000000000FF", 255, 255},
        {u"2147483647", 2147483647, 2147483647},
        {u"$7FFFFFFF", 2147483647, 2147483647},
        {u"0x00000007fffffff", 2147483647, 2147483647},
    };
    expectCases(std::begin(cases), std::end(cases));
}

// A sign goes only with decimal digits, so -$A fails, and nothing may follow the number, not even
// a space.
TEST(IntegerText, RefusedForms) {
    const IntegerCase cases[] = {
        {u"", kRefused, kRefused},
        {u"   ", kRefused, kRefused},
        {u"7 ", kRefused, kRefused},
        {u"\t7", kRefused, kRefused},
        {u"\u30007", kRefused, kRefused},  // ideographic space is not skipped
        {u"1.5", kRefused, kRefused},
        {u"７", kRefused, kRefused},  // full-width digit
        {u"x", kRefused, kRefused},
        {u"X", kRefused, kRefused},
        {u"$", kRefused, kRefused},
        {u"-", kRefused, kRefused},
        {u"+", kRefused, kRefused},
        {u"abc", kRefused, kRefused},
        {u"-$A", kRefused, kRefused},
        {u"+0x5", kRefused, kRefused},
        {u"00x5", kRefused, kRefused},
        {u"0xG", kRefused, kRefused},
        {u"$ A", kRefused, kRefused},
        {u"--1", kRefused, kRefused},
        {u"1e3", kRefused, kRefused},
        {u"0x1 ", kRefused, kRefused},
        {u"000000000FF", kRefused, kRefused},  // hexadecimal digits need a prefix
    };
    expectCases(std::begin(cases), std::end(cases));
}

// The two ranges differ only in where the values stop.
TEST(IntegerText, RangeLimits) {
    // A start number runs from 0 to 2147483647, a stored integer over all 32-bit values.
    // Hexadecimal is read as a 32-bit pattern: $FFFFFFFF is -1, which a start number refuses, and
    // $100000000 needs a 33rd bit. Very long numbers must be refused, not wrapped into range. The
    // lowest value is written as a subtraction because 2147483648 does not fit an int.
    const IntegerCase cases[] = {
        {u"-1", kRefused, -1},
        {u"-2147483648", kRefused, -2147483647 - 1},
        {u"-2147483649", kRefused, kRefused},
        {u"2147483648", kRefused, kRefused},
        {u"21474836480", kRefused, kRefused},
        {u"99999999999999999999999999", kRefused, kRefused},
        {u"-00000000000000000000000001", kRefused, -1},
        {u"$80000000", kRefused, -2147483647 - 1},
        {u"$FFFFFFFF", kRefused, -1},
        {u"0xfffffffe", kRefused, -2},
        {u"$100000000", kRefused, kRefused},
        {u"x123456789", kRefused, kRefused},
    };
    expectCases(std::begin(cases), std::end(cases));
}

// Any 32-bit value written in decimal or as an 8-digit hexadecimal pattern, behind leading
// spaces and zeros, reads back as itself.
TEST(IntegerText, EveryStoredValueReadsBack) {
    std::mt19937 random(7);
    std::uniform_int_distribution<std::int32_t> values(INT32_MIN, INT32_MAX);
    std::uniform_int_distribution<int> padding(0, 12);
    for (int round = 0; round < 2000; ++round) {
        // The first two rounds pin the limits, which random values would hardly ever hit.
        const std::int32_t value = round == 0 ? INT32_MIN : round == 1 ? INT32_MAX : values(random);
        char decimal[64];
        // The sign is printed apart so that the zeros come after it. Widening to long long before
        // negating matters for INT32_MIN, whose positive value overflows 32 bits. The longest text
        // is 12 + 1 + 12 + 10 = 35 characters, well within the buffer.
        std::snprintf(decimal, sizeof decimal, "%s%s%s%lld",
                      std::string(padding(random), ' ').c_str(), value < 0 ? "-" : "",
                      std::string(padding(random), '0').c_str(),
                      value < 0 ? -static_cast<long long>(value) : static_cast<long long>(value));
        char hex[64];
        // The cast prints a negative value as its bit pattern, so -2 becomes FFFFFFFE.
        std::snprintf(hex, sizeof hex, "%s$%s%08X", std::string(padding(random), ' ').c_str(),
                      std::string(padding(random), '0').c_str(), static_cast<std::uint32_t>(value));
        for (const char* text : {decimal, hex}) {
            const std::string narrow(text);
            // The texts hold only ASCII, so widening each char gives the right code unit.
            const Text wide(narrow.begin(), narrow.end());
            EXPECT_EQ(parseIntegerText(wide, IntegerRange::StoredInteger), value) << narrow;
            EXPECT_EQ(parseIntegerText(wide, IntegerRange::StartNumber),
                      value >= 0 ? std::optional<std::int32_t>(value) : std::nullopt)
                << narrow;
        }
    }
}

}  // namespace
}  // namespace numora
