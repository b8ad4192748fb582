// The program's parameters as this platform hands them over: already split into argv. Each
// argument after the program's own path is one path, decoded losslessly from its bytes (see
// file_name_codec.h). An empty argument names no file and is passed over.
//
// QApplication takes its own options (-style, -platform, ...) out of argv when it is made,
// so read the parameters before that, or from a copy of the original argv.
#pragma once

#include <vector>

#include "core/text.h"

namespace numora {

std::vector<Text> commandLineParameters(int argc, const char* const* argv);

}  // namespace numora
