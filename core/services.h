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

// Canonical equivalence of texts, through the composed form (Unicode normalisation form C):
// two texts are canonically equivalent when their composed forms are equal, so が (U+304C)
// and か followed by the combining voiced sound mark (U+304B U+3099) are.
//
// The engine hands composed() and startsPiece() well-formed text only: it keeps every lone
// surrogate (the stand-in of a byte of a file name that is not UTF-8) away from them.
class Normalizer {
public:
    virtual ~Normalizer() = default;
    // Whether the text is its own composed form and has a normalisation boundary before every
    // code unit: then it equals a canonically equivalent text code unit for code unit, piece
    // by piece. True of ASCII, kana and kanji; false where a surrogate, a combining mark or
    // anything that normalisation changes stands. Cheap: made to be asked of every name.
    virtual bool isPlain(TextView text) const = 0;
    // Whether normalisation has a boundary before the code point c: the text before c and the
    // text from c on compose each on their own. False for combining marks (U+3099, U+0301)
    // and for the Hangul vowels and final consonants that join the syllable before them.
    virtual bool startsPiece(char32_t c) const = 0;
    // The composed form of the text.
    virtual Text composed(TextView text) const = 0;
};

}  // namespace numora
