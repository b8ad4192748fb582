// Replacement mode: the pieces of MakeReplaceNames (declared in core/naming.h).
//
// The matching rule. The base name is cut into pieces that compose each on their own (a
// letter with the combining marks after it is one piece; a byte that is not UTF-8 is a piece
// that is never composed; see core/canonical_text.h). An occurrence of the search text is a
// run of whole pieces whose composed form equals the composed form of the search text, both
// with A to Z folded when case is ignored. Occurrences are taken from left to right and never
// overlap; each is replaced by the replacement text as typed, and everything outside them is
// copied code unit for code unit, so a name without an occurrence keeps its exact text.
//
//   base (decomposed)      search  replacement  result
//   か U+3099 っこう        が      ガ           ガっこう
//   か U+3099 っこう        か      X            か U+3099 っこう   (か is not が)
//   がっこう               か U+3099  ガ        ガっこう
#pragma once

#include "core/canonical_text.h"
#include "core/services.h"
#include "core/text.h"

namespace numora {

// The name of a path less its extension part: what replacement mode searches.
Text baseName(TextView path, PathStyle style);

// Every occurrence of `search` in `base`, code unit for code unit, from left to right and
// never overlapping, replaced by `replacement`; inserted text is never searched again. With
// ignoreCase only A to Z fold (full-width letters must match exactly); the parts between
// occurrences keep their case. This is the matching rule where base and search text are
// plain (Normalizer::isPlain), which nearly every name is.
//
//   base   search  replacement  ignoreCase  result
//   ABC    b       x            yes         AxC
//   aaa    aa      b            either      ba
//   ab     a       aa           either      aab
// An empty search text finds nothing.
Text replaceAll(TextView base, TextView search, TextView replacement, bool ignoreCase);

// The search text of one Update, composed once for all names. It keeps a buffer that each
// name is folded into, so one search serves one thread.
class CanonicalSearch {
public:
    CanonicalSearch(TextView search, bool ignoreCase, const Normalizer& normalizer);

    // `base` with every occurrence replaced by the matching rule above: by replaceAll where
    // both texts are plain, by the composed pieces otherwise.
    Text replaceIn(TextView base, TextView replacement) const;
    // The same by the composed pieces always (for plain texts it gives replaceAll's result).
    Text replaceByPieces(TextView base, TextView replacement) const;

private:
    Text search_;
    bool ignoreCase_;
    const Normalizer& normalizer_;
    bool plain_;
    ComposedText composed_;
    mutable Text foldedName_;
};

}  // namespace numora
