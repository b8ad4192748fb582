/*
 * Answers questions about processes and the user from the links in /proc and from the user
 * database. Neither system call says beforehand how much room its answer needs, so each runs in a
 * loop that doubles its buffer until the answer fits. Names and paths for callers are decoded into
 * program texts, while executables are compared as raw bytes.
 */
#include "platform/process_info.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <utility>
#include <vector>

#include <string>

#include "platform/file_name_codec.h"

namespace numora {
namespace {

// The target of a link in /proc, as bytes; empty when it cannot be read.
std::string linkTarget(const std::string& path) {
    std::string buffer(256, '\0');
    for (;;) {
        const ssize_t n = ::readlink(path.c_str(), buffer.data(), buffer.size());
        if (n < 0) {
            return {};
        }
        // readlink cuts a long target without an error, so only a result shorter than the buffer
        // is known to be whole. A target of exactly 256 bytes is read again with 512.
        if (static_cast<std::size_t>(n) < buffer.size()) {
            buffer.resize(static_cast<std::size_t>(n));
            return buffer;
        }
        buffer.resize(buffer.size() * 2);
    }
}

}  // namespace

bool isOtherRunningInstance(int process) {
    if (process <= 0 || process == ::getpid()) {
        return false;
    }
    const std::string other = linkTarget("/proc/" + std::to_string(process) + "/exe");
    // Two links that cannot be read would both be empty and compare equal, hence the check first.
    return !other.empty() && other == linkTarget("/proc/self/exe");
}

Text executablePath() {
    std::string buffer(256, '\0');
    for (;;) {
        const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0) {
            return Text();
        }
        if (static_cast<std::size_t>(n) < buffer.size()) {
            buffer.resize(static_cast<std::size_t>(n));
            return decodeFileName(buffer);
        }
        buffer.resize(buffer.size() * 2);
    }
}

std::optional<UserRecord> effectiveUserRecord() {
    std::vector<char> buffer(1024);
    for (;;) {
        passwd entry{};
        passwd* found = nullptr;
        const int error = ::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found);
        // The buffer stops growing at 1 MiB; an ERANGE after that ends as no entry.
        if (error == ERANGE && buffer.size() < (1u << 20)) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        if (error != 0 || found == nullptr) {
            return std::nullopt;
        }
        // The entry's strings lie in `buffer`, so they are decoded before it goes.
        return UserRecord{found->pw_name ? decodeFileName(found->pw_name) : Text(),
                          found->pw_dir ? decodeFileName(found->pw_dir) : Text()};
    }
}

std::optional<Text> logonName() {
    std::optional<UserRecord> user = effectiveUserRecord();
    if (!user || user->name.empty()) {
        return std::nullopt;
    }
    return std::move(user->name);
}

}  // namespace numora
