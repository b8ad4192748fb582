// A run's record as a person reads it: a UTF-8 text file, a header line naming the time the
// run began, then one line per item the run moved: its old path, a tab, its new path.
//
//   # Numora 2026-12-17 09:30:05
//   /home/u/写真/a.jpg<TAB>/home/u/写真/photo_1.jpg
//
// A name that is not valid UTF-8 is written as the program shows it: each byte that is not
// UTF-8 as U+FFFD.
#pragma once

#include <cstdint>
#include <string>

#include "core/run_journal.h"

namespace numora {

// False (errno set) when the file cannot be written.
bool exportRun(const RunRecord& record, std::int64_t began, const std::string& path);

// The file name proposed for the run: numora-<date>-<time>.tsv, local time.
std::string exportFileName(std::int64_t began);

}  // namespace numora
