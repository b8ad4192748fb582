#include "platform/process_info.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include <string>

#include "platform/file_name_codec.h"

namespace numora {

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

std::optional<Text> logonName() {
    std::vector<char> buffer(1024);
    for (;;) {
        passwd entry{};
        passwd* found = nullptr;
        const int error = ::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found);
        if (error == ERANGE && buffer.size() < (1u << 20)) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        if (error != 0 || found == nullptr || found->pw_name == nullptr ||
            found->pw_name[0] == '\0') {
            return std::nullopt;
        }
        return decodeFileName(found->pw_name);
    }
}

}  // namespace numora
