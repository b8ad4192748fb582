// What a run's journal records of each planned item's identity, and when: in the plan, or,
// on file systems that do not keep inode numbers, just before the item's first move.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <string>

#include "core/path_parts.h"
#include "platform/journal_file.h"
#include "platform/posix_file_system.h"

namespace numora {

namespace {

// An identity as the journal writes it: " <device>.<inode>" (0.0 when nothing is there), then
// where there is one the item's description: " <kind><size>.<time of last change>" (for
// example " f1024.1797499805000000000").
void appendIdentityText(std::string& out, const ItemIdentity& item) {
    char digits[24];
    const auto add = [&](auto number) {
        out.append(digits, std::to_chars(digits, digits + sizeof digits, number).ptr);
    };
    out += ' ';
    add(item.device);
    out += '.';
    add(item.inode);
    if (item.described()) {
        out += ' ';
        out += item.kind;
        add(item.size);
        out += '.';
        add(item.modified);
    }
}

// The identity of the item at the path's bytes from one look, described or not.
ItemIdentity lookedIdentity(const char* path, bool describe, bool& isFolder) {
    ItemIdentity item;
    struct stat st {};
    isFolder = false;
    if (::lstat(path, &st) == 0) {
        item = {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
        isFolder = S_ISDIR(st.st_mode);
        if (describe) {
            posix::describe(item, st.st_mode, static_cast<std::uint64_t>(st.st_size),
                            posix::nanoseconds(st.st_mtim.tv_sec, st.st_mtim.tv_nsec));
        }
    }
    return item;
}

}  // namespace

// The identity of the item at the path whose bytes are given, added to buffer_: recovery tells
// by it whether a name still holds the item the run planned. Where the file system does not
// keep inode numbers, the item's description follows. The path as the run's list gives it
// starts at `asGivenAt` (after the working folder put before a relative one): that is what the
// known identities are looked up by.
//
// A Convert whose items all lie where inode numbers do not last (network shares, FUSE drives)
// looks at no item for its plan, which holds " ?" instead: each item is looked at just before
// its first move (describeBefore()), where the look costs no extra round trip to the server
// (the move finds the name in the kernel's caches).
void JournalFile::appendIdentity(std::string_view path, std::size_t asGivenAt,
                                 const PlanSource& plan, std::size_t i) {
    ItemIdentity item;
    if (plan.knownIdentity(i, item)) {
        // Described where the file system does not keep inode numbers, as a look here would.
        item = keepsInodeNumbers(path)
                   ? ItemIdentity{item.device, item.inode}
                   : ItemIdentity{item.device, item.inode, 0, item.kind, item.size, item.modified};
    } else if (describesAtMoves_) {
        buffer_ += " ?";
        undescribed_[i] = true;
        ++undescribedLeft_;
        return;
    } else if (known_ == nullptr || !known_->knownIdentity(path.substr(asGivenAt), item)) {
        const std::string bytes(path);
        bool isFolder = false;
        item = lookedIdentity(bytes.c_str(), !keepsInodeNumbers(bytes), isFolder);
    }
    appendIdentityText(buffer_, item);
}

// Before planned item `item`'s first move: its identity ("d"), from a look at it, and those of
// the next items not yet looked at (kDescribedAhead in all, looked at well within the time the
// kernel keeps a name it has looked up), then synced: after a power cut the records of the
// moves may be lost while the moves are not, and recovery finds the items by these
// identities. Where one of them is a folder, every item not yet looked at is looked at: the
// paths of the items inside it change when it moves.
void JournalFile::describeBefore(std::size_t item) {
    constexpr std::size_t kDescribedAhead = 64;
    bool folderSeen = false;
    for (std::size_t i = item, written = 0; i < undescribed_.size() && undescribedLeft_ != 0 &&
                                            intact() && (folderSeen || written < kDescribedAhead);
         ++i) {
        if (undescribed_[i]) {
            bool isFolder = false;
            appendDescription(i, lookedIdentity(plannedPath(i).c_str(), true, isFolder));
            folderSeen = folderSeen || isFolder;
            ++written;
        }
    }
    if (folderSeen) {
        describeAll();
    } else {
        syncRecords();
    }
}

// Every planned item not yet looked at (before a move that is not as planned: any item's path
// may change with it, and the plan's paths hold until then), synced.
void JournalFile::describeAll() {
    for (std::size_t i = 0; i < undescribed_.size() && undescribedLeft_ != 0 && intact(); ++i) {
        if (undescribed_[i]) {
            bool isFolder = false;
            appendDescription(i, lookedIdentity(plannedPath(i).c_str(), true, isFolder));
        }
    }
    syncRecords();
}

void JournalFile::syncRecords() {
    if (intact() && ::fdatasync(fd_) != 0) {
        fail(errno);
    }
}

void JournalFile::appendDescription(std::size_t item, const ItemIdentity& identity) {
    std::string record = "d";
    char digits[24];
    record.append(digits, std::to_chars(digits, digits + sizeof digits, item).ptr);
    appendIdentityText(record, identity);
    record += '\n';
    const std::size_t at = used_;
    if (append(record)) {
        undescribed_[item] = false;
        --undescribedLeft_;
        describedAt_.push_back({at, item});
    }
}

std::string JournalFile::plannedPath(std::size_t item) const {
    const PlannedBytes& p = planned_[item];
    return std::string(map_ + p.pathAt, p.pathSize);
}

// Whether the file system holding the item at `path` keeps inode numbers; asked once for each
// folder in a row.
bool JournalFile::keepsInodeNumbers(std::string_view path) {
    const std::string_view folder = folderWithSeparator(path);
    if (folder != keepsFolder_) {
        keepsFolder_ = folder;
        keeps_ = posix::inodeNumbersKeptAt(std::string(folder.empty() ? "." : folder).c_str());
    }
    return keeps_;
}

}  // namespace numora
