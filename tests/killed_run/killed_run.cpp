// A process that converts a list of files with its journal, or converts them and then puts
// them back (Undo), and kills itself with SIGKILL at a chosen move: the kill tests run it and
// then recover what it left.
//
//   numora_killed_run convert|convert-undo <list file> <journal folder> [<move> <when>]
//   numora_killed_run convert-ahead <list file> <journal folder>
//
// The list file holds NUL-terminated byte strings, a path and its new name for each entry.
// <move> counts the moves tried (from 1) in Convert, or in the Undo after a whole Convert;
// the process kills itself just before that move is made or just after it (<when>: before,
// after), or ("linked") between the link and the unlink of the first move from that one on
// that is made by a link (on file systems that refuse the no-replace rename); when no move
// from there on takes a link, the run ends as without a move. Without a move it runs to its
// end and exits with 0.
// convert-ahead converts as the window does, its renames made by a mover batches behind their
// announcements; it is killed from outside.
//
// With NUMORA_POWER_CUT=<control file>|<mode>|<mark move> in its environment (a volume of
// tests/powercut/power_cut_fs.py), it writes "mark" to the control file just before the mark
// move (0: never) and "cut <mode>" at the kill point, just before it kills itself: the power
// goes at that instant.
#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>

#include "core/entry_list.h"
#include "core/journalled_run.h"
#include "core/restore.h"
#include "platform/file_name_codec.h"
#include "platform/folder_listing_file_system.h"
#include "platform/journal_folder.h"
#include "platform/posix_file_system.h"

namespace numora {
namespace {

void tellPowerCutVolume(const std::string& control, const std::string& command) {
    const int fd = ::open(control.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd >= 0) {
        [[maybe_unused]] const ssize_t n = ::write(fd, command.data(), command.size());
        ::close(fd);
    }
}

struct PowerCut {
    std::string control;
    std::string mode;
    long markAt = 0;
};

std::optional<PowerCut> powerCutFromEnvironment() {
    const char* value = std::getenv("NUMORA_POWER_CUT");
    if (value == nullptr) {
        return std::nullopt;
    }
    const std::string text = value;
    const std::size_t first = text.find('|');
    const std::size_t second = text.find('|', first + 1);
    return PowerCut{text.substr(0, first), text.substr(first + 1, second - first - 1),
                    std::atol(text.c_str() + second + 1)};
}

const std::optional<PowerCut> kPowerCut = powerCutFromEnvironment();

[[noreturn]] void killNow() {
    if (kPowerCut) {
        tellPowerCutVolume(kPowerCut->control, "cut " + kPowerCut->mode);
    }
    ::kill(::getpid(), SIGKILL);
    for (;;) {
        ::pause();
    }
}

// Set from the chosen move on when the kill is to come between a link and its unlink.
std::atomic<bool> killAfterNextLink{false};

}  // namespace
}  // namespace numora

// This program's own link functions stand in for the C library's, for every caller in it (the
// moves of the platform layer among them): the link is made by the system call, and the
// process is killed right after it when a kill between a link and its unlink is due.
extern "C" int linkat(int fromFolder, const char* from, int toFolder, const char* to,
                      int flags) noexcept {
    if (::syscall(SYS_linkat, fromFolder, from, toFolder, to, flags) != 0) {
        return -1;
    }
    if (numora::killAfterNextLink) {
        numora::killNow();
    }
    return 0;
}

extern "C" int link(const char* from, const char* to) noexcept {
    return linkat(AT_FDCWD, from, AT_FDCWD, to, 0);
}

namespace numora {
namespace {

enum class KillPoint { Before, After, Linked };

// Its inner file system's looks stay unasked, as for a file system that has none.
class KillingFileSystem final : public LooksAtNoItem<MovesMadeWhenAsked<>> {
public:
    KillingFileSystem(FileSystem& inner, long killAt, KillPoint point)
        : inner_(inner), killAt_(killAt), point_(point) {}

