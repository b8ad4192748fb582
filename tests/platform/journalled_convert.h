// A Convert with its journal, as the window runs it, for the tests of the history of runs.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/journalled_run.h"
#include "platform/file_name_codec.h"
#include "platform/journal_folder.h"
#include "platform/posix_file_system.h"

namespace numora {

// Renames the files of `folder` named to their new names, writing the run's journal into
// `journals`; the journal's name.
inline std::string convertInFolder(const std::string& folder,
                                   const std::vector<std::pair<std::string, std::string>>& renames,
                                   const JournalFolder& journals) {
    EntryList list(PathStyle::Posix);
    for (const auto& [from, to] : renames) {
        list.appendPath(decodeFileName(folder + "/" + from));
    }
    list.AddListItems(0);
    for (std::size_t i = 0; i < renames.size(); ++i) {
        list.setNewName(i, decodeFileName(renames[i].second));
    }
    PosixFileSystem disk;
    const std::unique_ptr<JournalFile> journal = journals.newJournal();
    convertWithJournal(list, disk, *journal);
    const std::string path = journal->path();
    return path.substr(path.rfind('/') + 1);
}

}  // namespace numora
