// The journal of a run of moves: what a run writes down as it goes, so that its items can be
// put back under their old names later (Undo) or after the process was killed halfway
// (recovery at the next start).
//
// Before its first move a run records its plan: for every item it may move, the path the
// item had when the run began and the path the run means it to reach. Each move is then
// announced just before it is tried, and a move that did not happen is followed by
// refused(). So at any instant the journal and the disk together tell where every item is:
// every announced move but the last is settled by the journal itself, and the last one by
// looking whether its source is still there (a move never replaces anything, so a move that
// was made has emptied its source).
//
//   plan  a -> b,  b -> c                  (Convert of the chain a->b, b->c)
//   move  a -> b          refused          (b is taken)
//   move  a -> b.faultname                 (parked)
//   move  b -> c
//   move  b.faultname -> b                 <- killed here: made when b.faultname is gone
#pragma once

#include <cstddef>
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

struct PlannedMove {
    Text path;    // where the item was when the run began
    Text target;  // where the run means it to go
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
    };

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
};

}  // namespace numora
