/*
 * Converts file names between bytes and UTF-16 in both directions, with a quick pass over the
 * leading ASCII part and a slower one from the first other character on. Decoding relies on
 * validSequence to tell real characters from stray bytes, and encoding on surrogate pairing to
 * tell real characters from escaped bytes. The two must agree on kEscapeBase, or names would not
 * find their files again.
 */
#include "platform/file_name_codec.h"

#include <cstdint>

namespace numora {

namespace {

// Added to a byte 80 to FF this gives a low surrogate. Valid UTF-8 never decodes to a lone one, so
// an escape cannot be mistaken for a character.
constexpr char16_t kEscapeBase = 0xDC00;

bool isContinuation(unsigned char b) {
    return (b & 0xC0) == 0x80;
}

// Length of the valid UTF-8 sequence at s[i] and its code point, or 0 when the bytes there
// are not valid UTF-8 (overlong forms, encoded surrogates and values above U+10FFFF are
// not).
std::size_t validSequence(std::string_view s, std::size_t i, char32_t& cp) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    const std::size_t left = s.size() - i;
    auto at = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]); };
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    }
    // C0 and C1 could only start overlong forms of ASCII, so leaving them out here spares the
    // two-byte case a check of the value.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        if (left < 2 || !isContinuation(at(1))) {
            return 0;
        }
        cp = (char32_t(b0 & 0x1F) << 6) | (at(1) & 0x3F);
        return 2;
    }
    if (b0 >= 0xE0 && b0 <= 0xEF) {
        if (left < 3 || !isContinuation(at(1)) || !isContinuation(at(2))) {
            return 0;
        }
        cp = (char32_t(b0 & 0x0F) << 12) | (char32_t(at(1) & 0x3F) << 6) | (at(2) & 0x3F);
        // Refuses E0 80 80, an overlong 0, and ED A0 80, which would be the surrogate D800.
        if (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF)) {
            return 0;
        }
        return 3;
    }
    if (b0 >= 0xF0 && b0 <= 0xF4) {
        if (left < 4 || !isContinuation(at(1)) || !isContinuation(at(2)) ||
            !isContinuation(at(3))) {
            return 0;
        }
        cp = (char32_t(b0 & 0x07) << 18) | (char32_t(at(1) & 0x3F) << 12) |
             (char32_t(at(2) & 0x3F) << 6) | (at(3) & 0x3F);
        // The lead byte F4 alone does not keep within Unicode: F4 90 80 80 gives 0x110000.
        if (cp < 0x10000 || cp > 0x10FFFF) {
            return 0;
        }
        return 4;
    }
    return 0;
}

// Does not refuse surrogates; appendEncodedFileName relies on that for lone ones.
void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace

Text decodeFileName(std::string_view bytes) {
    Text out;
    out.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size() && static_cast<unsigned char>(bytes[i]) < 0x80) {
        ++i;
    }
    out.assign(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(i));
    while (i < bytes.size()) {
        char32_t cp = 0;
        const std::size_t n = validSequence(bytes, i, cp);
        if (n == 0) {
            // Only one byte is consumed, and decoding tries again at the next: E3 81 41 becomes
            // DCE3, DC81 and "A".
            out += static_cast<char16_t>(kEscapeBase + static_cast<unsigned char>(bytes[i]));
            ++i;
            continue;
        }
        // Split into a surrogate pair: U+1F600 less 0x10000 is 0xF600, which gives D83D and DE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
        i += n;
    }
    return out;
}

std::string encodeFileName(TextView text) {
    std::string out;
    appendEncodedFileName(out, text);
    return out;
}

void appendEncodedFileName(std::string& out, TextView text) {
    // Names are mostly ASCII: that part is copied byte for byte, the rest by code points.
    const std::size_t start = out.size();
    // Grown to the full length so that ASCII can be written straight in, then cut back to the part
    // really filled. What `out` held before `start` is kept.
    out.resize(start + text.size());
    char* ascii = out.data() + start;
    std::size_t i = 0;
    while (i < text.size() && text[i] < 0x80) {
        ascii[i] = static_cast<char>(text[i]);
        ++i;
    }
    out.resize(start + i);
    if (i == text.size()) {
        return;
    }
    // Three bytes per code unit is the upper limit, as a pair needs four for two units. The
    // reserve may move the buffer, so `ascii` must not be used from here on.
    out.reserve(out.size() + (text.size() - i) * 3);
    for (; i < text.size(); ++i) {
        const char16_t c = text[i];
        // A pair is tested first and its low half skipped: D83D DC80 is U+1F480, and its DC80 must
        // not be written as the single byte 80.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            appendUtf8(out, 0x10000 + ((char32_t(c) - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else if (c >= 0xDC80 && c <= 0xDCFF) {
            out += static_cast<char>(c - kEscapeBase);  // an undecodable byte, restored
        } else {
            // Any other lone surrogate cannot come from a file name; it is written in the
            // generalised three-byte form so that it, too, survives a round trip.
            appendUtf8(out, c);
        }
    }
}

}  // namespace numora
