// Reading a journal back (the format is in platform/journal_file.h). The reading takes whole
// records from the beginning and stops at the first that is not whole or not one the program
// writes:
//
//   ...t4\n t5\n \0\0\0...      a zero where a record begins, or a record cut short by a
//                               zero or by the file's end: the end of what a killed run
//                               stored (its zeroed, reserved tail): the journal ends there
//   ...t4\n q 9:/d/x/../y 1:b   a record the program never writes (a name holding '/', a
//                               move between folders, a plan after the moves, ...): the
//                               journal is damaged, and what came before is kept
//
// The file is read piece by piece as the records need it, never past the record that ends the
// reading, so a journal with a long sparse or damaged tail costs what its records cost.
#pragma once

#include <string_view>

#include "core/run_journal.h"
#include "platform/journal_state.h"

namespace numora {

// Every version of the format that this program reads; the newest is the one it writes.
inline constexpr int kJournalVersion = 5;

// The magic line and the state byte (the first bytes of the file). False when they do not
// begin a journal of a version this program reads.
bool parseJournalHead(std::string_view bytes, JournalState& state, int& version);

// Parses a journal held in memory. False when it does not begin as a journal does.
bool parseJournal(std::string_view bytes, RunRecord& record, JournalState& state);

// The same, read from an open file from its start.
bool readJournal(int fd, RunRecord& record, JournalState& state);

}  // namespace numora
