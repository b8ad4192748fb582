// The paths of files and folders dropped on the window. A drop names them as file addresses
// whose paths are the file names' bytes, percent-encoded; they are decoded to bytes and then
// made into paths as arguments are (incoming_path.h), so a name that is not valid UTF-8
// survives unchanged and a trailing slash is dropped.
//
//   file:///tmp/a%FF.txt         ->  u"/tmp/a\xDCFF.txt"
//   file://localhost/tmp/photos/ ->  u"/tmp/photos"
//
// Only an address that surely names a file of this machine yields a path: scheme file, no
// host or "localhost", an absolute path with no zero byte in it, no query or fragment. Any
// other address is passed over, so it never becomes the path of some other local file:
//
//   file://server/share/a.txt  (a file of another machine, not /share/a.txt here)
//   file:///tmp/a%00b.txt      (every system call would stop at the zero: /tmp/a)
//   file:///tmp/a.txt#x        (a part of a document, or a sender that forgot to encode #)
//   https://example.org/a.txt
//
// The same rule takes a file address given on the command line (command_line_args.h).
#pragma once

#include <QList>
#include <QUrl>

#include <optional>
#include <vector>

#include "core/text.h"

namespace numora {

// True when the drop carries file addresses at all: then the window, not the control under
// the pointer, takes it, also when none of them yields a path.
bool hasFileAddresses(const QList<QUrl>& urls);

std::vector<Text> droppedPaths(const QList<QUrl>& urls);

// The path of one file address of this machine, as above; nullopt for any other address.
std::optional<Text> fileAddressPath(const QUrl& url);

}  // namespace numora
