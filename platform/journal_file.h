// One run's journal on disk. What a run records, the journal's states and the crashes it
// covers are described in core/run_journal.h; reading it back in platform/journal_reader.h.
//
// The file, bytes; a path is written absolute (made so against the working folder of the run)
// and a name as its length in decimal, a colon and its bytes exactly as the file system has
// them (the file-name codec's encoding), so any name comes back as it was:
//
//   numora journal 5\n
//   R convert\n                      state (one byte at offset 17), and convert or restore
//   q 6:/d/a.c 3:b.c 2049.131\n      one per planned item: its path, the name of its target
//                                    in the same folder and the item's device and inode
//                                    number when planned (0.0: unknown),
//   p 6:/d/x.c 6:/e/x.c 2049.132\n    or its path, its target and the same;
//   q 6:/v/a.c 3:b.c 46.9 f1024.1797499805000000000\n
//                                    where the file system does not keep inode numbers
//                                    (exFAT, FAT, most FUSE ones), the item's kind (f file,
//                                    d folder, l link, o other), size and time of last change
//                                    in nanoseconds follow
//   q 6:/v/a.c 3:b.c ?\n             or, in a Convert whose items all lie where inode numbers
//                                    do not last, no identity yet: it follows in a record
//   d0 46.9 f1024.1797499805000000000\n  before the item's first move (planned item 0's),
//                                    synced
//   t0\n                             a move about to be tried: planned item 0, as planned
//   m 6:/d/a.c 16:/d/b.c.faultname\n a move about to be tried: from, to
//   r\n                              the move announced last did not happen
//
// Versions 1 to 4 read the same: version 4 without d and ?, version 3 without descriptions,
// versions 1 and 2 with paths as the user gave them and no identities (version 1 without q and t).
//
// The state byte is R while the run is under way, F once it has finished, C once a run cut
// short has been answered for at a later start (its items left where it left them), U once a
// Convert run's items have been put back (Undo, or the start's recovery), and P when they were
// put back but some item was left away (its name taken, the item gone or another one in its
// place): such a run can be taken back again (platform/journal_state.h). What was left is
// kept beside the journal (platform/left_items_file.h), not in it.
// The plan is written into the file (and synced) before the run begins. The records after it
// are stored through a shared mapping of the file, without a system call per record:
// a process that is killed keeps every record it stored (the kernel holds the pages and writes
// them out), and a record cut short is ignored when read. The file's space is reserved
// (posix_fallocate) before the mapping reaches it, so a full disk is an error the run stops at
// and never a SIGBUS; the mapping grows by doubling. The zeroed end is cut off when the journal
// is let go (a killed process leaves it, and reading stops there).
//
// The process that writes a journal holds a lock on it (flock) until it lets the journal go,
// so another running instance of the program never takes it for a run that was cut short.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/restore.h"
#include "core/run_journal.h"
#include "platform/journal_reader.h"
#include "platform/known_identities.h"

namespace numora {

class JournalFile final : public RunJournal {
public:
    // A journal to be made in `folder` when its run begins.
    explicit JournalFile(std::string folder);
    // An existing journal, opened and locked by the journal folder.
    JournalFile(std::string folder, std::string path, int fd);
    ~JournalFile() override;
    JournalFile(const JournalFile&) = delete;
    JournalFile& operator=(const JournalFile&) = delete;

    using RunJournal::beginRun;
    // The plan takes the identities it can from `known` (which must outlive the plan's
    // writing) instead of looking at each item on disk.
    void takeIdentitiesFrom(const KnownIdentities* known) { known_ = known; }
    // Makes the file, hidden until the run begins, and writes the plan into it.
    void planRun(RunKind kind, const PlanSource& plan) override;
    // Shows the file. A journal let go without it is removed: its run moved nothing.
    void beginRun() override;
    void moving(TextView from, TextView to) override;
    void movingAsPlanned(std::size_t item, TextView from, TextView to) override;
    void refused() override;
    std::size_t mark() const override { return used_; }
    // The withdrawn bytes are zeroed, the first one first: a process killed meanwhile leaves
    // a journal that ends at the mark, since reading stops at a zero.
    void withdraw(std::size_t mark) override;
    // Marks the run finished.
    void endRun() override;

