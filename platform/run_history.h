// The history of runs: the journals of finished Convert runs, kept in the journal folder so
// that any of them can be undone later, also after the program was closed and started again.
//
//   journal's state   history shows   Undo (元に戻す (変換)) takes it back
//   F  finished       変換済み        yes: the newest such run first
//   C  cut short      途中で終了      yes, when its journal shows items moved (left as they were)
//   U  undone         元に戻した      no
//   P  partly undone  一部を元に戻した yes, again (some item was left away when it was put back;
//                                    what was left is kept beside it: JournalFile::leftItems)
//   R  running        (not shown: another instance runs it, or it waits for the next start)
//
// Journals of Restore runs (an Undo's own) are not part of it and go once settled. How many
// runs are kept is core/history_retention.h's rule, applied by pruneJournals() after each run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/history_retention.h"
#include "core/run_journal.h"
#include "core/text.h"
#include "platform/journal_folder.h"

namespace numora {

enum class HistoryState { Converted, Undone, CutShort, PartlyUndone };

struct HistoryRun {
    std::string name;        // the journal's name in the folder
    std::int64_t began = 0;  // nanoseconds since the epoch
    HistoryState state = HistoryState::Converted;
    Text folder;                // the folder that holds all its items (their common folder)
    std::size_t moved = 0;      // items its journal shows moved
    bool identified = false;    // its journal holds its items' identities (version 3 on)
    bool ofOpenWindow = false;  // made by another window of the program that is still open
};

// The runs in the history, newest first. Journals another process holds are left out.
std::vector<HistoryRun> readHistory(const JournalFolder& folder);

// The run that Undo takes back: this process's newest while it has one, else the newest whose
// program has ended (never one of another window still open); its journal (held) and what it
// records; a null journal when there is none.
struct UndoableRun {
    std::unique_ptr<JournalFile> journal;
    RunRecord record;
};
UndoableRun newestUndoableRun(const JournalFolder& folder);

// Whether there is such a run, told from the journals' heads where it can be (a finished
// run), without reading every record.
bool anyUndoableRun(const JournalFolder& folder);

// Whether a run in that state can be taken back.
bool undoable(HistoryState state);

// Applies the rule: removes the journals of history runs it drops (with what their Undo left),
// settled Restore runs' journals and hidden ones left by runs killed before their first move,
// and lists of items left whose journal is gone. `keep` (a path) is
// never removed. Only journals of this user that no process holds are ever touched.
void pruneJournals(const JournalFolder& folder, const std::string& keep,
                   const HistoryRetention& rule = {});

}  // namespace numora
