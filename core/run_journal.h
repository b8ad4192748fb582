// The journal of a run of moves: what a run writes down as it goes, so that its items can be
// put back under their old names later (Undo) or after the process or the machine stopped
// halfway (recovery at the next start). This is the journal's design note; the file format is
// in platform/journal_file.h, its states' bytes in platform/journal_state.h, its reading in
// platform/journal_reader.h, the folder of journals in platform/journal_folder.h, the playback
// of a journal over the disk in core/run_playback.h, the identity check in
// core/identity_check.h, the rule that puts a run back in core/restore.h, the start's question
// in platform/unfinished_runs.h and ui/start_up_recovery.h.
//
// Before its first move a run records its plan: for every item it may move, the path the
// item had when the run began, the path the run means it to reach and the item's identity
// (ItemIdentity: its inode number, and its description where the file system does not keep
// numbers; in a Convert whose items all lie where numbers do not last, each identity follows
// instead just before the item's first move, synced with it and the next ones:
// platform/journal_file.h). Each move is then announced just before it is tried, and a move
// that did not happen is followed by refused().
//
//   plan  a -> b,  b -> c                  (Convert of the chain a->b, b->c)
//   move  a -> b          refused          (b is taken)
//   move  a -> b.faultname                 (parked)
//   move  b -> c
//   move  b.faultname -> b                 <- killed here
//
// An announced move is not a move made. The mover (platform/move_queue.h) makes the renames
// up to three batches (at most 24,576 moves) behind their announcements, so a run killed
// halfway may have announced many moves it never made; moves handed over after one that the
// mover found refused, and the moves not yet begun at a stop, are dropped untried and their
// announcements withdrawn (withdraw() zeroes their records, the first byte first, so a kill
// meanwhile leaves a journal that ends at the mark). Where the file system refuses the
// no-replace rename (network shares, FUSE drives), the run makes its moves one at a time, and
// only the last announced move is in doubt there.
//
// So at any instant the journal and the disk together tell where every item is, and recovery
// settles by identity what the records leave in doubt (core/run_playback.h): the records are
// played back; the last move of a run cut short counts as made when its source is gone and its
// target is there; then every item of the plan that is not where the records leave it is
// looked for under its parked name, its target and the name it had when the run began, in the
// folder the records leave it in, and taken to be where its identity is found:
//   - by its inode number alone where the file system keeps numbers
//     (FileSystem::keepsIdentities);
//   - elsewhere by its description together with the names the journal gives it (a number
//     there proves nothing alone), the number counting too only where the numbers last
//     through moves (numbersLastThroughMoves);
//   - an item found nowhere is not moved: it is reported left (LeftItem, Replay::lost), and
//     a Convert run put back with such an item is marked partly undone (P).
// A finished run has no move in doubt; before Undo each item is checked to be still the one the
// run moved (keepOnlyTheRunsOwn, core/identity_check.h).
//
// States of a journal file, each with its byte on disk and its JournalState, and the one call
// that makes each change (JournalFile; the transitions are checked there, mayChangeState):
//
//   state          byte  JournalState   guarantees
//   hidden         R     Running        the file is named with a leading full stop; its plan
//                                       is written and synced; no move has been made
//   running        R     Running        the file has its name and its folder is synced; the
//                                       process holds its lock while it lives; found unlocked
//                                       at a start, it is a run cut short
//   finished       F     Finished       every announced move that is not refused was made
//   answered       C     Answered       a run cut short that a later start answered for: its
//                                       items stay where the journal and the disk leave them
//                                       (the user said no, nothing was to be put back, or it
//                                       was an Undo the start's own run finished); not asked
//                                       about again
//   undone         U     Undone         the plan of the run putting it back is on disk: that
//                                       run's journal answers for the items from here on
//   partly undone  P     PartlyUndone   put back, but some item was left away (gone, another
//                                       item in its place, its old name taken): may be taken
//                                       back again
//
//   (none) --planRun--> hidden --beginRun--> running --endRun--> finished
//                         |                     |
//                         | let go unbegun:     | the process ends without endRun
//                         v removed             v (killed, crashed, power cut)
//                                            running, found at the next start
//                                    --markAnswered (left as it was)--> answered
//                                    --markUndone (put back)--> undone
//   finished / answered / partly undone --markUndone (Undo, also after a restart; a list an
//                                    earlier Undo left goes)--> undone
//   undone (and any state put back) --markPartlyUndone (some item left away; the list of what
//            was left is kept beside the journal: platform/left_items_file.h)--> partly undone
//   finished / answered / undone / partly undone --pruneJournals (after each run, by the
//                                    history's rule: platform/run_history.h)--> removed
//
// Invariants:
//   1. Every path in the journal is absolute (made so against the run's working folder), so
//      a later start in any folder finds the same items.
//   2. The plan is on the disk before the first move: the file is synced after the plan is
//      written, and its folder after the file takes its visible name.
//   3. A move is announced before it is tried; a move whose announcement could not be stored
//      (RunJournal::writeError) is not tried, and the run stops there. A run whose plan could
//      not be stored moves nothing.
//   4. The space a record goes to is reserved before it is stored (no store through the
//      mapping can meet a full disk), and the state byte is synced whenever it changes.
//   5. A running journal is locked by its process; nothing else takes it for a run cut short.
//   6. Only journals named, owned and protected as the program makes them (this user's, not
//      writable by others) are read, acted on or removed; anything else stays as it is.
//   7. Putting back moves an item only from where the journal and the disk place it, while
//      it is the item the run moved where its identity tells, to its old name, with
//      no-replace moves, and never acts on a record the program does not write (such a
//      journal reads as damaged: what came before the damage is used, and the user is told).
//
// The error path: a state byte whose write or sync fails. The change returns false, and the
// callers go on: the byte may reach the disk later or never. A journal that then reads an
// older state after a crash is safe by 7: read as running, its run is found cut short at the
// next start and asked about again (its items are looked for where they are, and one already
// back is not moved); read as finished or answered after an Undo, the Undo's own journal
// answers for the items, and a later Undo of the old run finds them back under their old names
// and moves nothing. Nothing is ever moved on the state byte's word alone.
//
// Crashes covered:
//   - The process killed at any instant: the kernel keeps every page the process stored
//     through the mapping, so the journal holds every record up to the kill; the moves
//     announced but not made (the mover's batches) are settled by identity as above.
//   - A power cut that loses the data not yet synced: the plan and the states were synced
//     (2, 4), so the run is found and its plan known; the move records after the last sync
//     may be lost (a record cut short or zeroed ends the reading), and the recovery then asks
//     the disk as above.
//   - A power cut that also loses the last renames: the disk shows the items where the
//     renames that reached it left them, and the same look finds them there; a move by link
//     and unlink cut between its two steps leaves the item under one name again
//     (settleHalfMoves).
// Not covered: a disk that says a sync is done before the data is on it (its cache lies);
// another program that, after the crash, deletes a listed item and puts a different file
// under the name the run meant for it that shows the identity recorded (a reused inode number,
// or on a file system that keeps none the same description): taken for the run's own item.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "core/text.h"

