// File names on Linux are bytes; the program's texts are UTF-16. The codec is lossless:
// valid UTF-8 decodes normally, and every byte that is not part of valid UTF-8 becomes one
// lone code unit U+DC80..U+DCFF, which encoding turns back into the same byte. So a file
// whose name is not valid UTF-8 can be listed, renamed and found again on disk.
//
//   bytes  61 FF 2E 74 78 74   ->  u"a\xDCFF.txt"  ->  bytes 61 FF 2E 74 78 74
#pragma once

#include <string>
#include <string_view>

#include "core/text.h"

namespace numora {

Text decodeFileName(std::string_view bytes);
std::string encodeFileName(TextView text);
// Appends the bytes of `text` to `out` (as encodeFileName, without a string of its own).
void appendEncodedFileName(std::string& out, TextView text);

}  // namespace numora
