#include "platform/icu_normalizer.h"

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <array>
#include <cstdint>
#include <stdexcept>

namespace numora {

namespace {

const icu::Normalizer2& nfc() {
    static const icu::Normalizer2& instance = []() -> const icu::Normalizer2& {
        UErrorCode status = U_ZERO_ERROR;
        const icu::Normalizer2* made = icu::Normalizer2::getNFCInstance(status);
        if (U_FAILURE(status) || made == nullptr) {
            throw std::runtime_error("ICU has no NFC normalizer");
        }
        return *made;
    }();
    return instance;
}

}  // namespace

// The code units that are plain on their own: not a surrogate, a boundary before, and their
// own composed form. A text of such units is composed and has a boundary before each of them.
// Made once (about 65,000 questions to ICU, a few milliseconds).
struct IcuNormalizer::PlainUnits {
    std::array<std::uint64_t, 0x10000 / 64> bits{};
    char16_t firstNotPlain = 0;  // every unit below it is plain

    bool test(char16_t c) const { return (bits[c >> 6] >> (c & 63)) & 1; }
};

const IcuNormalizer::PlainUnits& IcuNormalizer::plainUnits() {
    static const PlainUnits table = [] {
        const icu::Normalizer2& composition = nfc();
        PlainUnits plain;
        bool allPlainSoFar = true;
        for (char32_t c = 0; c < 0x10000; ++c) {
            bool isPlain = false;
            if (c < 0xD800 || c > 0xDFFF) {
                UErrorCode status = U_ZERO_ERROR;
                const icu::UnicodeString one(static_cast<UChar32>(c));
                isPlain = composition.hasBoundaryBefore(static_cast<UChar32>(c)) &&
                          composition.isNormalized(one, status) && U_SUCCESS(status);
            }
            if (isPlain) {
                plain.bits[c >> 6] |= std::uint64_t{1} << (c & 63);
            } else if (allPlainSoFar) {
                allPlainSoFar = false;
                plain.firstNotPlain = static_cast<char16_t>(c);
            }
        }
        return plain;
    }();
    return table;
}

// Asked of every name: a comparison per unit where names are ASCII, a look at the table for
// the rest.
bool IcuNormalizer::isPlain(TextView text) const {
    const PlainUnits& plain = plainUnits();
    for (const char16_t c : text) {
        if (c >= plain.firstNotPlain && !plain.test(c)) {
            return false;
        }
    }
    return true;
}

bool IcuNormalizer::startsPiece(char32_t c) const {
    return nfc().hasBoundaryBefore(static_cast<UChar32>(c));
}

Text IcuNormalizer::composed(TextView text) const {
    // A read-only alias of the text: ICU copies nothing to read it.
    const icu::UnicodeString source(false, text.data(), static_cast<int32_t>(text.size()));
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString result = nfc().normalize(source, status);
    if (U_FAILURE(status)) {
        // Only running out of memory makes ICU fail here; the text then stays as it is.
        return Text(text);
    }
    return Text(result.getBuffer(), static_cast<std::size_t>(result.length()));
}

}  // namespace numora
