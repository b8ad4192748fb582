// Convert and Undo as the window runs them: the engine works on a worker thread while the
// window stays alive (ui/long_work.h). Convert works on a copy of the list over the
// folder-reading file system, writing its journal; the worked copy and its outcomes then go
// into the model on the user-interface thread. Undo touches no row until it has ended.
#pragma once

#include "core/convert.h"
#include "core/entry_list.h"
#include "core/restore.h"
#include "core/run_journal.h"
#include "core/work_progress.h"

class QWidget;

namespace numora {

class EntryListModel;

ConvertResult runConvert(QWidget* window, EntryListModel& model, RunJournal& journal);

// The worker's part of Convert (any thread; `list` is only read): `worked` becomes a copy of
// `list`, converted over the folder-reading file system and recorded in `journal` when one is
// given. The benchmarks measure Convert through this too.
ConvertResult convertCopy(const EntryList& list, EntryList& worked, RunJournal* journal,
                          WorkProgress& progress = noProgress());

// Puts the run of `record` back (restoreRun over the plain file system), recorded in
// `journal`; the rows follow their items.
RestoreResult runUndo(QWidget* window, EntryListModel& model, const RunRecord& record,
                      RunJournal& journal);

}  // namespace numora
