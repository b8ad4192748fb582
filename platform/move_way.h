// How a move that replaces nothing is made on a file system (posix::moveNoReplaceAt).
#pragma once

namespace numora::posix {

// The ways a move that replaces nothing is made, tried in this order on a file system until
// one works there; each folder's moves remember the way that worked (posix::FolderMoves), so
// that later moves there cost no refused call.
enum class MoveWay {
    Flag,          // the kernel's no-replace rename
    LinkUnproven,  // links not yet tried: the first move goes by reservation and tries them
    Link,          // a hard link and an unlink, links seen to show both names as one file
    Reservation,   // an exclusive create of the target, then a rename over it
};

}  // namespace numora::posix
