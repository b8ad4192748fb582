// Replacing the whole contents of a small file so that a reader never meets it half-written.
#pragma once

#include <string>
#include <string_view>

namespace numora {

// The file's bytes. Anything that is not a regular file (a FIFO, a socket, a device, a
// folder) counts as no file and is never opened, so nothing blocks; symbolic links are
// followed. False when a regular file is there but cannot be read.
bool readWholeFile(const std::string& path, std::string& contents, bool& exists);

// Makes the file at path hold exactly these bytes. A symbolic link is followed to the file
// it leads to, which is written and the link kept. Only a regular file that this process
// may open for writing is written (a read-only file is refused, as is a FIFO, a device, a
// folder), or a new file where nothing is.
//
// The data go into a new hidden file beside it (".name.numora-XXXXXX"), which is then
// renamed over the old one, so the file is at every moment either the old or the new text.
// The new file keeps the old one's permission bits and owner; a file made afresh gets 0666
// less the umask, as any program's new file does. The writer holds a lock on its hidden file
// until the rename; hidden files of that name that nobody holds locked were left by a writer
// that was ended, and each write removes them.
//
// Where the folder lets no new file be made but the file itself may be written (or where
// its owner could not be kept) it is rewritten in place, still old or new at every instant.
// False when nothing could be written; the file then holds its old bytes.
bool replaceFileContents(const std::string& path, std::string_view contents);

}  // namespace numora
