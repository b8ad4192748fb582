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
#include <cstdio>
#include <future>
#include <thread>

#include "core/background_task.h"
#include "core/name_rules.h"
#include "core/path_parts.h"
#include "platform/file_name_codec.h"
#include "platform/work_in_parts.h"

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

LinkMove moveByLinkAt(int folder, const char* fromName, const char* toName) {
    // link() gives the new name to the item itself, a symbolic link included (it is not
    // followed), and fails with EEXIST when anything is at `to`. Any other failure says
    // nothing of the target: a folder cannot be linked, and many file systems take no links
    // at all, each with its own answer (EPERM, EOPNOTSUPP, ENOSYS; EIO through rclone).
    if (::linkat(folder, fromName, folder, toName, 0) != 0) {
        return errno == EEXIST ? LinkMove::Refused : LinkMove::NoHardLinks;
    }
    if (::unlinkat(folder, fromName, 0) == 0) {
        return LinkMove::Moved;
    }
    // The old name cannot go: take the new one away again, so that a refused move changes
    // nothing. The caller learns why the old name stayed.
    const int error = errno;
    ::unlinkat(folder, toName, 0);
    errno = error;
    return LinkMove::Refused;
}

LinkMove moveByLink(const char* from, const char* to) {
    return moveByLinkAt(AT_FDCWD, from, to);
}

