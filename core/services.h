// What the engine needs from the platform, handed in by the caller. The program gives it
// implementations made with Qt and POSIX (platform/); tests may use plain tables.
#pragma once

#include <cstddef>
#include <vector>

#include "core/text.h"

namespace numora {

// Unicode case mapping one code unit at a time, so the length of a text never changes.
class CaseMapper {
public:
    virtual ~CaseMapper() = default;
    virtual char16_t toLower(char16_t c) const = 0;
    virtual char16_t toUpper(char16_t c) const = 0;
};

// The user's locale collation. Negative, zero or positive like strcmp.
class Collator {
public:
    virtual ~Collator() = default;
    virtual int compare(TextView a, TextView b) const = 0;
    // The positions 0..n-1 of `texts` in ascending order; texts that compare equal keep the
    // order they have. This sorts with compare(); an implementation may do it faster (with
    // sort keys made once per text) as long as the order is the same.
    virtual std::vector<std::size_t> stableOrder(const std::vector<TextView>& texts) const;
};

}  // namespace numora
