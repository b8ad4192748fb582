// The file system as Convert sees it, on Linux. Paths are program texts, turned into bytes
// with the file-name codec before every system call.
//
// Moves never replace anything. The kernel's no-replace rename does that in one step. Some
// file systems refuse the flag (exFAT, NTFS, sshfs and rclone through FUSE answer EINVAL):
// there a file is given its new name as a hard link and loses the old one, and where hard
// links do not exist or do not show as one file under two names (folders; exFAT, rclone,
// sshfs) the target is first reserved with an exclusive create (an empty file, or an empty
// folder for a folder) and the item is then renamed over its reservation.
// Another program that creates the target meanwhile finds it taken, never the other way
// round.
#pragma once

#include <sys/vfs.h>

#include <cstdint>
#include <string>

#include "core/file_system.h"
#include "platform/folder_moves.h"
#include "platform/move_queue.h"
#include "platform/move_way.h"

namespace numora {

namespace posix {

// Turns a program text into the bytes of a path, in `out` (replacing what it held). False
// when the text has no file name: with U+0000 in it, the system would read the bytes before it
// only.
bool encodePath(TextView path, std::string& out);

// A path taken as a program text and kept encoded, made anew only when the text changes:
// Convert looks at an item and then moves it, and asks so about tens of thousands of paths in
// a row (the buffers are reused).
class EncodedPath {
public:
    // True when `path` is not the text taken last, so its bytes were made anew.
    bool take(TextView path);
    // Whether the text has a file name (see encodePath); bytes() is only worth using then.
    bool valid() const { return valid_; }
    const std::string& bytes() const { return bytes_; }

private:
    Text text_;
    std::string bytes_;
    bool valid_ = true;  // the empty text, encoded
};

// Path names are NUL-terminated byte strings.
bool exists(const char* path);
// What is at a path: an item (as exists() says), nothing, or only a name, a link whose item
// cannot be reached.
enum class Presence { None, Item, NameOnly };
Presence presence(const char* path);

// Makes the folder and its missing parents, private to the user (mode 0700). False when it
// cannot be made or is no folder.
bool makePrivateFolders(const std::string& folder);
// The kernel's no-replace rename and its fallbacks, as described above. On false, errno says
// why (EEXIST when something is at `to`).
bool moveNoReplace(const char* from, const char* to);
// The same with the names taken in the folder open as `folder` (AT_FDCWD: the working
// folder), starting with `way` and leaving in it the way to start with next time there. A
// link that fails for any reason but a taken target goes on to a reservation; the item is
// looked at only then (a folder is reserved as a folder).
bool moveNoReplaceAt(int folder, const char* fromName, const char* toName, MoveWay& way);

// The two fallbacks on their own, with names in the working folder or in `folder`.
enum class LinkMove { Moved, Refused, NoHardLinks };
LinkMove moveByLink(const char* from, const char* to);
LinkMove moveByLinkAt(int folder, const char* fromName, const char* toName);
// Reserves `to` (an empty folder when `folder`, else an empty file), renames `from` over it,
// and removes the reservation again when the rename fails.
bool moveByReservation(const char* from, const char* to, bool folder);
bool moveByReservationAt(int folder, const char* fromName, const char* toName, bool isFolder);
// What the first move by reservation in a folder adds to its reservation's name while it
// tries links on it (see MoveWay::LinkUnproven).
inline constexpr const char* kLinkTrialSuffix = ".numora-link";

// Whether a file system of that kind keeps each item's inode number for its life and gives
// the same one in a folder's reading as in a look: ext4 (and ext2, ext3), xfs, btrfs, tmpfs.
// FUSE ones may make the numbers up per mount or per look.
bool inodeNumbersKept(const struct statfs& fs);
// The same for the file system that holds `path` (false where it cannot be told).
bool inodeNumbersKeptAt(const char* path);

// A time a look gives (seconds and nanoseconds), in nanoseconds since the epoch.
inline std::int64_t nanoseconds(std::int64_t seconds, std::int64_t nanoseconds) {
    return seconds * 1'000'000'000 + nanoseconds;
}

// Sets the item's kind, size and time of last change from a look at it (st_mode or
// stx_mode, the size, the time in nanoseconds since the epoch).
void describe(ItemIdentity& item, unsigned mode, std::uint64_t size, std::int64_t modified);

}  // namespace posix

class PosixFileSystem final : public FileSystem {
public:
    bool exists(TextView path) override;
    bool moveNoReplace(TextView from, TextView to) override;
    bool movePlanned(std::size_t, TextView from, TextView to) override {
        return moveNoReplace(from, to);
    }
    bool dropSecondName(TextView keep, TextView name) override;
    bool dropReservation(TextView name, std::int64_t since) override;
    ItemIdentity identity(TextView path) override;
    // Looks at the second half of the paths on a helper meanwhile.
    std::vector<ItemIdentity> identities(const std::vector<TextView>& paths) override;
    // By posix::inodeNumbersKept.
    bool keepsIdentities(TextView path) override;
    int lastMoveError() const override { return lastMoveError_; }

    // It knows no item without a look; the one who asks (Undo's check, which has just looked)
    // may know. Moves are handed over to moveQueue() while it is open
    // (posix::OpenMoveQueue); until then, or without that, every move is made when asked. So is
    // every move on a file system that does not keep inode numbers: there a recovery can
    // tell where an item went only while the journal leaves no more than its last move in
    // doubt.
    Known known(TextView) override { return Known::Unknown; }
    bool handOverPlanned(std::size_t entry, TextView from, TextView to) override;
    Settled settle() override;
    Settled cancel() override;
    posix::MoveQueue& moveQueue() { return queue_; }

private:
    // False when the text has no file name.
    bool encodeFrom(TextView path);
    Settled settled(posix::MoveQueue::Settled queued);

    posix::EncodedPath from_;
    std::string to_;            // reused for every move
    std::string keepsFolder_;   // the folder whose file system was asked about last
    bool keepsThere_ = false;   // and whether it keeps inode numbers
    posix::FolderMoves moves_;  // a move in a folder goes through a handle on it
    int lastMoveError_ = 0;
    posix::MoveQueue queue_{moves_};  // moves_ is the mover's between a hand-over and settle()
};

}  // namespace numora
