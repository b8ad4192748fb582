#include "platform/icu_normalizer.h"

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <bitset>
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

// The code units that are plain on their own: not a surrogate, a boundary before, and their
// own composed form. A text of such units is composed and has a boundary before each of them.
// Made once, the first time a normalizer is made (about 65,000 questions to ICU).
using PlainUnits = std::bitset<0x10000>;

const PlainUnits& plainUnits() {
    static const PlainUnits table = [] {
        const icu::Normalizer2& composition = nfc();
        PlainUnits plain;
        for (char32_t c = 0; c < 0x10000; ++c) {
            if (c >= 0xD800 && c <= 0xDFFF) {
                continue;
            }
            UErrorCode status = U_ZERO_ERROR;
            const icu::UnicodeString one(static_cast<UChar32>(c));
            plain[c] = composition.hasBoundaryBefore(static_cast<UChar32>(c)) &&
                       composition.isNormalized(one, status) && U_SUCCESS(status);
        }
        return plain;
    }();
    return table;
}

}  // namespace

IcuNormalizer::IcuNormalizer() {
    plainUnits();
}

bool IcuNormalizer::isPlain(TextView text) const {
    const PlainUnits& plain = plainUnits();
    for (const char16_t c : text) {
        if (!plain[c]) {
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
