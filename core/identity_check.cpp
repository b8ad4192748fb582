#include "core/identity_check.h"

#include "core/background_task.h"
#include "core/path_parts.h"

namespace numora {

LooksAtTargets::LooksAtTargets(const RunRecord& record, FileSystem& fileSystem) {
    if (!checksItems(record) || record.kind != RunKind::Convert) {
        return;
    }
    targets_.reserve(record.plan.size());
    for (const PlannedMove& item : record.plan) {
        targets_.push_back(item.target);
    }
    looks_ = startTask([this, &fileSystem] { return fileSystem.identities(targets_); });
}

// Of a finished run's items away from their old names, those whose names no longer hold the
// item the run moved are not tracked any more: another program has changed the disk since (or
// the run was put back already: the item is under its old name). Where the file system keeps
// inode numbers, the item is known by its number (and an item made after the run began is
// another one); elsewhere by its description, where the journal holds one.
void keepOnlyTheRunsOwn(const RunRecord& record, PathStyle style, FileSystem& fileSystem, Replay& r,
                        const LooksAtTargets& early, std::vector<LeftItem>* left) {
    // The items to look at, with whether their folder keeps identities (asked once for each
    // folder in a row: most items share one) and the early look at them, if any; then all the
    // looks not made early, at once.
    std::vector<std::size_t> looked;
    std::vector<bool> keeps;
    std::vector<const ItemIdentity*> earlyLooks;
    std::vector<TextView> paths;
    Text lastFolder = u"\n";  // no folder's name
    bool lastFolderKeeps = false;
    for (std::size_t i = 0; i < record.plan.size(); ++i) {
        const ItemIdentity& planned = record.plan[i].identity;
        if (!r.tracked[i] || r.at[i] == oldName(record, i) ||
            (!planned.known() && !planned.described())) {
            continue;
        }
        if (const TextView itsFolder = folderWithSeparator(r.at[i], style);
            itsFolder != lastFolder) {
            lastFolder = itsFolder;
            lastFolderKeeps = fileSystem.keepsIdentities(lastFolder);
        }
        if (lastFolderKeeps || planned.described()) {
            const ItemIdentity* earlyLook = early.found(i, r.at[i]);
            if (earlyLook == nullptr) {
                paths.push_back(r.at[i]);
            }
            looked.push_back(i);
            keeps.push_back(lastFolderKeeps);
            earlyLooks.push_back(earlyLook);
        }
    }
    const std::vector<ItemIdentity> foundNow = fileSystem.identities(paths);
    for (std::size_t k = 0, next = 0; k < looked.size(); ++k) {
        const std::size_t i = looked[k];
        const ItemIdentity& now = earlyLooks[k] != nullptr ? *earlyLooks[k] : foundNow[next++];
        const bool folderKeeps = keeps[k];
        const ItemIdentity& planned = record.plan[i].identity;
        const auto isTheRunsItem = [&](const ItemIdentity& now) {
            return folderKeeps ? sameItemOfRun(now, planned, record.began)
                               : sameDescription(now, planned);
        };
        if (isTheRunsItem(now)) {
            r.identity[i] = now;
            continue;
        }
        const bool somethingThere = now.known() || now.described();
        if (!folderKeeps && !somethingThere && fileSystem.exists(r.at[i])) {
            continue;  // the file system cannot tell what the item is: the records decide
        }
        r.tracked[i] = false;
        // Put back by hand, whatever stands under the new name now.
        const bool alreadyBack = isTheRunsItem(fileSystem.identity(oldName(record, i)));
        if (left != nullptr && !alreadyBack) {
            left->push_back({Text(r.at[i]), oldName(record, i),
                             somethingThere ? LeftItem::Reason::Replaced : LeftItem::Reason::Gone});
        }
    }
}

}  // namespace numora
