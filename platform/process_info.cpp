#include "platform/process_info.h"

#include <unistd.h>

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

}  // namespace numora
