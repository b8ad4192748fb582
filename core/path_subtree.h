// The paths inside a moved folder follow it. A path lies inside a folder when it is the
// folder's path, a separator and more (at any depth); when the folder moves, the path inside
// it becomes the folder's new path followed by the rest. The same rule for the engine's UTF-16
// texts (in either path style, with the separators of core/path_parts.h) and for the file
// system's bytes (the POSIX style):
//
//   path              folder   inside   rebased onto /x/c
//   /a/b/f.jpg        /a/b     yes      /x/c/f.jpg
//   /a/b/c/f.jpg      /a/b     yes      /x/c/c/f.jpg
//   /a/b              /a/b     no       /x/c         (the folder itself moves to its new path)
//   /a/bc/f.jpg       /a/b     no       (a sibling whose name begins with the folder's)
//   D:\a\f.jpg        D:\a     yes      D:\x\c\f.jpg (Windows style, onto D:\x\c)
//
// rebased() is for a path inside the folder or the folder itself.
#pragma once

#include <string>
#include <string_view>

#include "core/path_parts.h"
#include "core/text.h"

namespace numora {

inline bool inside(TextView path, TextView folder, PathStyle style) {
    return path.size() > folder.size() && isSeparator(path[folder.size()], style) &&
           path.starts_with(folder);
}
inline bool inside(std::string_view path, std::string_view folder) {
    return path.size() > folder.size() && path[folder.size()] == '/' && path.starts_with(folder);
}

inline Text rebased(TextView path, TextView folder, TextView newFolder) {
    Text moved;
    moved.reserve(newFolder.size() + path.size() - folder.size());
    moved.append(newFolder).append(path.substr(folder.size()));
    return moved;
}

}  // namespace numora
