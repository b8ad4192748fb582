// Runs of moves that write their journal as they go: the file system seen through a journal,
// and Convert with its journal.
#pragma once

#include <functional>
#include <future>
#include <vector>

#include "core/convert.h"
#include "core/entry_list.h"
#include "core/file_system.h"
#include "core/run_journal.h"

namespace numora {

// Hands every look and move on to the file system underneath, and writes each move to the
// journal: announced before it is tried, followed by refused() when it did not happen. A move
// whose announcement (or the plan before it) the journal could not store is not tried: it is
// refused with the journal's error, and journalFailed() tells the run to stop. The
// plan is handed to the journal by `planned`, a task the run started (startPlanning()) so that
// it prepares itself meanwhile; the first move (or begin()) waits for it and then shows the
// journal, so a run that moves nothing leaves no journal. Until then the plan's source is read
// on the task's thread: the run changes no path of its list before its first move. `begun`,
// where given, is called once the journal is shown, before the first move.
// Its looks go to the file system underneath, unjournalled.
class JournalledFileSystem final : public LooksThrough<> {
public:
    JournalledFileSystem(FileSystem& inner, RunJournal& journal, const PlanSource& plan,
                         std::future<void> planned, std::function<void()> begun = {});
    ~JournalledFileSystem() override;
    JournalledFileSystem(const JournalledFileSystem&) = delete;
    JournalledFileSystem& operator=(const JournalledFileSystem&) = delete;

    bool exists(TextView path) override;
    bool moveNoReplace(TextView from, TextView to) override;
    bool movePlanned(std::size_t entry, TextView from, TextView to) override;
    int lastMoveError() const override;
    // A move handed over is announced as it is handed over; the announcements of moves
    // dropped untried are withdrawn when they are settled.
    Known known(TextView path) override { return inner_.known(path); }
    bool handOverPlanned(std::size_t entry, TextView from, TextView to) override;
    Settled settle() override;
    Settled cancel() override;

    // Records the plan now, if it is not recorded yet.
    void begin();
    // Marks the run finished, when it was begun.
    void end();

    bool begun() const { return begun_; }
    bool movedAny() const { return movedAny_; }
    // The journal could not store a record: no move may follow. Known once the plan has been
    // waited for (the first move, or end()); until then the planning thread may be writing it.
    bool journalFailed() const { return planJoined_ && journal_.writeError() != 0; }

private:
    bool announced();
    void announce(std::size_t entry, TextView from, TextView to);
    bool tryMove(TextView from, TextView to);
    Settled settled(Settled settled);
    void planEnded();
    void waitForPlan();

    FileSystem& inner_;
    RunJournal& journal_;
    const PlanSource& plan_;
    bool begun_ = false;
    bool movedAny_ = false;
    bool refusedByJournal_ = false;  // the last move was not tried: see lastMoveError()
    std::future<void> planned_;
    bool planJoined_ = false;  // the planning task has ended; its writes are seen
    std::function<void()> begunCall_;
    std::vector<std::size_t> handedOver_;  // where the announcement of each move handed over
                                           // and not yet settled begins in the journal
};

// Starts handing the plan to the journal, off the calling thread (core/background_task.h).
std::future<void> startPlanning(RunJournal& journal, RunKind kind, const PlanSource& plan);

// Convert's plan: the path and target of every entry whose target is not its path (the
// others are never moved), read from the list as it is when the plan is read.
class ConvertPlan final : public PlanSource {
public:
    explicit ConvertPlan(const EntryList& list);
    std::size_t size() const override { return moved_.size(); }
    PlannedMoveParts at(std::size_t i) const override;
    std::size_t itemOfEntry(std::size_t entry) const override;

private:
    const EntryList& list_;
    std::vector<std::size_t> moved_;    // the entries planned to move
    mutable std::size_t nextItem_ = 0;  // after the item itemOfEntry() found last
};

// The same plan as texts.
std::vector<PlannedMove> convertPlan(const EntryList& list);

// The Convert command, recorded in the journal. When the journal cannot store the plan, the
// run moves nothing and ends with the message JournalUnwritable (the rows as they were, no
// outcomes); when it cannot store a move halfway, the run stops there as a stop requested by
// the user does, with journalStopped set.
ConvertResult convertWithJournal(EntryList& list, FileSystem& fileSystem, RunJournal& journal,
                                 WorkProgress& progress = noProgress());
// The same with the rows left as they are, as convertPaths() leaves them.
ConvertResult convertPathsWithJournal(EntryList& list, FileSystem& fileSystem, RunJournal& journal,
                                      WorkProgress& progress = noProgress());

}  // namespace numora
