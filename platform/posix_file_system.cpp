#include "platform/posix_file_system.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <future>
#include <thread>

#include "core/background_task.h"
#include "core/name_rules.h"
#include "core/path_parts.h"
#include "platform/file_name_codec.h"

namespace numora {

namespace posix {
namespace {

// The errors by which the file system says that nothing is at a path: no such item, a
// parent that is missing or no folder, a name too long or not valid on this file system,
// a network path that cannot be reached. Any other error (access denied, ...) does not show
// that the path is free.
bool isAbsence(int error) {
    switch (error) {
        case ENOENT:
        case ENOTDIR:
        case ENAMETOOLONG:
        case EINVAL:
        case EILSEQ:
        case EHOSTDOWN:
        case EHOSTUNREACH:
        case ENETUNREACH:
            return true;
        default:
            return false;
    }
}

}  // namespace

bool encodePath(TextView path, std::string& out) {
    out.clear();
    appendEncodedFileName(out, path);
    return out.find('\0') == std::string::npos;
}

bool EncodedPath::take(TextView path) {
    if (sameText(path, text_)) {
        return false;
    }
    text_ = path;
    valid_ = encodePath(path, bytes_);
    return true;
}

Presence presence(const char* path) {
    struct stat st;
    if (::lstat(path, &st) != 0) {
        return isAbsence(errno) ? Presence::None : Presence::Item;
    }
    if (!S_ISLNK(st.st_mode)) {
        return Presence::Item;
    }
    // A link exists when the item it leads to can be reached; a dangling link, a loop of
    // links or a link into a folder we may not enter does not.
    return ::stat(path, &st) == 0 ? Presence::Item : Presence::NameOnly;
}

bool exists(const char* path) {
    return presence(path) == Presence::Item;
}

bool makePrivateFolders(const std::string& folder) {
    struct stat st;
    if (::stat(folder.c_str(), &st) == 0) {
        return S_ISDIR(st.st_mode);
    }
    const std::string_view above = enclosingFolder(folder);
    if (!above.empty() && !makePrivateFolders(std::string(above))) {
        return false;
    }
    return ::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

LinkMove moveByLink(const char* from, const char* to) {
    // link() gives the new name to the item itself, a symbolic link included (it is not
    // followed), and fails with EEXIST when anything is at `to`.
    if (::link(from, to) != 0) {
        const int error = errno;
        return (error == EPERM || error == EOPNOTSUPP || error == ENOSYS) ? LinkMove::NoHardLinks
                                                                          : LinkMove::Refused;
    }
    if (::unlink(from) == 0) {
        return LinkMove::Moved;
    }
    // The old name cannot go: take the new one away again, so that a refused move changes
    // nothing. The caller learns why the old name stayed.
    const int error = errno;
    ::unlink(to);
    errno = error;
    return LinkMove::Refused;
}

bool moveByReservation(const char* from, const char* to, bool folder) {
    // The exclusive create takes the target only where nothing is there, so from here on
    // the target is this call's own empty item, and the rename replaces nothing but it.
    struct stat reserved;
    if (folder) {
        if (::mkdir(to, 0700) != 0) {
            return false;
        }
    } else {
        const int fd = ::open(to, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            return false;
        }
        const bool known = ::fstat(fd, &reserved) == 0;
        // Closed before the rename: a FUSE file system keeps a replaced file that is still
        // open under a hidden name.
        ::close(fd);
        if (!known) {
            ::unlink(to);
            return false;
        }
    }
    if (::rename(from, to) == 0) {
        return true;
    }
    // Take the reservation away again, and nothing else: a folder only while empty, a file
    // only while it is still the empty file made above.
    const int error = errno;
    struct stat now;
    if (folder) {
        ::rmdir(to);
    } else if (::lstat(to, &now) == 0 && now.st_dev == reserved.st_dev &&
               now.st_ino == reserved.st_ino && now.st_size == 0) {
        ::unlink(to);
    }
    errno = error;
    return false;
}

namespace {

// The file system does not take the flag (or the names are not valid on it, which the
// fallbacks find out as well).
bool moveWithoutTheFlag(const char* from, const char* to) {
    struct stat st;
    if (::lstat(from, &st) != 0) {
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        switch (moveByLink(from, to)) {
            case LinkMove::Moved:
                return true;
            case LinkMove::Refused:
                return false;
            case LinkMove::NoHardLinks:
                break;
        }
    }
    return moveByReservation(from, to, S_ISDIR(st.st_mode));
}

}  // namespace

bool moveNoReplaceAt(int folder, const char* fromName, const char* toName, const char* from,
                     const char* to) {
    if (::renameat2(folder, fromName, folder, toName, RENAME_NOREPLACE) == 0) {
        return true;
    }
    if (errno != EINVAL && errno != ENOSYS) {
        return false;
    }
    return moveWithoutTheFlag(from, to);
}

bool moveNoReplace(const char* from, const char* to) {
    return moveNoReplaceAt(AT_FDCWD, from, to, from, to);
}

}  // namespace posix

bool PosixFileSystem::encodeFrom(TextView path) {
    from_.take(path);
    return from_.valid();
}

bool PosixFileSystem::exists(TextView path) {
    return encodeFrom(path) && posix::exists(from_.bytes().c_str());
}

bool PosixFileSystem::moveNoReplace(TextView from, TextView to) {
    if (!encodeFrom(from) || !posix::encodePath(to, to_)) {
        lastMoveError_ = EINVAL;
        return false;
    }
    if (moves_.moveNoReplace(from_.bytes(), to_)) {
        lastMoveError_ = 0;
        return true;
    }
    lastMoveError_ = errno;
    return false;
}

bool PosixFileSystem::handOverPlanned(std::size_t, TextView from, TextView to) {
    return encodeFrom(from) && posix::encodePath(to, to_) && queue_.push(from_.bytes(), to_);
}

PosixFileSystem::Settled PosixFileSystem::settle() {
    return settled(queue_.settle());
}

PosixFileSystem::Settled PosixFileSystem::cancel() {
    return settled(queue_.cancel());
}

PosixFileSystem::Settled PosixFileSystem::settled(posix::MoveQueue::Settled queued) {
    if (queued.error != 0 && queued.error != ECANCELED) {
        lastMoveError_ = queued.error;
    }
    return {queued.made, queued.error};
}

namespace {

// The identity of the item at the path's bytes, from one look.
ItemIdentity identityAt(const char* path) {
    struct statx st {};
    if (::statx(AT_FDCWD, path, AT_SYMLINK_NOFOLLOW,
                STATX_TYPE | STATX_INO | STATX_SIZE | STATX_MTIME | STATX_BTIME, &st) != 0) {
        return {};
    }
    ItemIdentity item{makedev(st.stx_dev_major, st.stx_dev_minor), st.stx_ino, 0};
    if ((st.stx_mask & STATX_BTIME) != 0) {
        item.born = posix::nanoseconds(st.stx_btime.tv_sec, st.stx_btime.tv_nsec);
    }
    posix::describe(item, st.stx_mode, st.stx_size,
                    posix::nanoseconds(st.stx_mtime.tv_sec, st.stx_mtime.tv_nsec));
    return item;
}

// identityAt() of paths [begin, end) into found.
void lookAt(const std::vector<TextView>& paths, std::size_t begin, std::size_t end,
            std::vector<ItemIdentity>& found) {
    std::string bytes;
    for (std::size_t i = begin; i < end; ++i) {
        if (posix::encodePath(paths[i], bytes)) {
            found[i] = identityAt(bytes.c_str());
        }
    }
}

}  // namespace

ItemIdentity PosixFileSystem::identity(TextView path) {
    return encodeFrom(path) ? identityAt(from_.bytes().c_str()) : ItemIdentity{};
}

// Each look waits on the disk or the kernel's caches alone: the paths are shared out among
// threads, a part of at least kPart paths for each, up to one for each processor and at most
// kMostParts in all; the calling thread takes the first part.
std::vector<ItemIdentity> PosixFileSystem::identities(const std::vector<TextView>& paths) {
    constexpr std::size_t kPart = 1024;
    constexpr std::size_t kMostParts = 4;
    std::vector<ItemIdentity> found(paths.size());
    const std::size_t processors = std::max(1U, std::thread::hardware_concurrency());
    const std::size_t parts =
        std::max<std::size_t>(1, std::min({paths.size() / kPart, processors, kMostParts}));
    const auto partStart = [&](std::size_t k) { return paths.size() * k / parts; };
    std::vector<std::future<void>> others;
    for (std::size_t k = 1; k < parts; ++k) {
        others.push_back(
            startTask([&, k] { lookAt(paths, partStart(k), partStart(k + 1), found); }));
    }
    lookAt(paths, 0, partStart(1), found);
    for (std::future<void>& other : others) {
        other.get();
    }
    return found;
}

void posix::describe(ItemIdentity& item, unsigned mode, std::uint64_t size, std::int64_t modified) {
    item.kind = S_ISREG(mode) ? 'f' : S_ISDIR(mode) ? 'd' : S_ISLNK(mode) ? 'l' : 'o';
    item.size = size;
    item.modified = modified;
}

bool posix::inodeNumbersKept(const struct statfs& fs) {
    switch (static_cast<unsigned long>(fs.f_type)) {
        case EXT4_SUPER_MAGIC:
        case XFS_SUPER_MAGIC:
        case BTRFS_SUPER_MAGIC:
        case TMPFS_MAGIC:
            return true;
        default:
            return false;
    }
}

bool posix::inodeNumbersKeptAt(const char* path) {
    struct statfs fs;
    return ::statfs(path, &fs) == 0 && inodeNumbersKept(fs);
}

bool PosixFileSystem::keepsIdentities(TextView path) {
    return encodeFrom(path) && posix::inodeNumbersKeptAt(from_.bytes().c_str());
}

bool PosixFileSystem::dropSecondName(TextView keep, TextView name) {
    std::string other;
    if (!encodeFrom(keep) || !posix::encodePath(name, other)) {
        return false;
    }
    struct stat kept;
    struct stat second;
    return ::lstat(from_.bytes().c_str(), &kept) == 0 && ::lstat(other.c_str(), &second) == 0 &&
           !S_ISDIR(kept.st_mode) && kept.st_dev == second.st_dev && kept.st_ino == second.st_ino &&
           ::unlink(other.c_str()) == 0;
}

}  // namespace numora
