#include "platform/folder_listing_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <new>
#include <string_view>
#include <system_error>

#include "core/name_rules.h"
#include "core/path_parts.h"
#include "core/path_subtree.h"
#include "platform/file_name_codec.h"
#include "platform/name_sort.h"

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
    return {folderWithSeparator(path), namePart(path)};
}

bool isNameInFolder(std::string_view name) {
    return !name.empty() && name != "." && name != "..";
}

// A name the reading may answer for: an item that exists whatever its type, as long as it is
// no link (followed, a link may dangle) and its type is known.
bool answersForType(unsigned char type) {
    return type != DT_LNK && type != DT_UNKNOWN;
}

// Whether the open folder lies on a file system whose readings give each file the inode
// number a look at it gives; its device is set.
bool inodesAsLooks(int folder, std::uint64_t& device) {
    struct stat st;
    struct statfs fs;
    if (::fstat(folder, &st) != 0 || ::fstatfs(folder, &fs) != 0) {
        return false;
    }
    device = static_cast<std::uint64_t>(st.st_dev);
    return posix::inodeNumbersKept(fs);
}

}  // namespace

namespace {

// The place of `name` in the sorted `names`, or names.size(); `at` is where the last search
// ended, and is set to where this one did.
std::size_t findName(const std::vector<std::string>& names, std::string_view name,
                     std::size_t& lastFound) {
    const std::size_t n = names.size();
    if (n == 0) {
        return n;
    }
    std::size_t at = std::min(lastFound, n - 1);
    // Gallop from the last place towards the name, then search the span it lies in.
    std::size_t low = 0;
    std::size_t high = n;
    if (names[at] < name) {
        std::size_t step = 1;
        low = at + 1;
        while (at + step < n && names[at + step] < name) {
            low = at + step + 1;
            step *= 2;
        }
        high = std::min(n, at + step + 1);
    } else {
        std::size_t step = 1;
        high = at + 1;
        while (step <= at && name < names[at - step]) {
            high = at - step + 1;
            step *= 2;
        }
        low = step <= at ? at - step : 0;
    }
    const auto first = names.begin() + static_cast<std::ptrdiff_t>(low);
    const auto last = names.begin() + static_cast<std::ptrdiff_t>(high);
    const auto found = std::lower_bound(
        first, last, name, [](const std::string& a, std::string_view b) { return a < b; });
    if (found == last || *found != name) {
        return n;
    }
    lastFound = static_cast<std::size_t>(found - names.begin());
    return lastFound;
}

}  // namespace

std::size_t FolderListingFileSystem::Folder::find(std::string_view name) {
    return findName(names, name, lastFound);
}

bool FolderListingFileSystem::Folder::present(std::string_view name) {
    const std::size_t at = find(name);
    return at < names.size() && !gone[at];
}

void FolderListingFileSystem::Folder::takeOut(std::string_view name) {
    if (const std::size_t at = find(name); at < names.size()) {
        gone[at] = true;
    }
}

FolderListingFileSystem::Readings FolderListingFileSystem::unread(const EntryList& list) {
    Readings readings;
    Text previous;
    Folder* folder = nullptr;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const TextView path = list.path(i);
        const TextView prefix = folderWithSeparator(path, list.pathStyle());
        if (folder == nullptr || !sameText(prefix, previous)) {
            previous = prefix;
            folder = &readings.folders[encodeFileName(prefix)];
        }
        ++folder->listedItems;
    }
    return readings;
}

// A folder whose reading fails for want of memory is looked at item by item instead.
FolderListingFileSystem::Readings FolderListingFileSystem::read(Readings readings,
                                                                Reading reading) {
    for (auto& [path, folder] : readings.folders) {
        try {
            if (decide(path, folder, reading)) {
                ++readings.foldersRead;
            }
        } catch (const std::bad_alloc&) {
            folder.read = false;
            folder.names = {};
            folder.gone = {};
            folder.inodes = {};
        }
    }
    return readings;
}

