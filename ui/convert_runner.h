// Convert and Undo as the window runs them: the engine works on a worker thread while the
// window stays alive (ui/long_work.h). Convert changes the list's paths over the
// folder-reading file system, writing its journal, while the window shows the rows as they
// were; the rows follow on the user-interface thread once it has ended, and take the marks of
// its outcomes. Undo touches no row until it has ended.
#pragma once

#include <functional>

#include "core/convert.h"
#include "core/entry_list.h"
#include "core/restore.h"
#include "core/run_journal.h"
#include "core/work_progress.h"
#include "platform/journal_file.h"

class QWidget;

namespace numora {

class EntryListModel;

ConvertResult runConvert(QWidget* window, EntryListModel& model, JournalFile& journal);

// The worker's part of Convert (any thread): convertPaths over the folder-reading file
// system, recorded in `journal` when one is given; the rows of result.changedRows are left to
// follow (EntryList::presentNamesFollowPaths). The plan takes its items' identities from the
// folders' readings. The benchmarks measure Convert through this too.
ConvertResult convertListPaths(EntryList& list, JournalFile* journal,
                               WorkProgress& progress = noProgress());

// The worker's part of Undo (any thread): restoreRun over the plain file system, its moves
// made by a mover as Convert's are. The benchmarks measure Undo through this too.
RestoreResult restoreOnDisk(const RunRecord& record, PathStyle style, RunJournal& journal,
                            const std::function<void()>& planRecorded,
                            WorkProgress& progress = noProgress());

// Puts the run of `record` back (restoreOnDisk), recorded in
// `journal`, calling `planRecorded` once its plan is on disk (on the worker thread); the rows
// follow their items.
RestoreResult runUndo(QWidget* window, EntryListModel& model, const RunRecord& record,
                      RunJournal& journal, const std::function<void()>& planRecorded = {});

}  // namespace numora
