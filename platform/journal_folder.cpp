#include "platform/journal_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>

namespace numora {
namespace {

constexpr std::string_view kExtension = ".journal";

}  // namespace

// A journal's name as the program makes it: 20 digits, '-', the process number, ".journal";
// hidden with a leading full stop while it is being made.
bool isOwnPrivateFile(const struct stat& st) {
    return S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
           (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

bool isJournalName(std::string_view name) {
    if (name.starts_with('.')) {
        name.remove_prefix(1);
    }
    if (name.size() < 20 + 1 + 1 + kExtension.size() || !name.ends_with(kExtension)) {
        return false;
    }
    name.remove_suffix(kExtension.size());
    for (std::size_t i = 0; i < name.size(); ++i) {
        const bool digit = name[i] >= '0' && name[i] <= '9';
        if (i == 20 ? name[i] != '-' : !digit) {
            return false;
        }
    }
    return true;
}

std::int64_t journalTime(std::string_view name) {
    if (!isJournalName(name)) {
        return 0;
    }
    const std::size_t at = name[0] == '.' ? 1 : 0;
    std::int64_t time = 0;
    std::from_chars(name.data() + at, name.data() + at + 20, time);
    return time;
}

int journalProcess(std::string_view name) {
    if (!isJournalName(name)) {
        return 0;
    }
    const std::size_t dash = name.find('-');
    int process = 0;
    if (dash != std::string_view::npos) {
        std::from_chars(name.data() + dash + 1, name.data() + name.size(), process);
    }
    return process;
}

namespace {

std::vector<std::string> journalNames(const std::string& folder) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) {
        return names;
    }
    while (const dirent* e = ::readdir(dir)) {
        if (isJournalName(e->d_name)) {
            names.emplace_back(e->d_name);
        }
    }
    ::closedir(dir);
    return names;
}

enum class Taken { Held, Gone, Busy, NotOwn };

// The journal opened and locked. Busy when another process holds it; NotOwn when it is no
// regular file, belongs to another user or may be written by others: what it says could be
// anybody's, so the program never acts on it.
Taken takeJournal(const std::string& folder, const std::string& name,
                  std::unique_ptr<JournalFile>& journal) {
    const std::string path = folder + "/" + name;
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) {
        return errno == ENOENT ? Taken::Gone : Taken::NotOwn;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !isOwnPrivateFile(st)) {
        ::close(fd);
        return Taken::NotOwn;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return Taken::Busy;
    }
    journal = std::make_unique<JournalFile>(folder, path, fd);
    return Taken::Held;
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

std::vector<std::unique_ptr<JournalFile>> JournalFolder::unfinishedRuns(
    std::vector<std::string>* notOwn) const {
    std::vector<std::string> names = numora::journalNames(path_);
    // The names begin with the time the run began, in a fixed number of digits.
    std::sort(names.begin(), names.end(), std::greater<>());
    std::vector<std::unique_ptr<JournalFile>> runs;
    for (const std::string& name : names) {
        if (name[0] == '.') {
            continue;  // still being made, or left by a run killed before its first move
        }
        std::unique_ptr<JournalFile> journal;
        const Taken taken = takeJournal(path_, name, journal);
        if (taken == Taken::NotOwn && notOwn != nullptr) {
            notOwn->push_back(path_ + "/" + name);
        }
        JournalState state{};
        if (taken == Taken::Held && journal->readState(state) && state == JournalState::Running) {
            runs.push_back(std::move(journal));
        }
    }
    return runs;
}

std::vector<std::string> JournalFolder::journalNames() const {
    std::vector<std::string> names = numora::journalNames(path_);
    // The names begin with the time the run began, in a fixed number of digits.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return std::string_view(a).substr(a[0] == '.') > std::string_view(b).substr(b[0] == '.');
    });
    return names;
}

std::unique_ptr<JournalFile> JournalFolder::take(const std::string& name) const {
    std::unique_ptr<JournalFile> journal;
    if (!isJournalName(name) || takeJournal(path_, name, journal) != Taken::Held) {
        return nullptr;
    }
    return journal;
}

}  // namespace numora
