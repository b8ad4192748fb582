// Where a path's folder ends: the one rule every part of the program takes a path apart by,
// for the engine's UTF-16 texts (in either path style) and for the file system's bytes (the
// POSIX style). Each part is a view into the path:
//
//   path             folderWithSeparator   namePart     enclosingFolder
//   /a/b/img.jpg     /a/b/                 img.jpg      /a/b
//   /img.jpg         /                     img.jpg      (empty: in the root)
//   img.jpg          (empty)               img.jpg      (empty: no folder)
//   /a/b/            /a/b/                 (empty)      /a/b
//   D:\a\img.jpg     D:\a\                 img.jpg      D:\a        (Windows style)
//
// folderWithSeparator + namePart is the path again: a new name put after the folder with its
// separator names the item renamed in place. enclosingFolder is for walking up from a path
// through the folders that hold it: it ends at the root (or at a path without a folder) with
// the empty view. The text rules' directory prefix, directory part and file-name part
// (core/name_rules.h) are made from the same rule.
#pragma once

#include <cstddef>
#include <string_view>

#include "core/text.h"

namespace numora {

inline bool isSeparator(char16_t c, PathStyle style) {
    return style == PathStyle::Posix ? c == u'/' : c == u'\\' || c == u':';
}

// Position (1-based) of the last separator, 0 when there is none: where the name begins.
inline std::size_t lastSeparatorPosition(TextView path, PathStyle style) {
    const std::size_t at = style == PathStyle::Posix ? path.rfind(u'/') : path.find_last_of(u"\\:");
    return at == TextView::npos ? 0 : at + 1;
}
// The same for a path's bytes as the file system takes them (the POSIX style).
inline std::size_t lastSeparatorPosition(std::string_view path) {
    const std::size_t at = path.rfind('/');
    return at == std::string_view::npos ? 0 : at + 1;
}

inline TextView folderWithSeparator(TextView path, PathStyle style) {
    return path.substr(0, lastSeparatorPosition(path, style));
}
inline std::string_view folderWithSeparator(std::string_view path) {
    return path.substr(0, lastSeparatorPosition(path));
}

inline TextView namePart(TextView path, PathStyle style) {
    return path.substr(lastSeparatorPosition(path, style));
}
inline std::string_view namePart(std::string_view path) {
    return path.substr(lastSeparatorPosition(path));
}

inline TextView enclosingFolder(TextView path, PathStyle style) {
    const std::size_t at = lastSeparatorPosition(path, style);
    return at <= 1 ? TextView() : path.substr(0, at - 1);
}
inline std::string_view enclosingFolder(std::string_view path) {
    const std::size_t at = lastSeparatorPosition(path);
    return at <= 1 ? std::string_view() : path.substr(0, at - 1);
}

}  // namespace numora
