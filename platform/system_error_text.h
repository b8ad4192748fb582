// The system's reason for a refused file operation, as the user reads it.
#pragma once

#include "core/text.h"

namespace numora {

// Japanese for the errors a rename meets in practice; any other error gives the system's own
// text with its number, e.g. "Input/output error (errno 5)".
Text systemErrorText(int error);

}  // namespace numora
