#include "platform/folder_moves.h"

#include <fcntl.h>
#include <unistd.h>

#include "core/path_parts.h"
#include "platform/posix_file_system.h"

namespace numora::posix {
namespace {

// A name the handle may stand for in a move: not the folder itself nor the one above it.
bool isPlainName(std::string_view name) {
    return !name.empty() && name != "." && name != "..";
}

// Whether `path` is `folder` (given with its final '/') or lies inside it.
bool isOrHolds(std::string_view path, std::string_view folder) {
    return folder.size() > path.size() && folder.starts_with(path) && folder[path.size()] == '/';
}

}  // namespace

FolderMoves::~FolderMoves() {
    letGo();
}

void FolderMoves::letGo() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
    fd_ = -1;
    folder_.clear();
}

bool FolderMoves::holdFolder(std::string_view folder) {
    if (fd_ >= 0 && folder == folder_) {
        return true;
    }
    letGo();
    // O_PATH: a handle to walk from, which needs no right to read the folder.
    const int fd = ::open(std::string(folder).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    fd_ = fd;
    folder_ = folder;
    return true;
}

void FolderMoves::forgetFolderIfMoved(std::string_view from, std::string_view to) {
    if (fd_ >= 0 && (isOrHolds(from, folder_) || isOrHolds(to, folder_))) {
        letGo();
    }
}

MoveWay& FolderMoves::wayIn(std::string_view folder) {
    if (way_ == nullptr || folder != wayFolder_) {
        wayFolder_ = folder;
        way_ = &ways_.try_emplace(wayFolder_, MoveWay::Flag).first->second;
    }
    return *way_;
}

bool FolderMoves::moveNoReplace(const std::string& from, const std::string& to) {
    const std::string_view folder = folderWithSeparator(from);
    const std::string_view fromName = namePart(from);
    const std::string_view toName = namePart(to);
    const bool sameFolder = !folder.empty() && folderWithSeparator(to) == folder &&
                            isPlainName(fromName) && isPlainName(toName);
    // The names are the ends of the NUL-terminated paths.
    MoveWay& way = wayIn(folder);
    const bool moved =
        sameFolder && holdFolder(folder)
            ? moveNoReplaceAt(fd_, from.c_str() + folder.size(), to.c_str() + folder.size(), way)
            : moveNoReplaceAt(AT_FDCWD, from.c_str(), to.c_str(), way);
    if (moved) {
        forgetFolderIfMoved(from, to);
    }
    return moved;
}

}  // namespace numora::posix
