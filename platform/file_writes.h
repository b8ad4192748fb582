// What the program's small files share: all the bytes written, all of them read, and the
// folder synced so that a new name in it outlives a power cut.
#pragma once

#include <string>
#include <string_view>

namespace numora {

// Writes every byte at the file's offset, again after an interruption; false on an error.
bool writeAll(int fd, std::string_view bytes);

// Reads `size` bytes from the file's start into `data`, again after an interruption; false on
// an error or where the file ends before.
bool readAllAt(int fd, std::string& data, std::size_t size);

// Syncs the folder (its names); 0, or the system's error number.
int syncFolder(const std::string& folder);

}  // namespace numora
