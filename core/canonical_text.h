// A text in its composed form, cut into pieces that compose each on their own, with the way
// back from the composed form to the text it was made from.
//
// A piece begins at every code point before which normalisation has a boundary
// (Normalizer::startsPiece), so a letter and the combining marks after it form one piece, and
// so does a Hangul syllable written as its letters. A lone surrogate (a byte of a file name
// that is not UTF-8) is a piece of its own that is copied as it is and never composed, and
// nothing composes across it.
//
//   source        か U+3099 っ        e U+0301 \xDCFF U+0301
//   pieces        [か U+3099] [っ]    [e U+0301] [\xDCFF] [U+0301]
//   composed      が っ               é \xDCFF U+0301
#pragma once

#include <cstddef>
#include <vector>

#include "core/services.h"
#include "core/text.h"

namespace numora {

struct ComposedText {
    static constexpr std::size_t kInsidePiece = static_cast<std::size_t>(-1);

    Text text;  // the pieces' composed forms one after another
    // For every position 0..text.size() of `text`: where in the source a piece begins there
    // (the source's length at the end), or kInsidePiece.
    std::vector<std::size_t> sourceAt;
};

// With foldAsciiCase, A to Z in the composed form become a to z (nothing else folds), so a
// letter that composes with a mark (A and a ring above, Å) stays as it composes.
ComposedText composePieces(TextView source, const Normalizer& normalizer, bool foldAsciiCase);

}  // namespace numora
