#include "core/journalled_run.h"

#include "core/name_rules.h"

namespace numora {

JournalledFileSystem::JournalledFileSystem(FileSystem& inner, RunJournal& journal, RunKind kind,
                                           std::vector<PlannedMove> plan)
    : inner_(inner), journal_(journal), kind_(kind), plan_(std::move(plan)) {}

bool JournalledFileSystem::exists(TextView path) {
    return inner_.exists(path);
}

bool JournalledFileSystem::moveNoReplace(TextView from, TextView to) {
    begin();
    journal_.moving(from, to);
    if (inner_.moveNoReplace(from, to)) {
        movedAny_ = true;
        return true;
    }
    journal_.refused();
    return false;
}

void JournalledFileSystem::begin() {
    if (!begun_) {
        begun_ = true;
        journal_.beginRun(kind_, plan_);
        plan_ = {};
    }
}

void JournalledFileSystem::end() {
    if (begun_) {
        journal_.endRun();
    }
}

std::vector<PlannedMove> convertPlan(const EntryList& list) {
    std::vector<PlannedMove> plan;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Text& path = list.path(i);
        Text target = directoryPrefix(path, list.pathStyle());
        target += list.newName(i);
        if (target != path) {
            plan.push_back({path, std::move(target)});
        }
    }
    return plan;
}

ConvertResult convertWithJournal(EntryList& list, FileSystem& fileSystem, RunJournal& journal,
                                 WorkProgress& progress) {
    JournalledFileSystem journalled(fileSystem, journal, RunKind::Convert, convertPlan(list));
    ConvertResult result = convertEntries(list, journalled, progress);
    journalled.end();
    return result;
}

}  // namespace numora
