#include "platform/journal_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace numora {
namespace {

constexpr std::string_view kExtension = ".journal";

std::vector<std::string> journalNames(const std::string& folder) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) {
        return names;
    }
    while (const dirent* e = ::readdir(dir)) {
        const std::string_view name = e->d_name;
        if (name.size() > kExtension.size() && name.ends_with(kExtension)) {
            names.emplace_back(name);
        }
    }
    ::closedir(dir);
    return names;
}

// The journal opened and locked, or nothing when it is gone or another process holds it.
std::unique_ptr<JournalFile> takeJournal(const std::string& folder, const std::string& name) {
    const std::string path = folder + "/" + name;
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        return nullptr;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return nullptr;
    }
    return std::make_unique<JournalFile>(folder, path, fd);
}

}  // namespace

JournalFolder JournalFolder::standard() {
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state != nullptr && state[0] == '/') {
        return JournalFolder(std::string(state) + "/numora");
    }
    const char* home = std::getenv("HOME");
    return JournalFolder(std::string(home != nullptr ? home : "") + "/.local/state/numora");
}

std::unique_ptr<JournalFile> JournalFolder::newJournal() const {
    return std::make_unique<JournalFile>(path_);
}

std::vector<std::unique_ptr<JournalFile>> JournalFolder::unfinishedRuns() const {
    std::vector<std::string> names = journalNames(path_);
    // The names begin with the time the run began, in a fixed number of digits.
    std::sort(names.begin(), names.end(), std::greater<>());
    std::vector<std::unique_ptr<JournalFile>> runs;
    for (const std::string& name : names) {
        if (name[0] == '.') {
            continue;  // still being made, or left by a run killed before its first move
        }
        std::unique_ptr<JournalFile> journal = takeJournal(path_, name);
        JournalState state{};
        if (journal != nullptr && journal->readState(state) && state == JournalState::Running) {
            runs.push_back(std::move(journal));
        }
    }
    return runs;
}

void removeSettledJournals(const std::string& folder, const std::string& keep) {
    for (const std::string& name : journalNames(folder)) {
        const std::string path = folder + "/" + name;
        if (path == keep) {
            continue;
        }
        std::unique_ptr<JournalFile> journal = takeJournal(folder, name);
        // A hidden journal that no process holds was left by a run killed before its first
        // move, and so is a visible one that is not a journal.
        JournalState state{};
        if (journal != nullptr &&
            (name[0] == '.' || !journal->readState(state) || state != JournalState::Running)) {
            ::unlink(path.c_str());
        }
    }
}

}  // namespace numora
