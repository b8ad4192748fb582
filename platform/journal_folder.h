// The folder that holds the journals of the runs: $XDG_STATE_HOME/numora, or
// ~/.local/state/numora when XDG_STATE_HOME is not set (or not an absolute path). Each run
// has a file of its own, named after the time it began and the process:
// 01765958400123456789-4711.journal. A journal is made under a hidden name (a leading full
// stop) and takes its own name once it is locked and holds its plan, so nothing ever finds a
// journal half made. The program reads, and removes, only files named so, owned by the user
// and writable by nobody else; anything else in the folder is left alone. Only the last run's journal is kept once a run ends, together with
// journals that another running instance holds and those of runs that did not finish (they
// wait for the next start).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/journal_file.h"

namespace numora {

class JournalFolder {
public:
    explicit JournalFolder(std::string path) : path_(std::move(path)) {}
    // The folder of this user, as above.
    static JournalFolder standard();

    const std::string& path() const { return path_; }

    // A journal for a run about to begin; its file is made when the run begins.
    std::unique_ptr<JournalFile> newJournal() const;

    // The journals of runs that did not finish and whose process has gone, newest first,
    // each held until it is released. Only journals that are regular files of this user that
    // nobody else may write are taken; the paths of the others go to `notOwn`.
    std::vector<std::unique_ptr<JournalFile>> unfinishedRuns(
        std::vector<std::string>* notOwn = nullptr) const;

private:
    std::string path_;
};

// Removes every journal in the folder but `keep` that no process holds and whose run is
// finished or closed, and hidden ones that no process holds; only files that are this user's
// journals (their names, owner and head as the program makes them) are ever removed.
void removeSettledJournals(const std::string& folder, const std::string& keep);

}  // namespace numora
