/*
 * Stores the items an Undo could not put back in a small text file beside the journal, reads them
 * back, and removes lists that no longer belong to anything. Writer and parser share the magic
 * line, the reason table and the length-prefixed name form, so a change to one needs the same
 * change in the other. A list is built in full under a hidden name and then renamed into place;
 * the sweep at the end tells the two kinds of file apart by that leading dot.
 */
#include "platform/left_items_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>

#include "platform/file_name_codec.h"
#include "platform/file_writes.h"

namespace numora {
namespace {

constexpr std::string_view kMagic = "numora left 1\n";
constexpr std::string_view kJournalExtension = ".journal";
constexpr std::string_view kExtension = ".left";

struct ReasonCode {
    LeftItem::Reason reason;
    char code;
};
// Used in both directions. A reason without an entry here would be written with no letter, and
// parse() would then reject the whole list.
constexpr ReasonCode kReasons[] = {
    {LeftItem::Reason::Gone, 'g'},
    {LeftItem::Reason::Replaced, 'r'},
    {LeftItem::Reason::OldNameTaken, 't'},
    {LeftItem::Reason::Refused, 'f'},
};

// The length counts encoded bytes, not the characters of the Text, so a name may itself hold
// blanks, colons or newlines.
void addName(std::string& out, const Text& path) {
    const std::string bytes = encodeFileName(path);
    out += std::to_string(bytes.size());
    out += ':';
    out += bytes;
}

// Reads "<length>:<bytes>" at `at`, then one blank.
bool takeName(std::string_view bytes, std::size_t& at, Text& name) {
    std::size_t size = 0;
    const auto [end, error] = std::from_chars(bytes.data() + at, bytes.data() + bytes.size(), size);
    const std::size_t colon = static_cast<std::size_t>(end - bytes.data());
    if (error != std::errc() || colon >= bytes.size() || bytes[colon] != ':' ||
        size > bytes.size() - colon - 1) {
        return false;
    }
    name = decodeFileName(bytes.substr(colon + 1, size));
    at = colon + 1 + size;
    if (at >= bytes.size() || bytes[at] != ' ') {
        return false;
    }
    ++at;
    return true;
}

// Accepts only whole records: the first malformed one fails the list, though items before it are
// already in `left`, so the caller has to clear them. The magic line alone is a valid, empty list.
bool parse(std::string_view bytes, std::vector<LeftItem>& left) {
    if (!bytes.starts_with(kMagic)) {
        return false;
    }
    std::size_t at = kMagic.size();
    while (at < bytes.size()) {
        LeftItem item;
        if (!bytes.substr(at).starts_with("l ")) {
            return false;
        }
        at += 2;
        // The last test makes sure that the reason letter and the blank after it exist before they
        // are indexed.
        if (!takeName(bytes, at, item.at) || !takeName(bytes, at, item.oldName) ||
            at + 2 > bytes.size()) {
            return false;
        }
        bool known = false;
        for (const ReasonCode& r : kReasons) {
            if (r.code == bytes[at]) {
                item.reason = r.reason;
                known = true;
            }
        }
        if (!known || bytes[at + 1] != ' ') {
            return false;
        }
        at += 2;
        const auto [end, error] =
            std::from_chars(bytes.data() + at, bytes.data() + bytes.size(), item.systemError);
        at = static_cast<std::size_t>(end - bytes.data());
        if (error != std::errc() || at >= bytes.size() || bytes[at] != '\n') {
            return false;
        }
        ++at;
        left.push_back(std::move(item));
    }
    return true;
}

// A bare file name has no slash, so its folder is the current one.
std::string folderOf(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string(".") : std::string(path.substr(0, slash));
}

// The hidden name the list is written under before it takes its own.
std::string hiddenPath(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::size_t at = slash == std::string::npos ? 0 : slash + 1;
    return path.substr(0, at) + "." + path.substr(at);
}

}  // namespace

std::string leftItemsPath(std::string_view journalPath) {
    if (journalPath.ends_with(kJournalExtension)) {
        journalPath.remove_suffix(kJournalExtension.size());
    }
    return std::string(journalPath) + std::string(kExtension);
}

bool keepLeftItems(const std::string& journalPath, const std::vector<LeftItem>& left) {
    std::string bytes(kMagic);
    for (const LeftItem& item : left) {
        bytes += "l ";
        addName(bytes, item.at);
        bytes += ' ';
        addName(bytes, item.oldName);
        bytes += ' ';
        for (const ReasonCode& r : kReasons) {
            if (r.reason == item.reason) {
                bytes += r.code;
            }
        }
        bytes += ' ';
        bytes += std::to_string(item.systemError);
        bytes += '\n';
    }
    const std::string path = leftItemsPath(journalPath);
    const std::string hidden = hiddenPath(path);
    ::unlink(hidden.c_str());  // left by a writer that was killed before its rename
    // O_EXCL creates a new file or fails, so nothing already under the hidden name is written
    // into.
    const int fd = ::open(hidden.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        return false;
    }
    // The contents are synced before the rename; otherwise a crash could leave the final name on a
    // file whose bytes never reached the disk.
    const bool written = writeAll(fd, bytes) && ::fsync(fd) == 0;
    // Saved at once, because close() may change errno.
    const int error = errno;
    ::close(fd);
    if (!written || ::rename(hidden.c_str(), path.c_str()) != 0) {
        // Taken before the unlink for the same reason, then put back for the caller.
        const int renameError = written ? errno : error;
        ::unlink(hidden.c_str());
        errno = renameError;
        return false;
    }
    // The rename is an entry in the folder, which needs its own sync to last through a crash.
    return syncFolder(folderOf(path)) == 0;
}

bool readLeftItems(const std::string& journalPath, std::vector<LeftItem>& left) {
    left.clear();
    const std::string path = leftItemsPath(journalPath);
    // O_NOFOLLOW refuses a symbolic link in the list's place, and O_NONBLOCK keeps the open from
    // waiting on a FIFO before fstat can tell what the file is.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) {
        return false;
    }
    struct stat st {};
    std::string bytes;
    const bool read = ::fstat(fd, &st) == 0 && isOwnPrivateFile(st) &&
                      readAllAt(fd, bytes, static_cast<std::size_t>(st.st_size));
    ::close(fd);
    if (!read || !parse(bytes, left)) {
        left.clear();
        return false;
    }
    return true;
}

