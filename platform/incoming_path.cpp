/*
 * Trims trailing slashes while the path is still bytes, then decodes it.
 */
#include "platform/incoming_path.h"

#include "platform/file_name_codec.h"

namespace numora {

Text incomingPath(std::string_view bytes) {
    const std::size_t end = bytes.find_last_not_of('/');
    if (end == std::string_view::npos) {
        return decodeFileName(bytes.substr(0, 1));  // "/" or "//...": the root; "": nothing
    }
    // For "photos/", end is 5, so six bytes are kept.
    return decodeFileName(bytes.substr(0, end + 1));
}

}  // namespace numora