    // Counting starts again (for the Undo after a whole Convert).
    void arm(bool on) { armed_ = on; }

    bool exists(TextView path) override { return inner_.exists(path); }
    // Counted and made as any other move.
    bool movePlanned(std::size_t, TextView from, TextView to) override {
        return moveNoReplace(from, to);
    }
    int lastMoveError() const override { return inner_.lastMoveError(); }
    bool moveNoReplace(TextView from, TextView to) override {
        const bool kill = armed_ && ++moves_ == killAt_;
        if (armed_ && kPowerCut && moves_ == kPowerCut->markAt) {
            tellPowerCutVolume(kPowerCut->control, "mark");
        }
        if (kill && point_ == KillPoint::Before) {
            killNow();
        }
        if (kill && point_ == KillPoint::Linked) {
            killAfterNextLink = true;
        }
        const bool made = inner_.moveNoReplace(from, to);
        if (kill && point_ == KillPoint::After) {
            killNow();
        }
        return made;
    }

private:
    FileSystem& inner_;
    long killAt_;
    KillPoint point_;
    bool armed_ = true;
    long moves_ = 0;
};

bool readList(const char* file, EntryList& list) {
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> parts;
    std::size_t at = 0;
    while (at < bytes.size()) {
        const std::size_t end = bytes.find('\0', at);
        if (end == std::string::npos) {
            return false;
        }
        parts.push_back(bytes.substr(at, end - at));
        at = end + 1;
    }
    if (parts.size() % 2 != 0) {
        return false;
    }
    for (std::size_t i = 0; i < parts.size(); i += 2) {
        list.appendPath(decodeFileName(parts[i]));
    }
    list.AddListItems(0);
    for (std::size_t i = 0; i < parts.size(); i += 2) {
        list.setNewName(i / 2, decodeFileName(parts[i + 1]));
    }
    return true;
}

int run(int argc, char** argv) {
    if (argc != 4 && argc != 6) {
        return 2;
    }
    const std::string mode = argv[1];
    const long killAt = argc == 6 ? std::atol(argv[4]) : 0;
    const KillPoint point = argc != 6                             ? KillPoint::Before
                            : std::strcmp(argv[5], "after") == 0  ? KillPoint::After
                            : std::strcmp(argv[5], "linked") == 0 ? KillPoint::Linked
                                                                  : KillPoint::Before;
    EntryList list(PathStyle::Posix);
    if (!readList(argv[2], list)) {
        return 2;
    }
    const JournalFolder folder(argv[3]);
    if (mode == "convert-ahead") {
        FolderListingFileSystem reading(list, FolderListingFileSystem::Reading::Always);
        const posix::OpenMoveQueue mover(reading.moveQueue());
        const std::unique_ptr<JournalFile> journal = folder.newJournal();
        journal->takeIdentitiesFrom(&reading);
        convertWithJournal(list, reading, *journal);
        return journal->intact() ? 0 : 1;
    }
    PosixFileSystem posix;
    KillingFileSystem fileSystem(posix, killAt, point);
    const std::unique_ptr<JournalFile> journal = folder.newJournal();
    if (mode == "convert") {
        convertWithJournal(list, fileSystem, *journal);
        return journal->intact() ? 0 : 1;
    }
    if (mode != "convert-undo") {
        return 2;
    }
    fileSystem.arm(false);
    convertWithJournal(list, fileSystem, *journal);
    RunRecord record;
    JournalState state{};
    if (!journal->read(record, state)) {
        return 1;
    }
    fileSystem.arm(true);
    const std::unique_ptr<JournalFile> undo = folder.newJournal();
    const RestoreResult result = restoreRun(record, PathStyle::Posix, fileSystem, *undo);
    return result.someLeft ? 1 : 0;
}

}  // namespace
}  // namespace numora

int main(int argc, char** argv) {
    return numora::run(argc, argv);
}
