// What lies at a path on disk.
#pragma once

#include "core/text.h"

namespace numora {

// True when the path names an existing file that is not a folder (nor a device, pipe or
// socket); symbolic links are followed.
bool isExistingFile(TextView path);

}  // namespace numora
