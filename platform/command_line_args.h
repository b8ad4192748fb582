// The program's parameters as this platform hands them over: already split into argv. Each
// argument after the program's own path is one path (see incoming_path.h), a dash or not.
// An empty argument names no file and is passed over.
//
// An argument written as an address (core/address_argument.h) stands for the file it names,
// so that a desktop may hand over addresses (%U in the desktop entry):
//   - a file address of this machine is its path, under the rule dropped addresses follow
//     (dropped_paths.h): file:///tmp/a%20b.jpg and file://localhost/tmp/a%20b.jpg are
//     /tmp/a b.jpg, and a percent-encoded byte that is not UTF-8 stays that byte;
//   - any other address (smb://, sftp://, ...) is the local path GVfs shows it under where it
//     is mounted (mounted_address.h);
//   - an address with no such path (file://server/..., an address that is not mounted, no
//     GVfs) is refused: it makes no entry, and is named among the refused addresses.
// An argument that names an existing item relative to the working folder (a folder smb: with
// host/share/a.jpg in it) is that item, as it was before addresses were read, even when it
// is written as an address. A name with a colon that is no address ("a:b.jpg") is a path.
//
// The program has no options: QApplication, which would take its own (-platform, -style,
// -reverse, ...) out of argv, is given the program's own path alone.
#pragma once

#include <vector>

#include "core/text.h"

namespace numora {

struct CommandLineParameters {
    std::vector<Text> paths;  // the entries to make, in the order of the arguments
    // The addresses that name no file of this machine, as they were given (decoded as file
    // names are, see file_name_codec.h), in the order of the arguments.
    std::vector<Text> refusedAddresses;
    friend bool operator==(const CommandLineParameters&, const CommandLineParameters&) = default;
};

CommandLineParameters commandLineParameters(int argc, const char* const* argv);

}  // namespace numora
