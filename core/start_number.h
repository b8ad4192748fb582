// How a text is read as an integer: the start number of serial naming, the check when the
// user leaves the start-number edit, and the integers stored in the settings file.
//
// Accepted forms, after any number of leading spaces (U+0020 only) and with nothing after:
//
//   text        value    form
//   7           7        decimal digits
//   +7, -7      7, -7    a sign and decimal digits
//   $A, xA, Xa  10       "$", "x" or "X" and hexadecimal digits
//   0xA, 0XA    10       "0x" or "0X" and zero or more hexadecimal digits
//   0x          0
//
// Refused: an empty or all-space text, anything after the number (a trailing space too),
// other white space, a sign before a hexadecimal form, a lone sign, "$", "x" or "X", and a
// value outside the range. Leading zeros never count against the range, so "-0" is 0 and
// "000000000012" is 12.
#pragma once

#include <cstdint>
#include <optional>

#include "core/text.h"

namespace numora {

enum class IntegerRange {
    // 0 to 2147483647. A hexadecimal text is a 32-bit pattern: $80000000 and above are
    // negative and so refused.
    StartNumber,
    // The full signed 32-bit range in decimal; hexadecimal up to 8 significant digits, taken
    // as a 32-bit two's-complement pattern ($FFFFFFFF is -1).
    StoredInteger,
};

std::optional<std::int32_t> parseIntegerText(TextView text, IntegerRange range);

}  // namespace numora
