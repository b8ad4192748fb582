#include "platform/file_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>

namespace numora {

namespace {

bool writeAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Writes, flushes and closes; the descriptor is closed whatever happens.
bool finishFile(int fd, std::string_view data) {
    const bool written = writeAll(fd, data) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    return written && closed;
}

bool writeInPlace(const std::string& path, std::string_view data) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    return finishFile(fd, data);
}

std::string folderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Opens a new file with a name nobody uses beside path; -1 (and errno) when none can be made.
int createSibling(const std::string& path, mode_t mode, std::string& siblingPath) {
    static std::mt19937 random{std::random_device{}()};
    static constexpr char kLetters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
    const std::string stem = folderOf(path) + "/." + nameOf(path) + ".";
    for (int attempt = 0; attempt < 100; ++attempt) {
        siblingPath = stem;
        for (int i = 0; i < 6; ++i) {
            siblingPath += kLetters[pick(random)];
        }
        const int fd = ::open(siblingPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    return -1;
}

}  // namespace

bool readWholeFile(const std::string& path, std::string& contents, bool& exists) {
    contents.clear();
    exists = false;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return errno == ENOENT || errno == ENOTDIR;
    }
    exists = true;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    char buffer[8192];
    while (ok) {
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

bool replaceFileContents(const std::string& path, std::string_view contents) {
    struct stat old {};
    const bool exists = ::stat(path.c_str(), &old) == 0;
    if (exists && !S_ISREG(old.st_mode)) {
        return false;
    }
    std::string sibling;
    const int fd = createSibling(path, exists ? 0600 : 0666, sibling);
    if (fd < 0) {
        if (exists && (errno == EACCES || errno == EPERM)) {
            return writeInPlace(path, contents);
        }
        return false;
    }
    if (exists) {
        const bool sameOwner = old.st_uid == ::geteuid() && old.st_gid == ::getegid();
        if ((!sameOwner && ::fchown(fd, old.st_uid, old.st_gid) != 0) ||
            ::fchmod(fd, old.st_mode & 07777) != 0) {
            ::close(fd);
            ::unlink(sibling.c_str());
            return writeInPlace(path, contents);
        }
    }
    if (!finishFile(fd, contents) || ::rename(sibling.c_str(), path.c_str()) != 0) {
        ::unlink(sibling.c_str());
        return false;
    }
    return true;
}

}  // namespace numora
