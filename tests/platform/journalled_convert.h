// A Convert with its journal, as the window runs it, for the tests of the history of runs.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/journalled_run.h"
#include "core/restore.h"
#include "platform/file_name_codec.h"
#include "platform/journal_folder.h"
#include "platform/posix_file_system.h"
#include "scratch_folder.h"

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

// Runs on the files a, b and c of the folder `files`, their journals in `journals`.
class FolderRunTest : public ::testing::Test {
public:
    void SetUp() override {
        files = scratch.path() + "/d";
        createItems(scratch.path(), {"d/", "d/a", "d/b", "d/c"});
    }

    // A Convert of the files named to their new names, as the window runs it; its journal's
    // name.
    std::string convert(const std::vector<std::pair<std::string, std::string>>& renames) {
        return convertInFolder(files, renames, journals);
    }

    // The run taken back as 元に戻す does it: marked undone once the Undo's plan is on disk,
    // and, with `keepLeft`, partly undone with what was left. The Undo's own journal goes to
    // `own`.
    RestoreResult undoRun(const std::string& name, std::unique_ptr<JournalFile>& own,
                          bool keepLeft) {
        const std::unique_ptr<JournalFile> run = journals.take(name);
        RunRecord record;
        JournalState state{};
        EXPECT_TRUE(run != nullptr && run->read(record, state));
        PosixFileSystem disk;
        own = journals.newJournal();
        RestoreResult result =
            restoreRun(record, PathStyle::Posix, disk, *own, [&run] { run->markUndone(); });
        if (keepLeft && result.someLeft) {
            EXPECT_TRUE(run->markPartlyUndone(result.left));
        }
        return result;
    }

    ScratchFolder scratch;
    std::string files;
    JournalFolder journals{scratch.path() + "/journals"};
};

}  // namespace numora
