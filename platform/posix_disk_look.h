// The disk as the Convert forecast looks at it, on Linux: the same existence test as
// Convert's, whether a folder's file system ignores letter case, and which names it refuses.
// Looks only; nothing is changed. Meant for one thread at a time.
#pragma once

#include <map>

#include "core/convert_forecast.h"

namespace numora {

class PosixDiskLook final : public DiskLook {
public:
    Occupant occupant(TextView path) override;

    // Found out once per folder from an item in it whose name has a letter A to Z: the same
    // name with every such letter in the other case names the same item, or not. A folder
    // that is not there or has no such item is taken to be on the volume of the folder
    // above it; when nothing tells, case counts.
    bool ignoresCase(TextView folder) override;

    // ENAMETOOLONG for a name over the file system's limit in bytes once encoded (255 on
    // Linux file systems), EINVAL for one that holds a slash or U+0000 or is "." or "..".
    int nameRefusal(TextView folder, TextView name) override;

private:
    std::map<Text, bool> ignoresCase_;
};

}  // namespace numora