namespace numora {

enum class RunKind {
    // Convert: an item's old name is its path in the plan.
    Convert,
    // Undo or recovery: the plan takes each item from where an earlier run left it back to
    // its old name, the plan's target. Putting such a run back means finishing it.
    Restore,
};

// Which item stands at a path: its device and inode number, where the file system keeps them
// (unknown, inode 0, where it does not or nothing stands there).
struct ItemIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    // When the item was made (nanoseconds since the epoch) where a look tells it; 0 unknown.
    // Not kept in journals: an item a run planned was made before the run began.
    std::int64_t born = 0;
    // What the item is, for file systems whose inode numbers do not last (exFAT, FAT, many
    // FUSE ones): its kind ('f' file, 'd' folder, 'l' link, 'o' anything else; 0 where not
    // described), its size and the last change of its content (nanoseconds since the epoch).
    // A rename changes none of them.
    char kind = 0;
    std::uint64_t size = 0;
    std::int64_t modified = 0;
    bool known() const { return inode != 0; }
    bool described() const { return kind != 0; }
    bool operator==(const ItemIdentity&) const = default;
};

struct PlannedMove {
    PlannedMove() = default;
    PlannedMove(Text from, Text to, ItemIdentity item = {})
        : path(std::move(from)), target(std::move(to)), identity(item) {}

    Text path;    // where the item was when the run began
    Text target;  // where the run means it to go
    // The item at path when the run was planned (journals from version 3 on).
    ItemIdentity identity;
};

