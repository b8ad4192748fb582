// The text rules every other part of the engine leans on: the parts of a path, ASCII
// lower-casing and comparison, first occurrence, leading parts and decimal text.
//
// Path parts, Windows style (the POSIX style is the same with '/' as the only separator):
//
//   path                   prefix       directory    file name        extension
//   D:\photos\img01.jpg    D:\photos\   D:\photos    img01.jpg        .jpg
//   D:\img01.jpg           D:\          D:\          img01.jpg        .jpg
//   D:\data\sub\           D:\data\sub\ D:\data\sub  (empty)          (empty)
//   .profile               (empty)      (empty)      .profile         .profile
//   D:\data/x.txt          D:\          D:\          data/x.txt       .txt
//
// The directory part drops the trailing separator except where it is the path's first
// character, follows a drive colon, or follows another separator. Where the folder ends is
// core/path_parts.h's rule; these are its parts as texts of their own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/path_parts.h"
#include "core/text.h"

namespace numora {

Text directoryPrefix(TextView path, PathStyle style);
Text directoryPart(TextView path, PathStyle style);
Text fileNamePart(TextView path, PathStyle style);
Text extensionPart(TextView path, PathStyle style);
// Length of the extension part, without making it.
std::size_t extensionLength(TextView path, PathStyle style);

// A to Z become a to z; every other code unit stays, so the length never changes.
Text asciiLower(TextView text);
inline char16_t asciiLower(char16_t c) {
    return (c >= u'A' && c <= u'Z') ? char16_t(c + 0x20) : c;
}
// Whether two texts are the same, code unit for code unit: what == says, compared as bytes
// (the library compares UTF-16 texts one unit at a time, for their order, which sameness does
// not need). Made for the comparisons per entry of long lists.
inline bool sameText(TextView a, TextView b) {
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(char16_t)) == 0);
}
bool sameTextAsciiNoCase(TextView a, TextView b);

// Smallest 1-based position of needle in text; 0 when none, when either is empty, or when
// the needle is longer than the text.
std::size_t firstOccurrence(TextView needle, TextView text);

// The first n code units (empty when n <= 0, everything when n >= length).
Text leadingPart(TextView text, std::int64_t n);
// The text without its first n code units.
Text removeLeadingPart(TextView text, std::int64_t n);

// Decimal digits, a leading hyphen-minus for negative values, no grouping, no plus sign.
Text decimalText(std::int64_t value);

}  // namespace numora