void forgetLeftItems(const std::string& journalPath) {
    ::unlink(leftItemsPath(journalPath).c_str());
}

void dropStrayLeftItems(const JournalFolder& folder) {
    DIR* dir = ::opendir(folder.path().c_str());
    if (dir == nullptr) {
        return;
    }
    // Names are gathered first, so that no file is removed while the folder is still being read.
    std::vector<std::string> names;
    while (const dirent* e = ::readdir(dir)) {
        const std::string_view name = e->d_name;
        if (name.ends_with(kExtension)) {
            names.emplace_back(name);
        }
    }
    ::closedir(dir);
    for (const std::string& name : names) {
        const bool hidden = name[0] == '.';
        // Cuts the extension and any leading dot: ".7-4711.left" has 12 characters, 12 - 5 - 1
        // leaves "7-4711", and the journal is "7-4711.journal".
        const std::string journalName =
            name.substr(hidden ? 1 : 0, name.size() - kExtension.size() - (hidden ? 1 : 0)) +
            std::string(kJournalExtension);
        if (!isJournalName(journalName) || journalName[0] == '.') {
            continue;  // not a list the program makes
        }
        const std::string path = folder.path() + "/" + name;
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !isOwnPrivateFile(st)) {
            continue;
        }
        const std::string journal = folder.path() + "/" + journalName;
        struct stat journalStat {};
        // Only ENOENT counts as gone; after any other lstat error the journal may still exist, so
        // a visible list stays.
        const bool journalGone = ::lstat(journal.c_str(), &journalStat) != 0 && errno == ENOENT;
        // A hidden list is being written while its journal is held; one whose journal nobody
        // holds was left by a writer that was ended.
        if (journalGone || (hidden && folder.take(journalName) != nullptr)) {
            ::unlink(path.c_str());
        }
    }
}

}  // namespace numora
