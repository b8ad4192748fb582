// What an Undo left of a run: kept beside the run's journal, so that the history shows it
// after the window closed and after a restart, and its export marks it. The journal's own
// format stays as it is (older versions of the program still read it); the list is a small
// file of its own, named after the journal:
//
//   01765958400123456789-4711.journal     the run (state P: partly undone)
//   01765958400123456789-4711.left        what its last Undo left
//
// The file, bytes; a path as the journal writes it (its length in decimal, a colon and its
// bytes as the file system has them):
//
//   numora left 1\n
//   l 12:/d/写真4.txt 7:/d/c.txt r 0\n     where the item is, the name it should get back,
//                                           the reason (g gone, r replaced, t old name taken,
//                                           f refused) and the system's error number
//
// It is written whole under a hidden name (".01765958400123456789-4711.left"), synced, and
// renamed over the old list, so a reader finds the old list or the new one, never half of
// one. Only a list that is a regular file of this user that nobody else may write is read,
// as with the journals. It goes when its run is undone in full and when its journal goes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/restore.h"
#include "platform/journal_folder.h"

namespace numora {

// The list's path for the journal at `journalPath`.
std::string leftItemsPath(std::string_view journalPath);

// Replaces the list kept for the journal by `left`. False (errno set) when it cannot be
// written; the old list, if any, then stays.
bool keepLeftItems(const std::string& journalPath, const std::vector<LeftItem>& left);

// The list kept for the journal. False when there is none, or it is not the program's own
// (see above) or does not read as one: `left` is then empty.
bool readLeftItems(const std::string& journalPath, std::vector<LeftItem>& left);

// Removes the list kept for the journal, if any.
void forgetLeftItems(const std::string& journalPath);

// Removes the lists whose journal is gone, and hidden ones a writer killed before its rename
// left behind (where no process holds their journal).
void dropStrayLeftItems(const JournalFolder& folder);

}  // namespace numora
