#include "platform/folder_listing_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "core/name_rules.h"
#include "platform/file_name_codec.h"

namespace numora {
namespace {

// Below this many listed items a folder is never read: opening it costs more than the looks.
constexpr std::size_t kMinimumItems = 16;
// A look per item costs about as much as reading this many entries of a folder.
constexpr std::size_t kEntriesPerLook = 8;
// Bytes a folder's size on disk grows by per entry, at least (ext4 with short names; tmpfs
// counts 20): its size divided by this overstates its entries rather than understating them.
constexpr std::size_t kBytesPerEntry = 16;

// "dir/name" -> "dir/" and "name"; "name" -> "" and "name"; "/name" -> "/" and "name".
std::pair<std::string_view, std::string_view> splitPath(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string_view::npos) {
        return {{}, path};
    }
    return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

bool isNameInFolder(std::string_view name) {
    return !name.empty() && name != "." && name != "..";
}

// A name the reading may answer for: an item that exists whatever its type, as long as it is
// no link (followed, a link may dangle) and its type is known.
bool answersForType(unsigned char type) {
    return type != DT_LNK && type != DT_UNKNOWN;
}

}  // namespace

FolderListingFileSystem::FolderListingFileSystem(const EntryList& list, Reading reading)
    : reading_(reading) {
    Text previous;
    Folder* folder = nullptr;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const TextView path = list.path(i);
        const TextView prefix =
            path.substr(0, path.size() - fileNamePart(path, list.pathStyle()).size());
        if (folder == nullptr || prefix != previous) {
            previous = prefix;
            folder = &folders_[encodeFileName(prefix)];
        }
        ++folder->listedItems;
    }
}

bool FolderListingFileSystem::encode(TextView path, std::string& out) const {
    out = encodeFileName(path);
    // A text with U+0000 has no file name: the system would read the bytes before it only.
    return out.find('\0') == std::string::npos;
}

void FolderListingFileSystem::decide(const std::string& folderPath, Folder& folder) {
    folder.decided = true;
    const std::string open = folderPath.empty() ? std::string(".") : folderPath;
    if (reading_ == Reading::Automatic) {
        struct stat st;
        if (folder.listedItems < kMinimumItems || ::stat(open.c_str(), &st) != 0 ||
            static_cast<std::size_t>(st.st_size) / kBytesPerEntry >
                folder.listedItems * kEntriesPerLook) {
            return;
        }
    }
    // In a folder that can be read but not searched every look fails with "access denied",
    // which counts as existing; the reading would say otherwise.
    if (::access(open.c_str(), X_OK) != 0) {
        return;
    }
    DIR* dir = ::opendir(open.c_str());
    if (dir == nullptr) {
        return;
    }
    while (const dirent* entry = ::readdir(dir)) {
        if (answersForType(entry->d_type) && isNameInFolder(entry->d_name)) {
            folder.present.emplace(entry->d_name);
        }
    }
    ::closedir(dir);
    folder.read = true;
    ++foldersRead_;
}

// The reading of the folder that holds `path`, when that folder is read.
FolderListingFileSystem::Folder* FolderListingFileSystem::readFolderOf(const std::string& path) {
    const auto [folderPath, name] = splitPath(path);
    if (!isNameInFolder(name)) {
        return nullptr;
    }
    const auto found = folders_.find(folderPath);
    if (found == folders_.end()) {
        return nullptr;
    }
    if (!found->second.decided) {
        decide(found->first, found->second);
    }
    return found->second.read ? &found->second : nullptr;
}

bool FolderListingFileSystem::exists(TextView path) {
    if (path != lastText_) {
        lastText_ = path;
        lastValid_ = encode(path, lastBytes_);
    }
    if (!lastValid_) {
        return false;
    }
    if (const Folder* folder = readFolderOf(lastBytes_)) {
        if (folder->present.count(std::string(splitPath(lastBytes_).second)) != 0) {
            return true;
        }
    }
    return posix::exists(lastBytes_.c_str());
}

void FolderListingFileSystem::forgetName(const std::string& path) {
    if (Folder* folder = readFolderOf(path)) {
        folder->present.erase(std::string(splitPath(path).second));
    }
}

void FolderListingFileSystem::forgetFoldersUnder(const std::string& path) {
    const std::string inside = path + '/';
    auto it = folders_.lower_bound(inside);
    while (it != folders_.end() && it->first.compare(0, inside.size(), inside) == 0) {
        it = folders_.erase(it);
    }
}

bool FolderListingFileSystem::moveNoReplace(TextView from, TextView to) {
    if (from != lastText_) {
        lastText_ = from;
        lastValid_ = encode(from, lastBytes_);
    }
    if (!lastValid_ || !encode(to, to_)) {
        lastMoveError_ = EINVAL;
        return false;
    }
    if (!posix::moveNoReplace(lastBytes_.c_str(), to_.c_str())) {
        lastMoveError_ = errno;
        // Something is not as the reading says (or the names are not valid there).
        forgetName(lastBytes_);
        forgetName(to_);
        return false;
    }
    lastMoveError_ = 0;
    Folder* fromFolder = readFolderOf(lastBytes_);
    const bool wasPresent =
        fromFolder != nullptr &&
        fromFolder->present.erase(std::string(splitPath(lastBytes_).second)) != 0;
    if (Folder* toFolder = readFolderOf(to_); toFolder != nullptr && wasPresent) {
        toFolder->present.emplace(splitPath(to_).second);
    }
    // Readings of folders inside the moved item name what is now elsewhere.
    forgetFoldersUnder(lastBytes_);
    forgetFoldersUnder(to_);
    return true;
}

}  // namespace numora
