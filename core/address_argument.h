// Whether a program argument is written as an address ("smb://host/share/a.jpg") rather than
// a path. An address begins with a scheme (a letter, then letters, digits, '+', '-' or '.')
// followed by "://". Any other argument is a path, also one whose name merely holds a colon:
//
//   "smb://host/share/a.jpg"  -> "smb"        "file:///tmp/a.jpg"  -> "file"
//   "svn+ssh://h/r"           -> "svn+ssh"
//   "a:b.jpg", "photo:1", "smb:/x", "1a://x", "://x", "a_b://x", "d/smb://x"  -> "" (paths)
#pragma once

#include <string_view>

namespace numora {

// The scheme of an argument written as an address; empty for a path.
std::string_view addressScheme(std::string_view argument);

}  // namespace numora
