// A case mapping from a short table, enough for the letters the tests use: A to Z and a few
// letters beyond them (Ä, Ω, Я, full-width Ａ to Ｃ). Everything else maps to itself.
#pragma once

#include "core/services.h"

namespace numora::testing {

class TableCaseMapper : public CaseMapper {
public:
    char16_t toLower(char16_t c) const override {
        if (c >= u'A' && c <= u'Z') {
            return char16_t(c + 0x20);
        }
        for (const auto& [upper, lower] : kPairs) {
            if (c == upper) {
                return lower;
            }
        }
        return c;
    }
    char16_t toUpper(char16_t c) const override {
        if (c >= u'a' && c <= u'z') {
            return char16_t(c - 0x20);
        }
        for (const auto& [upper, lower] : kPairs) {
            if (c == lower) {
                return upper;
            }
        }
        return c;
    }

private:
    struct Pair {
        char16_t upper;
        char16_t lower;
    };
    static constexpr Pair kPairs[] = {
        {u'Ä', u'ä'}, {u'Ω', u'ω'}, {u'Я', u'я'}, {u'Ａ', u'ａ'}, {u'Ｂ', u'ｂ'}, {u'Ｃ', u'ｃ'},
    };
};

}  // namespace numora::testing
