// Serial-number mode: the pieces of MakeContNumNames (declared in core/naming.h).
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/naming.h"
#include "core/text.h"

namespace numora {

// Digits of the number of paths plus the extra digits: 9 paths give 1, 10 to 99 give 2;
// "+2" adds 2; no DigitNum item (-1) takes one away.
int numberWidth(std::size_t pathCount, int extraDigits);

// The counter in decimal, with "0" in front up to `width`; never cut when it is longer.
// The counter is 64-bit, so numbers past 2147483647 go on as 2147483648, 2147483649, ...
Text numberText(std::int64_t counter, int width);

// By NoPos: 1 (middle) header + number + footer; 2 (end) header + number; anything else
// (head, or none chosen) number + footer.
Text serialCandidate(TextView number, const SerialOptions& serial);

}  // namespace numora
