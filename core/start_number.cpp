/*
 * Reads a text as a 32-bit integer in two stages: digits become a magnitude or a bit pattern, then
 * the range decides whether that value is accepted. The first characters after the leading spaces
 * choose the form, and each branch returns its own result, so a text that fails as one form is not
 * tried as another. An empty optional means refusal throughout.
 */
#include "core/start_number.h"

#include <cstddef>

namespace numora {
namespace {

bool isDecimalDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

int hexDigitValue(char16_t c) {
    if (c >= u'0' && c <= u'9') {
        return c - u'0';
    }
    if (c >= u'a' && c <= u'f') {
        return c - u'a' + 10;
    }
    if (c >= u'A' && c <= u'F') {
        return c - u'A' + 10;
    }
    return -1;
}

// Magnitude of a run of decimal digits, saturated just above the largest magnitude any
// range accepts so that any number of digits (leading zeros included) is read safely.
std::optional<std::int64_t> decimalMagnitude(TextView digits) {
    // 4294967296 lies outside both ranges with either sign, so a capped magnitude is refused later
    // by fromDecimal. Capping at each digit also keeps the next value * 10 + 9 well inside 64
    // bits.
    constexpr std::int64_t kCap = std::int64_t{1} << 32;
    // This is what refuses a lone sign, whose digits are empty.
    if (digits.empty()) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    for (const char16_t c : digits) {
        if (!isDecimalDigit(c)) {
            return std::nullopt;
        }
        value = value * 10 + (c - u'0');
        // The loop goes on after capping, so that a wrong character further on is still found.
        if (value > kCap) {
            value = kCap;
        }
    }
    return value;
}

// A hexadecimal run as a 32-bit pattern; more than 8 significant digits is refused.
std::optional<std::uint32_t> hexPattern(TextView digits) {
    std::uint32_t value = 0;
    int significant = 0;
    for (const char16_t c : digits) {
        const int d = hexDigitValue(c);
        if (d < 0) {
            return std::nullopt;
        }
        // Counting starts at the first digit that is not 0: $000000001F has two significant digits
        // and reads as 31. Eight digits fill the 32 bits; a ninth would shift the top one out.
        if (significant > 0 || d != 0) {
            if (++significant > 8) {
                return std::nullopt;
            }
        }
        value = (value << 4) | static_cast<std::uint32_t>(d);
    }
    return value;
}

std::optional<std::int32_t> fromPattern(std::uint32_t pattern, IntegerRange range) {
    const auto value = static_cast<std::int32_t>(pattern);  // two's complement (C++20)
    if (range == IntegerRange::StartNumber && value < 0) {
        return std::nullopt;
    }
    return value;
}

std::optional<std::int32_t> fromDecimal(std::int64_t magnitude, bool negative, IntegerRange range) {
    // Negated in 64 bits, since the magnitude 2147483648 of the lowest stored integer does not fit
    // in a positive 32-bit value.
    const std::int64_t value = negative ? -magnitude : magnitude;
    const std::int64_t low = range == IntegerRange::StartNumber ? 0 : INT32_MIN;
    if (value < low || value > INT32_MAX) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(value);
}

}  // namespace

std::optional<std::int32_t> parseIntegerText(TextView text, IntegerRange range) {
    std::size_t at = 0;
    while (at < text.size() && text[at] == u' ') {
        ++at;
    }
    const TextView rest = text.substr(at);
    if (rest.empty()) {
        return std::nullopt;
    }
    const char16_t lead = rest[0];
    if (lead == u'+' || lead == u'-') {
        const auto magnitude = decimalMagnitude(rest.substr(1));
        if (!magnitude) {
            return std::nullopt;
        }
        return fromDecimal(*magnitude, lead == u'-', range);
    }
    if (lead == u'$' || lead == u'x' || lead == u'X') {
        // Needed here because hexPattern gives 0 for an empty run, which is right after "0x" but
        // not after "$" or "x".
        if (rest.size() == 1) {
            return std::nullopt;
        }
        const auto pattern = hexPattern(rest.substr(1));
        return pattern ? fromPattern(*pattern, range) : std::nullopt;
    }
    // Tested before the decimal form, which would refuse the x. The size test lets a plain "0" go
    // on to the decimal reading.
    if (lead == u'0' && rest.size() >= 2 && (rest[1] == u'x' || rest[1] == u'X')) {
        const auto pattern = hexPattern(rest.substr(2));  // "0x" alone reads as 0
        return pattern ? fromPattern(*pattern, range) : std::nullopt;
    }
    const auto magnitude = decimalMagnitude(rest);
    if (!magnitude) {
        return std::nullopt;
    }
    return fromDecimal(*magnitude, false, range);
}

}  // namespace numora
