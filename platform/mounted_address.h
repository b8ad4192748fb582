// The local path of an address that GIO can give one: a file address of this machine, or an
// address of another machine (smb://, sftp://, ...) where GVfs has it mounted and shows it
// as a folder of this machine (under /run/user/<uid>/gvfs/). The path is the bytes of the
// names as they are on disk. No path (nullopt) where the address is not mounted, where GVfs
// is not installed or not running, and for an address GIO does not understand.
//
//   file:///tmp/a%FF.txt                  -> "/tmp/a\xFF.txt"
//   smb://host/share/a.jpg, mounted       -> "/run/user/1000/gvfs/smb-share:server=host,
//                                              share=share/a.jpg" (one path)
//   smb://host/share/a.jpg, not mounted   -> nullopt
//
// Asking GVfs may wait for its daemon; the program asks only for the addresses on its
// command line.
#pragma once

#include <optional>
#include <string>

namespace numora {

std::optional<std::string> mountedAddressPath(const std::string& address);

}  // namespace numora
