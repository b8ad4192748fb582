// Replacement mode: the pieces of MakeReplaceNames (declared in core/naming.h).
#pragma once

#include "core/text.h"

namespace numora {

// The name of a path less its extension part: what replacement mode searches.
Text baseName(TextView path, PathStyle style);

// Every occurrence of `search` in `base`, from left to right and never overlapping, replaced
// by `replacement`; inserted text is never searched again. With ignoreCase only A to Z fold
// (full-width letters must match exactly); the parts between occurrences keep their case.
//
//   base   search  replacement  ignoreCase  result
//   ABC    b       x            yes         AxC
//   aaa    aa      b            either      ba
//   ab     a       aa           either      aab
// An empty search text finds nothing.
Text replaceAll(TextView base, TextView search, TextView replacement, bool ignoreCase);

}  // namespace numora