FolderListingFileSystem::FolderListingFileSystem(std::future<Readings> readings)
    : pending_(std::move(readings)) {}

FolderListingFileSystem::FolderListingFileSystem(const EntryList& list, Reading reading) {
    std::promise<Readings> now;
    now.set_value(read(unread(list), reading));
    pending_ = now.get_future();
}

FolderListingFileSystem::~FolderListingFileSystem() {
    if (pending_.valid()) {
        pending_.wait();
    }
}

// The readings, once they are there: the first use waits for them (from either thread).
void FolderListingFileSystem::takeReadings() const {
    std::call_once(taken_, [this] {
        Readings readings = pending_.get();
        folders_ = std::move(readings.folders);
        foldersRead_ = readings.foldersRead;
    });
}

std::size_t FolderListingFileSystem::foldersRead() {
    takeReadings();
    return foldersRead_;
}

// Reads the folder where the rule says it is worth it; whether it did.
bool FolderListingFileSystem::decide(const std::string& folderPath, Folder& folder,
                                     Reading reading) {
    const std::string open = folderPath.empty() ? std::string(".") : folderPath;
    if (reading == Reading::Automatic) {
        struct stat st;
        if (folder.listedItems < kMinimumItems || ::stat(open.c_str(), &st) != 0 ||
            static_cast<std::size_t>(st.st_size) / kBytesPerEntry >
                folder.listedItems * kEntriesPerLook) {
            return false;
        }
    }
    // In a folder that can be read but not searched every look fails with "access denied",
    // which counts as existing; the reading would say otherwise.
    if (::access(open.c_str(), X_OK) != 0) {
        return false;
    }
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(open.c_str()), ::closedir);
    if (dir == nullptr) {
        return false;
    }
    folder.inodesKept = inodesAsLooks(::dirfd(dir.get()), folder.device);
    folder.names.reserve(folder.listedItems);
    folder.inodes.reserve(folder.listedItems);
    while (const dirent* entry = ::readdir(dir.get())) {
        if (answersForType(entry->d_type) && isNameInFolder(entry->d_name)) {
            folder.names.emplace_back(entry->d_name);
            // A folder may be a mount point, whose look gives the mounted root instead.
            folder.inodes.push_back(entry->d_type == DT_DIR ? 0
                                    : folder.inodesKept     ? entry->d_ino
                                                            : 1);
        }
    }
    sortByBytes(folder.names, folder.inodes);
    folder.gone.assign(folder.names.size(), false);
    folder.read = true;
    return true;
}

bool FolderListingFileSystem::knownIdentity(std::string_view pathBytes, ItemIdentity& out) const {
    takeReadings();
    const auto [folderPath, name] = splitPath(pathBytes);
    const auto found = folders_.find(folderPath);
    if (!isNameInFolder(name) || found == folders_.end() || !found->second.inodesKept) {
        return false;
    }
    const Folder& folder = found->second;
    const std::size_t at = findName(folder.names, name, identityHint_);
    if (at == folder.names.size() || folder.inodes[at] == 0) {
        return false;
    }
    out = {folder.device, folder.inodes[at]};
    return true;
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
    return found->second.read ? &found->second : nullptr;
}

// Convert looks at an item and then moves it: the path taken last is kept encoded, with the
// reading of its folder.
bool FolderListingFileSystem::takeLast(TextView path) {
    if (last_.take(path) || !lastFolderKnown_) {
        lastFolder_ = last_.valid() ? readFolderOf(last_.bytes()) : nullptr;
        lastFolderKnown_ = true;
    }
    return last_.valid();
}

bool FolderListingFileSystem::exists(TextView path) {
    takeReadings();
    if (!takeLast(path)) {
        return false;
    }
    if (lastFolder_ != nullptr && lastFolder_->present(splitPath(last_.bytes()).second)) {
        return true;
    }
    return posix::exists(last_.bytes().c_str());
}

