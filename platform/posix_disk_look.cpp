#include "platform/posix_disk_look.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "core/name_rules.h"
#include "platform/file_name_codec.h"
#include "platform/posix_file_system.h"

namespace numora {

namespace {

constexpr std::size_t kNameMaxBytes = 255;

enum class CaseProbe { Heeds, Ignores, Unknown };

bool hasAsciiLetter(const std::string& name) {
    for (char c : name) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
            return true;
        }
    }
    return false;
}

bool listsName(const std::string& folder, const std::string& name) {
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr) {
        return false;
    }
    bool found = false;
    while (const dirent* entry = ::readdir(dir)) {
        if (name == entry->d_name) {
            found = true;
            break;
        }
    }
    ::closedir(dir);
    return found;
}

// Looks the item up again with A-Z flipped in case.
CaseProbe probeName(const std::string& folder, const std::string& name) {
    if (!hasAsciiLetter(name)) {
        return CaseProbe::Unknown;
    }
    std::string flipped = name;
    for (char& c : flipped) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 0x20);
        } else if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c + 0x20);
        }
    }
    struct stat item;
    struct stat other;
    if (::lstat((folder + name).c_str(), &item) != 0) {
        return CaseProbe::Unknown;
    }
    if (::lstat((folder + flipped).c_str(), &other) != 0) {
        return CaseProbe::Heeds;
    }
    if (item.st_dev == other.st_dev && item.st_ino == other.st_ino) {
        return CaseProbe::Ignores;
    }
    // Two items, or one whose lookups give different numbers (FUSE file systems number each
    // name they are asked for): the folder tells whether it holds the flipped name itself.
    return listsName(folder, flipped) ? CaseProbe::Heeds : CaseProbe::Ignores;
}

// The first item of the folder whose name tells.
CaseProbe probeFolder(const std::string& folder) {
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr) {
        return CaseProbe::Unknown;
    }
    CaseProbe answer = CaseProbe::Unknown;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") {
            continue;
        }
        answer = probeName(folder, name);
        if (answer != CaseProbe::Unknown) {
            break;
        }
    }
    ::closedir(dir);
    return answer;
}

}  // namespace

// Convert's own existence test; what it finds absent may still hold the name.
DiskLook::Occupant PosixDiskLook::occupant(TextView path) {
    std::string bytes;
    if (!posix::encodePath(path, bytes)) {
        return Occupant::None;
    }
    switch (posix::presence(bytes.c_str())) {
        case posix::Presence::Item:
            return Occupant::Item;
        case posix::Presence::NameOnly:
            return Occupant::OccupiedOnly;
        case posix::Presence::None:
            break;
    }
    return Occupant::None;
}

bool PosixDiskLook::ignoresCase(TextView folder) {
    const Text key(folder);
    if (const auto found = ignoresCase_.find(key); found != ignoresCase_.end()) {
        return found->second;
    }
    // A folder that is not there, or holds no name that tells, is taken to be on the volume
    // of the folder above it.
    std::string bytes = encodeFileName(folder);
    CaseProbe answer = CaseProbe::Unknown;
    while (answer == CaseProbe::Unknown && bytes.size() > 1) {
        answer = probeFolder(bytes);
        const std::size_t slash = bytes.rfind('/', bytes.size() - 2);
        if (slash == std::string::npos) {
            break;
        }
        bytes.resize(slash + 1);
    }
    const bool ignores = answer == CaseProbe::Ignores;
    ignoresCase_.emplace(key, ignores);
    return ignores;
}

int PosixDiskLook::nameRefusal(TextView folder, TextView name) {
    (void)folder;
    if (name.empty() || name == u"." || name == u".." || name.find(u'/') != TextView::npos ||
        name.find(u'\0') != TextView::npos) {
        return EINVAL;
    }
    return encodeFileName(name).size() > kNameMaxBytes ? ENAMETOOLONG : 0;
}

}  // namespace numora
