/*
 * Asks GIO for the local path of an address and returns a copy.
 */
#include "platform/mounted_address.h"

#include <gio/gio.h>

namespace numora {

std::optional<std::string> mountedAddressPath(const std::string& address) {
    GFile* file = g_file_new_for_uri(address.c_str());
    char* path = g_file_get_path(file);
    // The path is its own allocation, so it outlives the file object.
    g_object_unref(file);
    if (path == nullptr) {
        return std::nullopt;
    }
    std::string bytes(path);
    g_free(path);
    return bytes;
}

}  // namespace numora
