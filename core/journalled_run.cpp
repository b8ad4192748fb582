#include "core/journalled_run.h"

#include <algorithm>
#include <utility>

#include "core/background_task.h"
#include "core/name_rules.h"

namespace numora {

std::future<void> startPlanning(RunJournal& journal, RunKind kind, const PlanSource& plan) {
    return startTask([&journal, kind, &plan] { journal.planRun(kind, plan); });
}

JournalledFileSystem::JournalledFileSystem(FileSystem& inner, RunJournal& journal,
                                           const PlanSource& plan, std::future<void> planned,
                                           std::function<void()> begun)
    : LooksThrough(inner),
      inner_(inner),
      journal_(journal),
      plan_(plan),
      planned_(std::move(planned)),
      begunCall_(std::move(begun)) {}

JournalledFileSystem::~JournalledFileSystem() {
    planEnded();
}

// The planning task has ended; its writes are seen from here on.
void JournalledFileSystem::planEnded() {
    if (planned_.valid()) {
        planned_.wait();
    }
    planJoined_ = true;
}

// What the planning task threw is thrown here, once.
void JournalledFileSystem::waitForPlan() {
    planEnded();
    if (planned_.valid()) {
        std::exchange(planned_, {}).get();
    }
}

bool JournalledFileSystem::exists(TextView path) {
    return inner_.exists(path);
}

bool JournalledFileSystem::moveNoReplace(TextView from, TextView to) {
    begin();
    if (journalFailed()) {
        return announced();
    }
    journal_.moving(from, to);
    return announced() && tryMove(from, to);
}

bool JournalledFileSystem::movePlanned(std::size_t entry, TextView from, TextView to) {
    begin();
    if (journalFailed()) {
        return announced();
    }
    announce(entry, from, to);
    return announced() && tryMove(from, to);
}

void JournalledFileSystem::announce(std::size_t entry, TextView from, TextView to) {
    if (const std::size_t item = plan_.itemOfEntry(entry); item != PlanSource::kNoItem) {
        journal_.movingAsPlanned(item, from, to);
    } else {
        journal_.moving(from, to);
    }
}

// The announcement goes first, as for every move: once handed over, the move may be made
// at any moment.
bool JournalledFileSystem::handOverPlanned(std::size_t entry, TextView from, TextView to) {
    begin();
    if (journalFailed()) {
        return false;
    }
    const std::size_t mark = journal_.mark();
    announce(entry, from, to);
    if (journalFailed() || !inner_.handOverPlanned(entry, from, to)) {
        journal_.withdraw(mark);
        return false;
    }
    handedOver_.push_back(mark);
    return true;
}

JournalledFileSystem::Settled JournalledFileSystem::settle() {
    return settled(inner_.settle());
}

JournalledFileSystem::Settled JournalledFileSystem::cancel() {
    return settled(inner_.cancel());
}

// The announcements of the moves not made go, the refused one's with them.
JournalledFileSystem::Settled JournalledFileSystem::settled(Settled settled) {
    if (settled.made < handedOver_.size()) {
        journal_.withdraw(handedOver_[settled.made]);
    }
    movedAny_ = movedAny_ || settled.made > 0;
    handedOver_.clear();
    return settled;
}

// Whether the journal holds the announcement of the move about to be tried.
bool JournalledFileSystem::announced() {
    refusedByJournal_ = journalFailed();
    return !refusedByJournal_;
}

int JournalledFileSystem::lastMoveError() const {
    return refusedByJournal_ ? journal_.writeError() : inner_.lastMoveError();
}

// The move announced last, tried.
bool JournalledFileSystem::tryMove(TextView from, TextView to) {
    if (inner_.moveNoReplace(from, to)) {
        movedAny_ = true;
        return true;
    }
    journal_.refused();
    return false;
}

void JournalledFileSystem::begin() {
    waitForPlan();
    if (!begun_) {
        begun_ = true;
        journal_.beginRun();
        if (begunCall_ && !journalFailed()) {
            begunCall_();
        }
    }
}

void JournalledFileSystem::end() {
    planEnded();  // so that journalFailed() tells of the plan too when nothing moved
    if (begun_) {
        journal_.endRun();
    }
}

ConvertPlan::ConvertPlan(const EntryList& list) : list_(list) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        const TextView path = list.path(i);
        if (TextView(list.newName(i)) != namePart(path, list.pathStyle())) {
            moved_.push_back(i);
        }
    }
}

PlannedMoveParts ConvertPlan::at(std::size_t i) const {
    const std::size_t entry = moved_[i];
    const TextView path = list_.path(entry);
    // The folder with its separator: what Convert puts before the new name.
    return {path, folderWithSeparator(path, list_.pathStyle()), list_.newName(entry)};
}

// Convert asks in the order of the entries, mostly: the item after the last one found is
// looked at first.
std::size_t ConvertPlan::itemOfEntry(std::size_t entry) const {
    if (nextItem_ < moved_.size() && moved_[nextItem_] == entry) {
        return nextItem_++;
    }
    const auto found = std::lower_bound(moved_.begin(), moved_.end(), entry);
    if (found == moved_.end() || *found != entry) {
        return kNoItem;
    }
    const auto item = static_cast<std::size_t>(found - moved_.begin());
    nextItem_ = item + 1;
    return item;
}

std::vector<PlannedMove> convertPlan(const EntryList& list) {
    const ConvertPlan plan(list);
    std::vector<PlannedMove> moves;
    for (std::size_t i = 0; i < plan.size(); ++i) {
        const PlannedMoveParts move = plan.at(i);
        moves.push_back({Text(move.path), Text(move.targetFolder) + Text(move.targetName)});
    }
    return moves;
}

ConvertResult convertWithJournal(EntryList& list, FileSystem& fileSystem, RunJournal& journal,
                                 WorkProgress& progress) {
    ConvertResult result = convertPathsWithJournal(list, fileSystem, journal, progress);
    list.presentNamesFollowPaths(result.changedRows);
    return result;
}

namespace {

// The user's progress, and a stop as soon as the journal fails.
class StopWhenJournalFails final : public WorkProgress {
public:
    StopWhenJournalFails(WorkProgress& inner, const JournalledFileSystem& journalled)
        : inner_(inner), journalled_(journalled) {}
    void advanced(std::size_t done, std::size_t total) override { inner_.advanced(done, total); }
    bool stopRequested() override { return journalled_.journalFailed() || inner_.stopRequested(); }

private:
    WorkProgress& inner_;
    const JournalledFileSystem& journalled_;
};

}  // namespace

ConvertResult convertPathsWithJournal(EntryList& list, FileSystem& fileSystem, RunJournal& journal,
                                      WorkProgress& progress) {
    const ConvertPlan plan(list);
    JournalledFileSystem journalled(fileSystem, journal, plan,
                                    startPlanning(journal, RunKind::Convert, plan));
    StopWhenJournalFails guarded(progress, journalled);
    ConvertResult result = convertPaths(list, journalled, guarded);
    journalled.end();
    if (journalled.journalFailed()) {
        if (!journalled.movedAny()) {
            // Nothing moved, so every path is as it was: the run is refused as a whole.
            result = ConvertResult{};
            result.message = ConvertResult::Message::JournalUnwritable;
        } else {
            result.journalStopped = true;
        }
    }
    return result;
}

}  // namespace numora