void FolderListingFileSystem::forgetName(const std::string& path) {
    if (Folder* folder = readFolderOf(path)) {
        folder->takeOut(splitPath(path).second);
    }
}

// forgetName() of the path taken last, whose folder's reading is at hand.
void FolderListingFileSystem::forgetLast() {
    if (lastFolder_ != nullptr) {
        lastFolder_->takeOut(splitPath(last_.bytes()).second);
    }
}

// The folders inside are those whose paths begin with `path` and a '/'. They sort among
// the paths that begin with `path` (usually none: most moves are of files).
void FolderListingFileSystem::forgetFoldersUnder(std::string_view path) {
    auto it = folders_.lower_bound(path);
    while (it != folders_.end() && std::string_view(it->first).starts_with(path)) {
        if (inside(it->first, path)) {
            it = folders_.erase(it);
            lastFolderKnown_ = false;  // it may have been the reading it held
        } else {
            ++it;
        }
    }
}

FileSystem::Known FolderListingFileSystem::known(TextView path) {
    takeReadings();
    if (!takeLast(path) || lastFolder_ == nullptr) {
        return Known::Unknown;
    }
    const std::size_t at = lastFolder_->find(splitPath(last_.bytes()).second);
    if (at == lastFolder_->names.size() || lastFolder_->gone[at]) {
        return Known::Unknown;
    }
    return lastFolder_->isFolder(at) ? Known::Folder : Known::File;
}

// Where the file system does not keep inode numbers, moves are made one at a time, as asked:
// a recovery there tells where an item went by its names and description, which is sure only
// while the journal leaves no more than its last move in doubt.
bool FolderListingFileSystem::handOverPlanned(std::size_t, TextView from, TextView to) {
    if (known(from) != Known::File || !lastFolder_->inodesKept || !posix::encodePath(to, to_)) {
        return false;
    }
    const std::string& fromBytes = last_.bytes();
    if (!queue_.push(fromBytes, to_)) {
        return false;
    }
    // As a move made: the old name goes from the reading, which keeps the rest true.
    handedOver_.push_back({lastFolder_, lastFolder_->find(splitPath(fromBytes).second)});
    forgetLast();
    forgetFoldersUnder(fromBytes);
    forgetFoldersUnder(to_);
    return true;
}

FolderListingFileSystem::Settled FolderListingFileSystem::settle() {
    return settled(queue_.settle());
}

FolderListingFileSystem::Settled FolderListingFileSystem::cancel() {
    return settled(queue_.cancel());
}

// The moves dropped untried give their old names back to the readings; a refused one is
// taken as a refused move is, both names out.
FolderListingFileSystem::Settled FolderListingFileSystem::settled(
    posix::MoveQueue::Settled queued) {
    if (queued.error != 0) {
        const bool tried = queued.error != ECANCELED;
        for (std::size_t k = queued.made + (tried ? 1 : 0); k < handedOver_.size(); ++k) {
            handedOver_[k].folder->gone[handedOver_[k].at] = false;
        }
        if (tried) {
            forgetName(queue_.refusedTarget());
            lastMoveError_ = queued.error;
        }
    }
    handedOver_.clear();
    return {queued.made, queued.error};
}

bool FolderListingFileSystem::moveNoReplace(TextView from, TextView to) {
    takeReadings();
    if (!takeLast(from) || !posix::encodePath(to, to_)) {
        lastMoveError_ = EINVAL;
        return false;
    }
    const std::string& fromBytes = last_.bytes();
    if (!moves_.moveNoReplace(fromBytes, to_)) {
        lastMoveError_ = errno;
        // Something is not as the reading says (or the names are not valid there).
        forgetLast();
        forgetName(to_);
        return false;
    }
    lastMoveError_ = 0;
    forgetLast();
    // Readings of folders inside the moved item name what is now elsewhere.
    forgetFoldersUnder(fromBytes);
    forgetFoldersUnder(to_);
    return true;
}

}  // namespace numora
