// Texts of the engine: UTF-16 code units. Every length and position counts code units, so
// a character outside the Basic Multilingual Plane counts two.
#pragma once

#include <string>
#include <string_view>

namespace numora {

using Text = std::u16string;
using TextView = std::u16string_view;

// How paths are taken apart. Windows: backslash and colon delimit. Posix: the slash alone
// delimits (the program's own style on this platform).
enum class PathStyle { Windows, Posix };

}  // namespace numora
