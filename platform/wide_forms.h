// Full-width forms, as an input method in full-width mode types them, read as the characters
// they stand for: ２ (U+FF12) as 2, ＋ (U+FF0B) as +, － (U+FF0D) as -, ｘ as x, the
// ideographic space (U+3000) as a space. Only the characters Unicode marks as the wide form of
// another (compatibility decomposition <wide>) change, so ① or ² stay what they are and the
// rule that reads the text still refuses them.
//
//   u"\u3000＋１０"  ->  u" +10"
#pragma once

#include "core/text.h"

namespace numora {

Text narrowWideForms(TextView text);

}  // namespace numora
