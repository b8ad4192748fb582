// The file system as Convert sees it, made for one run over one list: where the list holds
// many items of one folder, the folder is read once (names and types, as `ls` does) and the
// existence test of the items in it is answered from that reading instead of one look per
// item.
//
// The reading only ever says "present": a name it holds as a file or folder (not a link, not
// of unknown type) exists. Everything else gets a real look at the disk, as in
// PosixFileSystem: a name the reading does not hold (the volume may ignore case, or the item
// may have come after the reading), a symbolic link (a dangling one does not exist), and
// every name in a folder that was not read. The run's own moves keep the reading true: a
// successful move takes the old name out (the new name, which the reading did not hold, is
// looked at on disk if it is ever asked about), and takes out the readings of folders
// inside a moved folder; a refused move takes both names out, so that whatever another
// program did to them is looked at on disk from then on.
//
// The reading is kept sorted, and each search starts where the last one ended: the list
// asks about its items in about the order of their names, so most searches take a step or
// two through memory that is already at hand.
//
// The folders are read off the run's thread, by a task that the one that runs the Convert
// starts (ui/convert_runner.cpp), so that the run prepares itself meanwhile (its record of the
// items, its journal's plan); the first look or move waits for them. A folder is read when the list
// holds at least `minimumItems` of its items and about as many as an eighth of its entries (judged
// from its size on disk): reading a folder costs far less per name than a look per item, but a few
// items of a huge folder are looked at faster one by one. Moves are those of
// PosixFileSystem, made through a handle on their folder (platform/folder_moves.h).
//
// Example: 100,000 listed files of one folder: one reading, then only renames; 3 listed files
// of a folder of 100,000: three looks, as before.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "core/entry_list.h"
#include "core/file_system.h"
#include "platform/folder_moves.h"
#include "platform/known_identities.h"
#include "platform/move_queue.h"
#include "platform/posix_file_system.h"

namespace numora {

// Convert's file system looks at no item's identity (the journal's plan asks KnownIdentities).
class FolderListingFileSystem final : public LooksAtNoItem<>, public KnownIdentities {
public:
    enum class Reading {
        Automatic,  // by the rule above
        Always,     // every folder holding a listed item (for tests over small folders)
    };

    // The folders' readings, each with the number of the list's items in it; made by
    // read(unread(list), reading), which the one that runs a Convert starts off its thread
    // (core/background_task.h) so that the run prepares itself meanwhile.
    struct Readings;
    static Readings unread(const EntryList& list);
    static Readings read(Readings readings, Reading reading);

    // Made with the readings to come: the first look, move or knownIdentity() waits for them.
    explicit FolderListingFileSystem(std::future<Readings> readings);
    // The same with the folders read at once, on this thread.
    explicit FolderListingFileSystem(const EntryList& list, Reading reading = Reading::Automatic);
    ~FolderListingFileSystem() override;
    FolderListingFileSystem(const FolderListingFileSystem&) = delete;
    FolderListingFileSystem& operator=(const FolderListingFileSystem&) = delete;

    bool exists(TextView path) override;
    bool moveNoReplace(TextView from, TextView to) override;
    bool movePlanned(std::size_t, TextView from, TextView to) override {
        return moveNoReplace(from, to);
    }
    int lastMoveError() const override { return lastMoveError_; }

    // An item the readings hold is known: a file (or another item that is no folder and no
    // link) or a folder. Moves of known files are handed over to moveQueue() while the one who
    // runs the Convert holds it open (posix::OpenMoveQueue); until then, or without that,
    // every move is made when asked.
    Known known(TextView path) override;
    bool handOverPlanned(std::size_t entry, TextView from, TextView to) override;
    Settled settle() override;
    Settled cancel() override;
    posix::MoveQueue& moveQueue() { return queue_; }

    // The identity of a file (no folder, no link) whose folder was read, from the reading's
    // inode number, on file systems that give the same number there as a look at the item
    // (ext4, xfs, btrfs, tmpfs); the folder's device. For the journal's plan, which is
    // written on a thread of its own before the run's first move: until then the readings
    // do not change.
    bool knownIdentity(std::string_view pathBytes, ItemIdentity& out) const override;

    // Folders read so far (for tests).
    std::size_t foldersRead();

private:
    struct Folder {
        std::size_t listedItems = 0;
        bool read = false;  // false when not worth reading, or unreadable
        // Names of files and folders, links excluded, in byte order; and which of them the
        // run has taken out.
        std::vector<std::string> names;
        std::vector<bool> gone;
        // Each name's inode number where the reading tells it (inodesKept), else 1; 0 for a
        // folder (a mount point's look would give another number). The folder's device.
        std::vector<std::uint64_t> inodes;
        bool inodesKept = false;
        std::uint64_t device = 0;
        std::size_t lastFound = 0;  // where the last search ended

        // The place of `name` in names, or names.size() when it is not there.
        std::size_t find(std::string_view name);
        bool present(std::string_view name);
        void takeOut(std::string_view name);
        bool isFolder(std::size_t at) const { return inodes[at] == 0; }
    };

public:
    struct Readings {
        std::map<std::string, Folder, std::less<>> folders;  // by folder path: bytes up to and
                                                             // with its last '/'
        std::size_t foldersRead = 0;
    };

private:
    Folder* readFolderOf(const std::string& path);
    static bool decide(const std::string& folderPath, Folder& folder, Reading reading);
    void takeReadings() const;
    void forgetName(const std::string& path);
    void forgetLast();
    void forgetFoldersUnder(std::string_view path);
    bool takeLast(TextView path);
    Settled settled(posix::MoveQueue::Settled queued);

    mutable std::future<Readings> pending_;  // until the first use takes them
    mutable std::once_flag taken_;
    mutable std::map<std::string, Folder, std::less<>> folders_;  // as Readings::folders
    mutable std::size_t foldersRead_ = 0;
    mutable std::size_t identityHint_ = 0;  // where knownIdentity()'s last search ended

    // Convert tests an item and then moves it: the path taken last is kept encoded.
    posix::EncodedPath last_;
    Folder* lastFolder_ = nullptr;  // the reading of its folder (when read)
    bool lastFolderKnown_ = false;
    std::string to_;
    posix::FolderMoves moves_;
    int lastMoveError_ = 0;

    posix::MoveQueue queue_{moves_};  // moves_ is the mover's between a hand-over and settle()
    // Where the old name of each move handed over and not yet settled lies in its reading.
    struct HandedOver {
        Folder* folder;
        std::size_t at;
    };
    std::vector<HandedOver> handedOver_;
};

}  // namespace numora