namespace {

// Takes `toName` with an exclusive create (an empty folder, or an empty file whose identity
// goes to `reserved`): from here on the target is this call's own empty item. A file is made
// without opening it where the file system can: a FUSE file system is told that a file was
// closed only after close() returns, and one replaced while it still counts as open is kept
// under a hidden name (.fuse_hidden...) instead of going.
bool reserve(int folder, const char* toName, bool isFolder, struct stat& reserved) {
    if (isFolder) {
        return ::mkdirat(folder, toName, 0700) == 0;
    }
    if (::mknodat(folder, toName, S_IFREG | 0600, 0) == 0) {
        if (::fstatat(folder, toName, &reserved, AT_SYMLINK_NOFOLLOW) == 0) {
            return true;
        }
        ::unlinkat(folder, toName, 0);
        return false;
    }
    if (errno == EEXIST) {
        return false;
    }
    const int fd =
        ::openat(folder, toName, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        return false;
    }
    const bool known = ::fstat(fd, &reserved) == 0;
    // Closed before the rename: a FUSE file system keeps a replaced file that is still open
    // under a hidden name.
    ::close(fd);
    if (!known) {
        ::unlinkat(folder, toName, 0);
    }
    return known;
}

// Renames the item over its reservation, which replaces nothing but it; on failure takes the
// reservation away again, and nothing else: a folder only while empty, a file only while it
// is still the empty file reserve() made.
bool moveOverReservation(int folder, const char* fromName, const char* toName, bool isFolder,
                         const struct stat& reserved) {
    if (::renameat(folder, fromName, folder, toName) == 0) {
        return true;
    }
    const int error = errno;
    struct stat now;
    if (isFolder) {
        ::unlinkat(folder, toName, AT_REMOVEDIR);
    } else if (::fstatat(folder, toName, &now, AT_SYMLINK_NOFOLLOW) == 0 &&
               now.st_dev == reserved.st_dev && now.st_ino == reserved.st_ino && now.st_size == 0) {
        ::unlinkat(folder, toName, 0);
    }
    errno = error;
    return false;
}

// Whether the two names, one file by a link just made, show it: the same inode number and a
// count of two names at least. Some file systems number each name on its own and count one
// name each (sshfs): there a file cut between the link and the unlink of its move could never
// be told from two files, so nothing is moved by a link there.
bool linkShowsOneFile(int folder, const char* name, const char* second) {
    struct stat one;
    struct stat other;
    return ::fstatat(folder, name, &one, AT_SYMLINK_NOFOLLOW) == 0 &&
           ::fstatat(folder, second, &other, AT_SYMLINK_NOFOLLOW) == 0 &&
           one.st_ino == other.st_ino && one.st_dev == other.st_dev && other.st_nlink >= 2;
}

// Whether the device lies on an rclone mount (see MoveWay::WhereFree), from the mount table.
bool onRcloneMount(dev_t deviceNumber) {
    const std::string device =
        std::to_string(major(deviceNumber)) + ":" + std::to_string(minor(deviceNumber));
    FILE* table = std::fopen("/proc/self/mountinfo", "re");
    if (table == nullptr) {
        return false;
    }
    char line[4096];
    bool rclone = false;
    while (!rclone && std::fgets(line, sizeof line, table) != nullptr) {
        // "id parent major:minor root point options [optional fields] - type source ..."
        const std::string_view text(line);
        std::size_t field = text.find(' ');
        field = field == std::string_view::npos ? field : text.find(' ', field + 1);
        const std::size_t dash = text.find(" - ");
        if (field == std::string_view::npos || dash == std::string_view::npos ||
            !text.substr(field + 1).starts_with(device + " ")) {
            continue;
        }
        rclone = text.substr(dash + 3).starts_with("fuse.rclone ");
    }
    std::fclose(table);
    return rclone;
}

// The move by a look and a plain rename (MoveWay::WhereFree).
bool moveWhereFree(int folder, const char* fromName, const char* toName) {
    struct stat st;
    if (::fstatat(folder, toName, &st, AT_SYMLINK_NOFOLLOW) == 0) {
        errno = EEXIST;
        return false;
    }
    if (errno != ENOENT) {
        return false;
    }
    return ::renameat(folder, fromName, folder, toName) == 0;
}

// The first move in a folder whose file system refused the flag: by reservation, and links
// are tried on the reservation meanwhile (this call's own empty file, never an item of the
// user's), given a second name beside it that goes again at once. `way` learns whether a link
// shows as one file there (Link), or links are not to be used (Reservation); a name taken
// beside the target teaches nothing, nor does a folder (which takes no links anywhere).
bool moveLearningLinks(int folder, const char* fromName, const char* toName, MoveWay& way) {
    struct stat st;
    if (::fstatat(folder, fromName, &st, AT_SYMLINK_NOFOLLOW) != 0) {
        return false;
    }
    if (onRcloneMount(st.st_dev)) {
        way = MoveWay::WhereFree;
        return moveWhereFree(folder, fromName, toName);
    }
    if (S_ISDIR(st.st_mode)) {
        return moveByReservationAt(folder, fromName, toName, true);
    }
    struct stat reserved {};
    if (!reserve(folder, toName, false, reserved)) {
        return false;
    }
    const std::string trial = std::string(toName) + kLinkTrialSuffix;
    if (::linkat(folder, toName, folder, trial.c_str(), 0) == 0) {
        way =
            linkShowsOneFile(folder, toName, trial.c_str()) ? MoveWay::Link : MoveWay::Reservation;
        ::unlinkat(folder, trial.c_str(), 0);
    } else if (errno != EEXIST) {
        way = MoveWay::Reservation;
    }
    return moveOverReservation(folder, fromName, toName, false, reserved);
}

}  // namespace

// Some file systems rename no folder over an empty one (rclone): there the reservation goes
// again and the folder is renamed while its new name is free. A folder renamed so can at
// worst take the place of an empty folder made in between, never of a file (the rename
// refuses a file) nor of a folder with anything in it.
bool moveFolderWhereFree(int folder, const char* fromName, const char* toName) {
    struct stat st;
    if (::unlinkat(folder, toName, AT_REMOVEDIR) != 0 ||
        ::fstatat(folder, toName, &st, AT_SYMLINK_NOFOLLOW) == 0 || errno != ENOENT) {
        errno = EEXIST;
        return false;
    }
    return ::renameat(folder, fromName, folder, toName) == 0;
}

