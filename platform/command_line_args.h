// The program's parameters as this platform hands them over: already split into argv. Each
// argument after the program's own path is one path (see incoming_path.h), a dash or not.
// An empty argument names no file and is passed over.
//
// The program has no options: QApplication, which would take its own (-platform, -style,
// -reverse, ...) out of argv, is given the program's own path alone.
#pragma once

#include <vector>

#include "core/text.h"

namespace numora {

std::vector<Text> commandLineParameters(int argc, const char* const* argv);

}  // namespace numora
