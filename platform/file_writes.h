// The two steps every durable write of the program shares: all the bytes written, and the
// folder synced so that a new name in it outlives a power cut.
#pragma once

#include <string>
#include <string_view>

namespace numora {

// Writes every byte at the file's offset, again after an interruption; false on an error.
bool writeAll(int fd, std::string_view bytes);

// Syncs the folder (its names); 0, or the system's error number.
int syncFolder(const std::string& folder);

}  // namespace numora
