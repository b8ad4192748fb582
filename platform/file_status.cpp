/*
 * Encodes the path to bytes and asks stat() afresh each call.
 */
#include "platform/file_status.h"

#include <sys/stat.h>

#include "platform/file_name_codec.h"

namespace numora {

bool isExistingFile(TextView path) {
    struct stat status {};
    const std::string bytes = encodeFileName(path);
    // Any stat() failure, even denied access, gives false.
    return stat(bytes.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

}  // namespace numora
