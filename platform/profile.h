// Reading and writing single values of an INI file ("profile"), keeping the file as its
// user wrote it. A file looks like this:
//
//   ; comment lines and lines of no interest are kept as they are
//   [Form]
//   Top=10
//   left = "20"
//
// Section and key names match without regard to the letter case of A to Z. Lines before the
// first section belong to no section. Of several sections or keys with one name, the first
// counts.
//
// The file is UTF-8 (a leading byte-order mark is allowed and kept). A line ends at LF, at
// CR LF or at a CR alone, for reading and writing alike; a write keeps the line ending of
// the file's first ended line for the lines it adds, and a file made afresh uses LF.
#pragma once

#include "core/text.h"

namespace numora {

// The longest value text a read gives, in UTF-16 code units.
inline constexpr std::size_t kProfileValueLimit = 2047;

// The value of key in section: blanks (spaces, tabs) around it dropped, then one pair of
// matching single or double quotes around it, and cut to kProfileValueLimit code units. A
// missing or unreadable file, a missing section or key give the empty text.
//
//   line in the file     value
//   Top = 32             32
//   Top="  32 "          "  32 " without the quotes
//   Top='32"             '32"
Text readProfileString(TextView path, TextView section, TextView key);

// Sets key in section to value, creating the file, the section or the key as needed:
//   - a key that exists keeps its line up to the value, and the value is replaced
//     ("left = '7'" becomes "left = 32");
//   - a new key goes after the last non-blank line of its section;
//   - a new section goes at the end of the file, after one blank line, if the file has text.
// Every other line stays byte for byte, a last line of blanks alone without a line end
// too. The file is replaced as a whole (see replaceFileContents), never left half-written. False
// when the file could not be read or written; the file is then as it was.
bool writeProfileString(TextView path, TextView section, TextView key, TextView value);

}  // namespace numora
