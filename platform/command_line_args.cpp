/*
 * Sorts the non-empty arguments into paths and refused addresses, keeping their order within each
 * list. An argument with no scheme, or one that names something on disk, goes straight to
 * incomingPath. The rest go to addressPath, which picks the file rule or the mount lookup by
 * scheme, and an empty result there means refusal.
 */
#include "platform/command_line_args.h"

#include <sys/stat.h>

#include <QByteArray>
#include <QUrl>

#include <optional>
#include <string_view>

#include "core/address_argument.h"
#include "platform/dropped_paths.h"
#include "platform/file_name_codec.h"
#include "platform/incoming_path.h"
#include "platform/mounted_address.h"

namespace numora {

namespace {

bool namesAnItem(const char* argument) {
    struct stat status {};
    // lstat does not follow links, so a dangling symbolic link still counts as an item.
    return ::lstat(argument, &status) == 0;
}

// The address as QUrl reads it. Bytes outside printable ASCII are percent-encoded first, so
// that a byte that is not UTF-8 reaches the path as itself, not as a replacement character.
QUrl addressUrl(std::string_view argument) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    QByteArray encoded;
    encoded.reserve(static_cast<qsizetype>(argument.size()));
    for (const char c : argument) {
        const auto byte = static_cast<unsigned char>(c);
        // "%" (0x25) passes through unchanged, so escapes already in the address are not encoded
        // twice. Byte 0xE9 becomes "%E9": the high half is 14, the low half 9.
        if (byte <= 0x20 || byte >= 0x7F) {
            encoded += '%';
            encoded += kHex[byte >> 4];
            encoded += kHex[byte & 0xF];
        } else {
            encoded += c;
        }
    }
    return QUrl::fromEncoded(encoded);
}

std::optional<Text> addressPath(std::string_view argument, std::string_view scheme) {
    // A file address that yields no path ends here, without a mount lookup.
    if (QByteArray(scheme.data(), static_cast<qsizetype>(scheme.size())).toLower() == "file") {
        return fileAddressPath(addressUrl(argument));
    }
    if (std::optional<std::string> path = mountedAddressPath(std::string(argument))) {
        return incomingPath(*path);
    }
    return std::nullopt;
}

}  // namespace

CommandLineParameters commandLineParameters(int argc, const char* const* argv) {
    CommandLineParameters parameters;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument(argv[i]);
        if (argument.empty()) {
            continue;
        }
        const std::string_view scheme = addressScheme(argument);
        // The disk is asked only when there is a scheme, and before the address is read, so an
        // existing item wins.
        if (scheme.empty() || namesAnItem(argv[i])) {
            parameters.paths.push_back(incomingPath(argument));
        } else if (std::optional<Text> path = addressPath(argument, scheme)) {
            parameters.paths.push_back(std::move(*path));
        } else {
            parameters.refusedAddresses.push_back(decodeFileName(argument));
        }
    }
    return parameters;
}

}  // namespace numora
