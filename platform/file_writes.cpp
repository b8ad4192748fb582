/*
 * Loops over the system calls that may transfer only part of the bytes, and a folder sync that
 * reports its error as a number.
 */
#include "platform/file_writes.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace numora {

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // Zero bytes written counts as failure too, or the loop might never end.
        if (n <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

bool readAllAt(int fd, std::string& data, std::size_t size) {
    data.resize(size);
    std::size_t done = 0;
    while (done < size) {
        // pread leaves the descriptor's own offset where it was.
        const ssize_t n = ::pread(fd, data.data() + done, size - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

int syncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return errno;
    }
    // errno is saved before close, which could overwrite it.
    const int error = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return error;
}

}  // namespace numora
