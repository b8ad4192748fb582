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
    // A look that the target is free, then a plain rename: only where a reservation would
    // not be safe, on an rclone mount, whose cache uploads a closed file seconds later, so
    // that an empty reservation renamed over would come to overwrite the item. Another
    // program's file made at the target between the look and the rename would be replaced.
    WhereFree,
};

}  // namespace numora::posix
