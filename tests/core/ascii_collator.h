// A collation for engine tests: code-unit order after lower-casing A to Z, so case alone never
// orders two texts. The program's own collation is tested with Qt in tests/platform.
#pragma once

#include "core/name_rules.h"
#include "core/services.h"

namespace numora {

class AsciiCollator final : public Collator {
public:
    int compare(TextView a, TextView b) const override {
        return asciiLower(a).compare(asciiLower(b));
    }
};

}  // namespace numora