bool moveByReservationAt(int folder, const char* fromName, const char* toName, bool isFolder) {
    struct stat reserved {};
    if (!reserve(folder, toName, isFolder, reserved)) {
        return false;
    }
    if (!isFolder) {
        return moveOverReservation(folder, fromName, toName, isFolder, reserved);
    }
    if (::renameat(folder, fromName, folder, toName) == 0) {
        return true;
    }
    if (errno == ENOENT || errno == ENOTDIR) {
        const int error = errno;  // the folder is not where it was
        ::unlinkat(folder, toName, AT_REMOVEDIR);
        errno = error;
        return false;
    }
    return moveFolderWhereFree(folder, fromName, toName);
}

bool moveByReservation(const char* from, const char* to, bool folder) {
    return moveByReservationAt(AT_FDCWD, from, to, folder);
}

bool moveNoReplaceAt(int folder, const char* fromName, const char* toName, MoveWay& way) {
    if (way == MoveWay::Flag) {
        if (::renameat2(folder, fromName, folder, toName, RENAME_NOREPLACE) == 0) {
            return true;
        }
        // The flag is refused (or the names are not valid here, which the next ways find
        // out as well): a file system refuses it every time.
        if (errno != EINVAL && errno != ENOSYS) {
            return false;
        }
        way = MoveWay::LinkUnproven;
    }
    if (way == MoveWay::LinkUnproven) {
        return moveLearningLinks(folder, fromName, toName, way);
    }
    if (way == MoveWay::WhereFree) {
        return moveWhereFree(folder, fromName, toName);
    }
    if (way == MoveWay::Link) {
        switch (moveByLinkAt(folder, fromName, toName)) {
            case LinkMove::Moved:
                return true;
            case LinkMove::Refused:
                return false;
            case LinkMove::NoHardLinks:
                break;  // a folder, or a file that takes no more links
        }
    }
    // Only here is the item looked at: a folder is reserved as a folder.
    struct stat st;
    if (::fstatat(folder, fromName, &st, AT_SYMLINK_NOFOLLOW) != 0) {
        return false;
    }
    return moveByReservationAt(folder, fromName, toName, S_ISDIR(st.st_mode));
}

bool moveNoReplace(const char* from, const char* to) {
    MoveWay way = MoveWay::Flag;
    return moveNoReplaceAt(AT_FDCWD, from, to, way);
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
    if (!encodeFrom(from) || !posix::encodePath(to, to_)) {
        return false;
    }
    if (const std::string_view folder = folderWithSeparator(from_.bytes());
        folder != keepsFolder_ || keepsFolder_.empty()) {
        keepsFolder_ = folder;
        keepsThere_ = posix::inodeNumbersKeptAt(from_.bytes().c_str());
    }
    return keepsThere_ && queue_.push(from_.bytes(), to_);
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
    inParts(paths.size(), kPart, std::min(processors, kMostParts),
            [&](std::size_t begin, std::size_t end) { lookAt(paths, begin, end, found); });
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
           second.st_nlink >= 2 && ::unlink(other.c_str()) == 0;
}

namespace {

// Removes the item at `path` where it is an empty file or folder last changed at `since` or
// later, as far as its file system keeps times (FAT to 2 s, SFTP to 1 s).
bool dropEmptySince(const std::string& path, std::int64_t since) {
    constexpr std::int64_t kTimeKept = 2'000'000'000;  // nanoseconds
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 ||
        posix::nanoseconds(st.st_mtim.tv_sec, st.st_mtim.tv_nsec) < since - kTimeKept) {
        return false;
    }
    if (S_ISDIR(st.st_mode)) {
        return ::rmdir(path.c_str()) == 0;  // only while empty
    }
    return S_ISREG(st.st_mode) && st.st_size == 0 && ::unlink(path.c_str()) == 0;
}

}  // namespace

bool PosixFileSystem::dropReservation(TextView name, std::int64_t since) {
    std::string bytes;
    if (!posix::encodePath(name, bytes)) {
        return false;
    }
    dropEmptySince(bytes + posix::kLinkTrialSuffix, since);
    return dropEmptySince(bytes, since);
}

}  // namespace numora
