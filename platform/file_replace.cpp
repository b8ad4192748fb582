#include "platform/file_replace.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <string_view>

#include "core/path_parts.h"
#include "platform/file_writes.h"

namespace numora {

namespace {

// Every open here: never wait for a peer (a FIFO), never take a terminal.
constexpr int kOpenFlags = O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

// What follows ".name" in the hidden file of a write: ".numora-" and six letters or digits.
constexpr std::string_view kTemporaryMark = ".numora-";
constexpr std::size_t kTemporaryLetters = 6;
constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

// The folder that holds `path`, as the system's calls take it: "." for a bare name, "/" for
// an item in the root.
std::string folderToOpen(const std::string& path) {
    const std::string_view folder = enclosingFolder(path);
    if (!folder.empty()) {
        return std::string(folder);
    }
    return path.starts_with('/') ? "/" : ".";
}

bool sameItem(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Follows symbolic links from path to the item they lead to, which need not exist (a new
// file is then made there). False for a loop of links or a link that cannot be read.
bool followLinks(std::string& path) {
    for (int hop = 0; hop < 40; ++hop) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0) {
            return errno == ENOENT;
        }
        if (!S_ISLNK(st.st_mode)) {
            return true;
        }
        std::string target(PATH_MAX, '\0');
        const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
        if (n <= 0 || static_cast<std::size_t>(n) >= target.size()) {
            return false;
        }
        target.resize(static_cast<std::size_t>(n));
        path = target.front() == '/' ? target : folderToOpen(path) + "/" + target;
    }
    return false;
}

bool isTemporaryOf(std::string_view entry, std::string_view name) {
    const std::size_t stem = 1 + name.size() + kTemporaryMark.size();
    if (entry.size() != stem + kTemporaryLetters || !entry.starts_with('.') ||
        entry.substr(1, name.size()) != name ||
        entry.substr(1 + name.size(), kTemporaryMark.size()) != kTemporaryMark) {
        return false;
    }
    for (const char c : entry.substr(stem)) {
        if (std::string_view(kLetters).find(c) == std::string_view::npos) {
            return false;
        }
    }
    return true;
}

// Removes the hidden files of earlier writes of `name` whose writer was ended before its
// rename: a regular file of our name pattern that nobody holds locked. Anything else, and
// files on a file system without locks, are left alone.
void removeStaleTemporaries(const std::string& folder, const std::string& name) {
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) {
        return;
    }
    const int dirFd = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        if (!isTemporaryOf(entry->d_name, name)) {
            continue;
        }
        const int fd = ::openat(dirFd, entry->d_name, O_RDONLY | O_NOFOLLOW | kOpenFlags);
        if (fd < 0) {
            continue;
        }
        struct stat held {};
        struct stat named {};
        if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && held.st_nlink == 1 &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::fstatat(dirFd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            sameItem(held, named)) {
            ::unlinkat(dirFd, entry->d_name, 0);
        }
        ::close(fd);
    }
    ::closedir(dir);
}

// Opens a new hidden file beside path, locked for as long as it stays open; -1 (and errno)
// when none can be made.
int createTemporary(const std::string& folder, const std::string& name, mode_t mode,
                    std::string& temporaryPath) {
    static std::mt19937 random{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
    const std::string stem = folder + "/." + name + std::string(kTemporaryMark);
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporaryPath = stem;
        for (std::size_t i = 0; i < kTemporaryLetters; ++i) {
            temporaryPath += kLetters[pick(random)];
        }
        const int fd = ::open(temporaryPath.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd < 0) {
            if (errno == EEXIST) {
                continue;
            }
            return -1;
        }
        // Another write's clean-up may have taken the file for stale in the instant before
        // the lock; it removes it, so take another name.
        struct stat held {};
        struct stat named {};
        const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK;
        if (locked && ::fstat(fd, &held) == 0 && ::lstat(temporaryPath.c_str(), &named) == 0 &&
            sameItem(held, named)) {
            return fd;
        }
        ::close(fd);
    }
    errno = EEXIST;
    return -1;
}

