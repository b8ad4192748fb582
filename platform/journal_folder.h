// The folder that holds the journals of the runs: $XDG_STATE_HOME/numora, or
// ~/.local/state/numora when XDG_STATE_HOME is not set (or not an absolute path). Each run
// has a file of its own, named after the time it began and the process:
// 01765958400123456789-4711.journal. A journal is made under a hidden name (a leading full
// stop) and takes its own name once it is locked and holds its plan, so nothing ever finds a
// journal half made. The program reads, and removes, only files named so, owned by the user
// and writable by nobody else; anything else in the folder is left alone. The journals of
// Convert runs stay as the history of runs (platform/run_history.h says how many); those of
// runs that did not finish wait for the next start.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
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

    // The names of the journals in the folder (hidden ones too), newest first.
    std::vector<std::string> journalNames() const;
    // The journal of that name opened and held, when it is this user's and no process holds
    // it; else null.
    std::unique_ptr<JournalFile> take(const std::string& name) const;

private:
    std::string path_;
};

// Whether a file looked at may be acted on as the program's own: a regular file of this user
// that nobody else may write (a journal, or what an Undo left beside it).
bool isOwnPrivateFile(const struct stat& st);
// Whether the name is a journal's as the program makes them (hidden or not).
bool isJournalName(std::string_view name);
// When the run of a journal so named began (nanoseconds since the epoch); 0 when the name is
// not a journal's.
std::int64_t journalTime(std::string_view name);
// The process that made a journal so named; 0 when the name is not a journal's.
int journalProcess(std::string_view name);

}  // namespace numora