    // Whether the file was made and every record so far reached it.
    bool intact() const { return fd_ >= 0 && error_ == 0; }
    int writeError() const override { return error_; }
    // Whether the run began: the file holds its plan under its own name.
    bool begun() const { return !path_.empty(); }
    const std::string& path() const { return path_; }

    // Whether the file holds no record (made, and its process killed before the first one).
    bool empty() const;
    // Reads only the state. False when the file is not a journal.
    bool readState(JournalState& state) const;
    // The state and the kind of run.
    bool readHead(JournalState& state, RunKind& kind) const;
    // Reads the journal back. False when it cannot be read or is not a journal.
    bool read(RunRecord& record, JournalState& state) const;
    // The changes of state (platform/journal_state.h), each synced: false when the note does
    // not allow the change from the present state (nothing changes then) or the byte could
    // not be written or synced (see the note's error path, core/run_journal.h).
    // A run cut short answered for at a later start, its items left where it left them.
    bool markAnswered();
    // The run put back (by Undo, or at a later start after it was cut short). The list an
    // earlier Undo left (platform/left_items_file.h) goes.
    bool markUndone();
    // The run put back but some item left away: it may be taken back again. `left` is kept
    // beside the journal in place of any list before it.
    bool markPartlyUndone(const std::vector<LeftItem>& left);
    // What the last Undo left, where the run is partly undone and its list reads; else false
    // and `left` empty.
    bool leftItems(std::vector<LeftItem>& left) const;

private:
    bool makeHidden();
    void writePlanPart();
    bool append(std::string_view bytes);
    static std::size_t addName(std::string& out, std::string_view bytes);
    bool isPlannedMove(std::size_t i) const;
    void appendPlannedMove(std::size_t item);
    bool grow(std::size_t needed);
    void prepare(std::size_t needed);
    void startWriteBack();
    bool setState(JournalState to);
    void fail(int error);
    std::size_t appendAbsolute(std::string& out, TextView path);
    void appendIdentity(std::string_view path, std::size_t asGivenAt, const PlanSource& plan,
                        std::size_t i);
    bool keepsInodeNumbers(std::string_view path);
    void describeBefore(std::size_t item);
    void describeAll();
    void syncRecords();
    void appendDescription(std::size_t item, const ItemIdentity& identity);
    std::string plannedPath(std::size_t item) const;

    std::string folder_;
    std::string path_;
    std::string name_;           // the file's name, without the dot that hides it
    std::string hidden_;         // the hidden file's path until the run begins
    std::string workingFolder_;  // its bytes with a final '/', once a relative path needs it
    const KnownIdentities* known_ = nullptr;
    std::string keepsFolder_ = "\n";  // the folder keepsInodeNumbers() asked about last
    bool keeps_ = false;              // its answer
    int fd_ = -1;
    int error_ = 0;  // what kept a record from the file
    char* map_ = nullptr;
    std::size_t capacity_ = 0;
    std::size_t used_ = 0;
    std::size_t ready_ = 0;        // the pages below are writable without a fault
    std::size_t writtenBack_ = 0;  // the pages below are on their way to the disk
    std::string buffer_;           // reused for every record
    std::string from_;             // a move's names, encoded
    std::string to_;

    // Where each planned move's names lie in the file: the path, and the target (the new
    // name only where folderSize, the length of the path's folder, is not 0).
    struct PlannedBytes {
        std::size_t pathAt = 0;
        std::size_t pathSize = 0;
        std::size_t folderSize = 0;
        std::size_t targetAt = 0;
        std::size_t targetSize = 0;
    };
    std::vector<PlannedBytes> planned_;
    std::size_t nextPlanned_ = 0;  // after the planned move written last
    // The plan's items whose identities are written before their first moves, not in the plan
    // (see appendIdentity()): those not written yet, and how many.
    bool describesAtMoves_ = false;
    std::vector<bool> undescribed_;
    std::size_t undescribedLeft_ = 0;
    std::vector<std::pair<std::size_t, std::size_t>> describedAt_;  // (record's offset, item)
};

}  // namespace numora