// Rewrites the open file so that it holds the old or the new bytes at every instant, and the
// old bytes again after a failure: room for a longer text is set aside first, so that a full
// disk stops the write before anything changes; the new text goes over the old at offset 0
// in one call, padded with spaces to the old length when it is shorter (so no part of the
// old text can show after it; a reader takes the spaces for a blank end), and only then is
// the file cut to length. Should the write still fail, the old bytes are put back.
bool writeInPlace(int fd, std::string_view contents) {
    struct stat st {};
    std::string old;
    if (::fstat(fd, &st) != 0 || !readAllAt(fd, old, static_cast<std::size_t>(st.st_size))) {
        return false;
    }
    if (contents.size() > old.size() &&
        ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(contents.size())) != 0 &&
        errno != EOPNOTSUPP && errno != ENOSYS) {
        return false;
    }
    std::string padded(contents);
    if (padded.size() < old.size()) {
        padded.append(old.size() - padded.size(), ' ');
    }
    if (::pwrite(fd, padded.data(), padded.size(), 0) == static_cast<ssize_t>(padded.size()) &&
        ::ftruncate(fd, static_cast<off_t>(contents.size())) == 0 && ::fsync(fd) == 0) {
        return true;
    }
    // Writing over bytes the file already has needs no new room.
    if (::pwrite(fd, old.data(), old.size(), 0) == static_cast<ssize_t>(old.size())) {
        ::ftruncate(fd, static_cast<off_t>(old.size()));
        ::fsync(fd);
    }
    return false;
}

// Writes the new text into a hidden file beside the old one and renames it over it.
// `existing` is the old file, open for writing, or -1 where there is none. 1 when written, 0
// when it could not be, -1 when the folder takes no new file or the owner cannot be kept.
int writeBeside(const std::string& path, int existing, std::string_view contents) {
    const std::string folder = folderToOpen(path);
    const std::string name(namePart(path));
    removeStaleTemporaries(folder, name);
    struct stat old {};
    if (existing >= 0 && ::fstat(existing, &old) != 0) {
        return 0;
    }
    std::string temporary;
    const int fd = createTemporary(folder, name, existing >= 0 ? 0600 : 0666, temporary);
    if (fd < 0) {
        return (errno == EACCES || errno == EPERM) ? -1 : 0;
    }
    if (existing >= 0) {
        const bool sameOwner = old.st_uid == ::geteuid() && old.st_gid == ::getegid();
        if ((!sameOwner && ::fchown(fd, old.st_uid, old.st_gid) != 0) ||
            ::fchmod(fd, old.st_mode & 07777) != 0) {
            ::unlink(temporary.c_str());
            ::close(fd);
            return -1;
        }
    }
    // The lock on the hidden file is held until it has its final name.
    const bool written = writeAll(fd, contents) && ::fsync(fd) == 0 &&
                         ::rename(temporary.c_str(), path.c_str()) == 0;
    if (!written) {
        ::unlink(temporary.c_str());
    }
    return ::close(fd) == 0 && written ? 1 : 0;
}

}  // namespace

bool readWholeFile(const std::string& path, std::string& contents, bool& exists) {
    contents.clear();
    exists = false;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        return errno == ENOENT || errno == ENOTDIR;
    }
    if (!S_ISREG(st.st_mode)) {
        return true;
    }
    const int fd = ::open(path.c_str(), O_RDONLY | kOpenFlags);
    if (fd < 0) {
        return errno == ENOENT;
    }
    // It may have been swapped for something else since it was looked at.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return true;
    }
    exists = true;
    bool ok = true;
    char buffer[8192];
    while (true) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        contents.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return ok;
}

bool replaceFileContents(const std::string& linkedPath, std::string_view contents) {
    std::string path = linkedPath;
    if (!followLinks(path)) {
        return false;
    }
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        return errno == ENOENT && writeBeside(path, -1, contents) == 1;
    }
    if (!S_ISREG(st.st_mode)) {
        return false;
    }
    // Opening it for writing is the test of whether this user may write it.
    const int fd = ::open(path.c_str(), O_RDWR | kOpenFlags);
    if (fd < 0) {
        return false;
    }
    bool written = false;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        const int beside = writeBeside(path, fd, contents);
        written = beside == 1 || (beside == -1 && writeInPlace(fd, contents));
    }
    ::close(fd);
    return written;
}

}  // namespace numora
