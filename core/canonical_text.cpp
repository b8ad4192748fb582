/*
 * Walks the source piece by piece, appending each piece as it is or composed, and extends the
 * position map in step with the output. Case folds only after that, one unit for one unit, so the
 * map stays valid.
 */
#include "core/canonical_text.h"

#include "core/name_rules.h"

namespace numora {

namespace {

bool isHighSurrogate(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}
bool isLowSurrogate(char16_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

// The code point at text[i] and how many code units it takes; a lone surrogate takes one and
// is told by `lone`.
struct CodePoint {
    char32_t value;
    std::size_t units;
    bool lone;
};

CodePoint codePointAt(TextView text, std::size_t i) {
    const char16_t c = text[i];
    if (isHighSurrogate(c)) {
        if (i + 1 < text.size() && isLowSurrogate(text[i + 1])) {
            // The pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            return {0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00), 2,
                    false};
        }
        return {c, 1, true};
    }
    return {c, 1, isLowSurrogate(c)};
}

// The end of the piece that begins at `begin`.
std::size_t pieceEnd(TextView source, std::size_t begin, const Normalizer& normalizer) {
    const CodePoint first = codePointAt(source, begin);
    std::size_t end = begin + first.units;
    if (first.lone) {
        return end;
    }
    while (end < source.size()) {
        const CodePoint next = codePointAt(source, end);
        // The lone test comes first, so the normalizer is never asked about half a pair.
        if (next.lone || normalizer.startsPiece(next.value)) {
            break;
        }
        end += next.units;
    }
    return end;
}

}  // namespace

ComposedText composePieces(TextView source, const Normalizer& normalizer, bool foldAsciiCase) {
    ComposedText out;
    out.text.reserve(source.size());
    out.sourceAt.reserve(source.size() + 1);
    out.sourceAt.push_back(0);
    for (std::size_t begin = 0; begin < source.size();) {
        const std::size_t end = pieceEnd(source, begin, normalizer);
        const TextView piece = source.substr(begin, end - begin);
        if (codePointAt(source, begin).lone || normalizer.isPlain(piece)) {
            out.text += piece;
        } else {
            out.text += normalizer.composed(piece);
        }
        // New positions start out as inside the piece; the last, where the next piece will begin,
        // then gets its source offset. For e U+0301 composed to one unit, the map grows from [0]
        // to [0, 2].
        out.sourceAt.resize(out.text.size() + 1, ComposedText::kInsidePiece);
        out.sourceAt.back() = end;
        begin = end;
    }
    if (foldAsciiCase) {
        for (char16_t& c : out.text) {
            c = asciiLower(c);
        }
    }
    return out;
}

}  // namespace numora
