// Replacing the whole contents of a small file so that a reader never meets it half-written.
#pragma once

#include <string>
#include <string_view>

namespace numora {

// The file's bytes, or nothing when it does not exist. A file that exists but cannot be read
// (or is not a regular file) gives false.
bool readWholeFile(const std::string& path, std::string& contents, bool& exists);

// Makes the file at path hold exactly these bytes. The data go into a new hidden file beside
// it (".name.XXXXXX"), which is then renamed over the old one, so the file is at every moment
// either the old or the new text. The new file keeps the old one's permission bits and owner;
// a file made afresh gets 0666 less the umask, as any program's new file does. Only where the
// folder lets no new file be made but the file itself may be written (or where its owner
// could not be kept) is it rewritten in place. False when nothing could be written.
bool replaceFileContents(const std::string& path, std::string_view contents);

}  // namespace numora
