// Moves that never replace anything (posix::moveNoReplace), made through a handle on the
// folder when both names lie in the same folder: Convert renames items where they are, tens
// of thousands in a row in one folder, and the kernel then walks the folder's path once
// instead of at every move.
//
// The handle is opened on the first move in a folder and kept while the moves stay there. A
// move that may have taken the folder itself elsewhere (an item whose path is the folder's,
// or a folder above it) lets it go, so the paths that follow name what they say. Were another
// program to move the folder away during a run, the moves that follow still happen in the
// folder the run began in, among the run's own items, and never in a folder made meanwhile
// under the old name.
//
// Each folder's moves remember the way of moving that worked there (posix::MoveWay): on a
// file system that refuses the no-replace flag, only the first move in a folder tries it.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/move_way.h"

namespace numora::posix {

class FolderMoves {
public:
    FolderMoves() = default;
    ~FolderMoves();
    FolderMoves(const FolderMoves&) = delete;
    FolderMoves& operator=(const FolderMoves&) = delete;

    // As posix::moveNoReplace(from, to); errno says why on false.
    bool moveNoReplace(const std::string& from, const std::string& to);

private:
    bool holdFolder(std::string_view folder);
    void letGo();
    void forgetFolderIfMoved(std::string_view from, std::string_view to);
    MoveWay& wayIn(std::string_view folder);

    std::string folder_;  // the held folder's path with its final '/'
    int fd_ = -1;
    // The way that worked last in each folder a move was made in, by its path with its final
    // '/' (moves between folders: the source's).
    std::unordered_map<std::string, MoveWay> ways_;
    std::string wayFolder_;  // the folder asked about last, and its way
    MoveWay* way_ = nullptr;
};

}  // namespace numora::posix
