// Facts about the running program that the operating system knows.
#pragma once

#include "core/text.h"

namespace numora {

// The full path of the running executable, from the operating system (/proc/self/exe),
// not from argv[0]. Empty if it cannot be read.
Text executablePath();

}  // namespace numora
