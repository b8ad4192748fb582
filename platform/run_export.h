// A run's record as a person reads it: a UTF-8 text file, a header line naming the time the
// run began, then one line per item the run moved: its old path, a tab, its new path.
//
//   # Numora 2026-12-17 09:30:05
//   /home/u/写真/a.jpg<TAB>/home/u/写真/photo_1.jpg
//
// An item that the last Undo of the run left away (a run partly undone) has a third column,
// the mark 元に戻せなかった, a colon and the reason; its second column is where the item is:
//
//   /home/u/写真/c.jpg<TAB>/home/u/写真/photo_3.jpg<TAB>元に戻せなかった：元の名前は使われています
//
// A name that is not valid UTF-8 is written as the program shows it: each byte that is not
// UTF-8 as U+FFFD.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/restore.h"
#include "core/run_journal.h"

namespace numora {

// False (errno set) when the file cannot be written. `left`: what the run's last Undo left.
bool exportRun(const RunRecord& record, std::int64_t began, const std::string& path,
               const std::vector<LeftItem>& left = {});

// The file name proposed for the run: numora-<date>-<time>.tsv, local time.
std::string exportFileName(std::int64_t began);

}  // namespace numora
