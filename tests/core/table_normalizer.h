// Canonical composition from a short table, enough for the texts the engine's tests use: the
// combining voiced and semi-voiced sound marks after kana, the combining acute accent after
// e, and the ring above after A. Every other code unit stands alone and composes to itself.
// The program's own normalizer (ICU's, platform/) is tested on real files.
#pragma once

#include "core/services.h"

namespace numora::testing {

class TableNormalizer : public Normalizer {
public:
    bool isPlain(TextView text) const override {
        for (const char16_t c : text) {
            if (isMark(c) || (c >= 0xD800 && c <= 0xDFFF)) {
                return false;
            }
        }
        return true;
    }
    bool startsPiece(char32_t c) const override { return !isMark(c); }
    Text composed(TextView text) const override {
        Text out;
        for (const char16_t c : text) {
            if (!out.empty() && isMark(c)) {
                if (const char16_t both = compose(out.back(), c)) {
                    out.back() = both;
                    continue;
                }
            }
            out += c;
        }
        return out;
    }

private:
    static bool isMark(char32_t c) {
        return c == 0x3099 || c == 0x309A || c == 0x0301 || c == 0x030A;
    }
    static char16_t compose(char16_t base, char16_t mark) {
        struct Triple {
            char16_t base, mark, both;
        };
        static constexpr Triple kTable[] = {
            {u'か', 0x3099, u'が'}, {u'ハ', 0x309A, u'パ'}, {u'ハ', 0x3099, u'バ'},
            {u'ウ', 0x3099, u'ヴ'}, {u'e', 0x0301, u'é'},   {u'A', 0x030A, u'Å'},
        };
        for (const Triple& t : kTable) {
            if (t.base == base && t.mark == mark) {
                return t.both;
            }
        }
        return 0;
    }
};

}  // namespace numora::testing