// A plan as a run hands it to its journal, without a copy of its texts: move i takes the
// item at path to the target targetFolder followed by targetName (Convert's targets are its
// items' folders and new names, which are not one text until joined).
struct PlannedMoveParts {
    TextView path;
    TextView targetFolder;
    TextView targetName;
};

class PlanSource {
public:
    static constexpr std::size_t kNoItem = static_cast<std::size_t>(-1);

    virtual ~PlanSource() = default;
    virtual std::size_t size() const = 0;
    virtual PlannedMoveParts at(std::size_t i) const = 0;
    // The planned move of entry `entry` of the run's list, or kNoItem (plans not made from a
    // list have none).
    virtual std::size_t itemOfEntry(std::size_t entry) const {
        (void)entry;
        return kNoItem;
    }
    // The identity of item i's item, where the run has just looked at it (an Undo, whose check
    // of each item looks): true and `out` set. False: the journal finds it out itself.
    virtual bool knownIdentity(std::size_t i, ItemIdentity& out) const {
        (void)i;
        (void)out;
        return false;
    }
};

// A plan held as PlannedMoves.
class PlannedMoves final : public PlanSource {
public:
    explicit PlannedMoves(const std::vector<PlannedMove>& moves) : moves_(moves) {}
    std::size_t size() const override { return moves_.size(); }
    PlannedMoveParts at(std::size_t i) const override {
        return {moves_[i].path, {}, moves_[i].target};
    }

private:
    const std::vector<PlannedMove>& moves_;
};

class RunJournal {
public:
    virtual ~RunJournal() = default;

    // The run and its plan, handed over before the run starts: the journal may make its
    // records ready, but writes nothing yet (a run that never moves leaves no journal).
    virtual void planRun(RunKind kind, const PlanSource& plan) = 0;
    // The run is about to make its first move: the plan is written.
    virtual void beginRun() = 0;
    void beginRun(RunKind kind, const PlanSource& plan) {
        planRun(kind, plan);
        beginRun();
    }
    void beginRun(RunKind kind, const std::vector<PlannedMove>& plan) {
        beginRun(kind, PlannedMoves(plan));
    }
    // Written before the move is tried.
    virtual void moving(TextView from, TextView to) = 0;
    // The same for a move known to be planned move `item`, exactly as planned (from and to are
    // its path and target). A journal that can say so more briefly does.
    virtual void movingAsPlanned(std::size_t item, TextView from, TextView to) {
        (void)item;
        moving(from, to);
    }
    // The move announced last did not happen.
    virtual void refused() = 0;
    // Where the next record goes; withdraw(mark) takes back every record stored since, as
    // if it had never been written: moves announced and then dropped untried (moves handed
    // over, after one before them was refused; see FileSystem::settle()).
    virtual std::size_t mark() const = 0;
    virtual void withdraw(std::size_t mark) = 0;
    virtual void endRun() = 0;
    // The system's error number that kept the journal from storing a record (the plan, or a
    // move announced), 0 while it stores every one. Once it is not 0, no move may follow:
    // the journal would not tell where the item went.
    virtual int writeError() const { return 0; }
};

// A run as its journal tells it when read back.
struct RunRecord {
    struct Move {
        Text from;
        Text to;
        bool refused = false;
        // A move made as planned names its planned item, whose path and target are its names
        // (from() and to() below): `from` and `to` are empty then.
        std::size_t item = kNotPlanned;
    };
    static constexpr std::size_t kNotPlanned = static_cast<std::size_t>(-1);

    TextView from(const Move& move) const {
        return move.item == kNotPlanned ? TextView(move.from) : TextView(plan[move.item].path);
    }
    TextView to(const Move& move) const {
        return move.item == kNotPlanned ? TextView(move.to) : TextView(plan[move.item].target);
    }

    RunKind kind = RunKind::Convert;
    std::vector<PlannedMove> plan;
    // In the order announced. Unless the run finished, the last move that is not refused may
    // or may not have been made.
    std::vector<Move> moves;
    bool finished = false;
    // A record that the program never writes stopped the reading: what came before it is
    // here, what came after is not.
    bool damaged = false;
    // Some path is relative (journals of earlier versions kept the paths as given): it
    // cannot be told which folder they are relative to.
    bool relativePaths = false;
    // The plan holds each item's identity (journals from version 3 on; from version 4 on with
    // a description where the file system does not keep inode numbers).
    bool identified = false;
    // When the run began (nanoseconds since the epoch), 0 unknown.
    std::int64_t began = 0;
};

}  // namespace numora
