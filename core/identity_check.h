// The identity check: whether the item standing under a name is the very item a run moved.
// Undo's verdict on each item of a finished run (keepOnlyTheRunsOwn()) and the recovery's search
// for the items of a run cut short (core/run_playback.cpp) both rest on these rules:
//
//   - Where the item's folder lies on a file system that keeps inode numbers
//     (FileSystem::keepsIdentities), the number alone tells the item, and an item made after
//     the run began is another one under a reused number (sameItemOfRun()).
//   - Elsewhere (exFAT, FAT, network shares and FUSE drives) a number proves nothing alone:
//     the item is told by its description, kind, size and time of last change
//     (sameDescription()); the recovery also asks the number where the numbers follow the
//     items through moves (numbersLastThroughMoves in core/run_playback.cpp).
//   - Where nothing tells (no identity recorded, or none to be had), the records decide.
#pragma once

#include <cstddef>
#include <cstdint>
#include <future>
#include <vector>

#include "core/file_system.h"
#include "core/left_item.h"
#include "core/run_journal.h"
#include "core/run_playback.h"
#include "core/text.h"

namespace numora {

// Whether an item is still what it was described as: of the same kind and, but for a folder
// (whose content changes when the items in it are renamed), of the same size and last
// changed at the same time, to within the two seconds FAT keeps times to (exFAT keeps them to
// 10 ms, and a look at an item the system still holds in memory gives its time finer than
// the disk keeps it, so one item may show two times). A file written since, or another item
// made under the name, differs (its time is that of the change or of its making).
inline bool sameDescription(const ItemIdentity& now, const ItemIdentity& recorded) {
    constexpr std::int64_t kTimeKept = 2'000'000'000;  // nanoseconds
    const std::int64_t apart = now.modified - recorded.modified;
    return recorded.described() && now.kind == recorded.kind &&
           (recorded.kind == 'd' ||
            (now.size == recorded.size && apart < kTimeKept && apart > -kTimeKept));
}

// Whether an item now has the identity recorded: by its inode number alone. The number of the
// device may change between the run and a later start (a disk attached again, a FUSE file
// system mounted again), and the names compared lie in the item's own folder, on one file
// system.
inline bool sameItem(const ItemIdentity& now, const ItemIdentity& recorded) {
    return recorded.known() && now.inode == recorded.inode;
}

// The same for an item of a run that began at `runBegan` (nanoseconds since the epoch, 0
// unknown): a file system gives a freed inode number to the next item made, so an item made
// after the run began is another item under a number the run's item had.
inline bool sameItemOfRun(const ItemIdentity& now, const ItemIdentity& recorded,
                          std::int64_t runBegan) {
    return sameItem(now, recorded) && (now.born == 0 || runBegan == 0 || now.born <= runBegan);
}

// Whether the run's items are checked before they are put back (keepOnlyTheRunsOwn()).
inline bool checksItems(const RunRecord& record) {
    return record.finished && record.identified;
}

// The looks of that check at each planned item's target, where a finished Convert left it
// unless it was refused or parked: made off the thread while the journal is played back.
class LooksAtTargets {
public:
    LooksAtTargets(const RunRecord& record, FileSystem& fileSystem);
    LooksAtTargets(const LooksAtTargets&) = delete;
    LooksAtTargets& operator=(const LooksAtTargets&) = delete;

    // Waits for the looks; then found(i, path) is what the look at item i's target found, when
    // `path` is that target.
    void wait() {
        if (looks_.valid()) {
            found_ = looks_.get();
        }
    }
    const ItemIdentity* found(std::size_t i, TextView path) const {
        return i < found_.size() && targets_[i] == path ? &found_[i] : nullptr;
    }

private:
    std::vector<TextView> targets_;
    std::future<std::vector<ItemIdentity>> looks_;
    std::vector<ItemIdentity> found_;
};

// Undo's verdict on the items of a finished run (checksItems()) played back into `r`: of the
// items away from their old names, those whose names no longer hold the item the run moved
// are not tracked any more (Replay::tracked), and go to `left` when given, with the reason;
// Replay::identity keeps what the look found at each of the others.
//
//   run  a->b (a's identity 7)   disk b is 7: b->a    b is 9 (a new file): left, Replaced
//                                nothing at b: left, Gone
//   run  a->b on exFAT (a: file,  b: file, 3 bytes, same time: b->a
//        3 bytes, changed at t)   b: file, 4 bytes (written since): left, Replaced
//
// An item already back under its old name (a run put back twice) is not tracked, and not
// left either. Where the file system cannot tell what an item is (no inode number, no
// description), the records decide, as for journals without identities.
void keepOnlyTheRunsOwn(const RunRecord& record, PathStyle style, FileSystem& fileSystem, Replay& r,
                        const LooksAtTargets& early, std::vector<LeftItem>* left);

}  // namespace numora
