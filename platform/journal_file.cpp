#include "platform/journal_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/name_rules.h"
#include "core/path_parts.h"
#include "platform/file_name_codec.h"
#include "platform/file_writes.h"
#include "platform/journal_folder.h"
#include "platform/journal_reader.h"
#include "platform/left_items_file.h"
#include "platform/posix_file_system.h"

namespace numora {
namespace {

// Version 2 added the records q and t; version 3 writes every path absolute and each planned
// item's identity; version 4 adds an item's description where inode numbers do not last;
// version 5 may write a Convert's identities just before their items' first moves (d).
constexpr std::string_view kMagic = "numora journal 5\n";
constexpr off_t kStateOffset = static_cast<off_t>(kMagic.size());
// The mapping starts at this size and doubles when full.
constexpr std::size_t kFirstCapacity = 1 << 20;
// Pages are made writable this far ahead of the records.
constexpr std::size_t kPreparedAhead = 1 << 20;
// Bytes written between two starts of their writing-back.
constexpr std::size_t kWriteBackStep = 1 << 20;
// A move is looked for among this many planned moves from the one after the last found.
constexpr std::size_t kPlanLookAhead = 8;

}  // namespace

JournalFile::JournalFile(std::string folder) : folder_(std::move(folder)) {}

JournalFile::JournalFile(std::string folder, std::string path, int fd)
    : folder_(std::move(folder)), path_(std::move(path)), fd_(fd) {}

JournalFile::~JournalFile() {
    if (!hidden_.empty()) {
        ::unlink(hidden_.c_str());  // planned, never begun: the run moved nothing
    }
    if (map_ != nullptr) {
        ::munmap(map_, capacity_);
        // The unused, zeroed end of the reserved space goes.
        ::ftruncate(fd_, static_cast<off_t>(used_));
    }
    if (fd_ >= 0) {
        ::close(fd_);  // lets go of the lock as well
    }
}

void JournalFile::fail(int error) {
    if (error_ == 0) {
        error_ = error != 0 ? error : EIO;
    }
}

// The space is reserved before the mapping covers it: a store through a mapping into a page
// that the file system cannot back kills the process (SIGBUS), where a full disk must be an
// error that the run can stop at.
bool JournalFile::grow(std::size_t needed) {
    std::size_t capacity = std::max(capacity_ * 2, kFirstCapacity);
    while (capacity < needed) {
        capacity *= 2;
    }
    if (const int error = ::posix_fallocate(fd_, 0, static_cast<off_t>(capacity)); error != 0) {
        fail(error);
        return false;
    }
    void* map = map_ == nullptr
                    ? ::mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, 0)
                    : ::mremap(map_, capacity_, capacity, MREMAP_MAYMOVE);
    if (map == MAP_FAILED) {
        fail(errno);
        return false;
    }
    map_ = static_cast<char*>(map);
    capacity_ = capacity;
    return true;
}

// Every byte of the record but the last is stored first, then the last one: the compiler may
// not move that store ahead of the others, and a kill stops the process between two stores,
// so a record whose last byte is in the file is whole.
bool JournalFile::append(std::string_view bytes) {
    if (!intact() || bytes.empty()) {
        return intact();
    }
    if (used_ + bytes.size() > capacity_ && !grow(used_ + bytes.size())) {
        return false;
    }
    if (used_ + bytes.size() > ready_) {
        prepare(used_ + bytes.size());
    }
    char* at = map_ + used_;
    std::memcpy(at, bytes.data(), bytes.size() - 1);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    at[bytes.size() - 1] = bytes.back();
    used_ += bytes.size();
    if (used_ >= writtenBack_ + kWriteBackStep) {
        startWriteBack();
    }
    return true;
}

// The whole pages written since the last call start on their way to the disk, without
// waiting: the syncs that must wait (the plan's, the end's) then find little left to write.
void JournalFile::startWriteBack() {
    const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    const std::size_t upTo = used_ / page * page;
    ::sync_file_range(fd_, static_cast<off_t>(writtenBack_),
                      static_cast<off_t>(upTo - writtenBack_), SYNC_FILE_RANGE_WRITE);
    writtenBack_ = upTo;
}

// Makes the pages up to `needed` and some way beyond writable in one call, rather than one
// fault per page as the records reach them. Where the system cannot, the faults do it.
void JournalFile::prepare(std::size_t needed) {
    const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    const std::size_t from = ready_ / page * page;
    const std::size_t to = std::min(capacity_, std::max(needed, ready_ + kPreparedAhead));
    ::madvise(map_ + from, to - from, MADV_POPULATE_WRITE);
    ready_ = to;
}

// The state byte, stored and synced: a run's end or its closing is never lost to a power cut.
// Every change of state goes through here, and only along the note's transitions
// (mayChangeState): a change the note does not allow leaves the byte as it is.
bool JournalFile::setState(JournalState to) {
    if (fd_ < 0) {
        return false;
    }
    char byte = 0;
    if (map_ != nullptr) {
        byte = map_[kStateOffset];
    } else if (::pread(fd_, &byte, 1, kStateOffset) != 1) {
        return false;
    }
    JournalState from{};
    if (!stateOfByte(byte, from) || !mayChangeState(from, to)) {
        return false;
    }
    byte = stateByte(to);
    if (map_ != nullptr) {
        map_[kStateOffset] = byte;
    } else if (::pwrite(fd_, &byte, 1, kStateOffset) != 1) {
        return false;
    }
    return ::fdatasync(fd_) == 0;
}

// Adds a name's bytes to a record being made in `out` (its length, a colon and the bytes);
// returns where the bytes begin in `out`.
std::size_t JournalFile::addName(std::string& out, std::string_view bytes) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, bytes.size()).ptr;
    out.append(digits, end);
    out += ':';
    const std::size_t at = out.size();
    out += bytes;
    return at;
}

// A path's bytes, made absolute against the working folder of the run: the journal must name
// the same items whatever folder a later start of the program works in. Returns the number of
// bytes put before the path (0 when it was absolute).
std::size_t JournalFile::appendAbsolute(std::string& out, TextView path) {
    std::size_t added = 0;
    if (path.empty() || path.front() != u'/') {
        if (workingFolder_.empty()) {
            char* here = ::getcwd(nullptr, 0);
            if (here == nullptr) {
                fail(errno);
                return 0;
            }
            workingFolder_ = here;
            std::free(here);
            if (workingFolder_.back() != '/') {
                workingFolder_ += '/';
            }
        }
        out += workingFolder_;
        added = workingFolder_.size();
    }
    appendEncodedFileName(out, path);
    return added;
}

// The plan's records gathered in buffer_ are written at the end of the file, and start on
// their way to the disk. The plan is written, not stored through the mapping: a sync then
// finds plain dirty pages, where pages written through a mapping must each be taken back from
// it first (a cost that grows with the plan). The mapping covers them too, for the records
// that follow them in the same page and for the look-ups of planned moves.
void JournalFile::writePlanPart() {
    if (!intact() || buffer_.empty()) {
        return;
    }
    if (used_ + buffer_.size() > capacity_ && !grow(used_ + buffer_.size())) {
        return;
    }
    for (std::size_t written = 0; written < buffer_.size();) {
        const ssize_t n = ::pwrite(fd_, buffer_.data() + written, buffer_.size() - written,
                                   static_cast<off_t>(used_ + written));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            fail(n < 0 ? errno : EIO);
            return;
        }
        written += static_cast<std::size_t>(n);
    }
    used_ += buffer_.size();
    buffer_.clear();
    startWriteBack();
    // The pages written are mapped when a record reaches them, from the last one on.
    const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    ready_ = used_ / page * page;
}

// The file is made here, hidden, and the plan is written into it and synced: "q" where the
// target is in the path's folder (the record holds the new name only), "p" otherwise. Where
// each planned move's bytes lie is kept, so that a move made as planned can be written as "t"
// and its index. beginRun() shows the file; a run that never begins removes it again.
//
// The records are made in two steps: first their names, which need nothing but the plan, then
// each item's identity, which may wait for the known identities (a Convert's folder readings,
// made on another thread at the same time as the first step).
void JournalFile::planRun(RunKind kind, const PlanSource& plan) {
    planned_.clear();
    if (!makeHidden()) {
        return;
    }

    // Each record up to its identity, one after another in `names`; the places in planned_
    // are counted from the record's start until the record is in the file.
    std::string names;
    struct Named {
        std::size_t end;        // where the record's names end in `names`
        std::size_t asGivenAt;  // where the path as the list gives it starts, in the path
    };
    std::vector<Named> named;
    named.reserve(plan.size());
    planned_.reserve(plan.size());
    bool anyKeeps = false;
    for (std::size_t i = 0; i < plan.size() && intact(); ++i) {
        const PlannedMoveParts item = plan.at(i);
        const bool inFolder =
            !item.targetFolder.empty() &&
            sameText(folderWithSeparator(item.path, PathStyle::Posix), item.targetFolder);
        from_.clear();
        const std::size_t asGivenAt = appendAbsolute(from_, item.path);
        to_.clear();
        if (!inFolder) {
            if (item.targetFolder.empty()) {
                appendAbsolute(to_, item.targetName);
            } else {
                appendAbsolute(to_, item.targetFolder);
                appendEncodedFileName(to_, item.targetName);
            }
        } else {
            appendEncodedFileName(to_, item.targetName);
        }
        const std::size_t start = names.size();
        names += inFolder ? "q " : "p ";
        PlannedBytes bytes;
        bytes.pathAt = addName(names, from_) - start;
        bytes.pathSize = from_.size();
        bytes.folderSize = inFolder ? folderWithSeparator(from_).size() : 0;
        names += ' ';
        bytes.targetAt = addName(names, to_) - start;
        bytes.targetSize = to_.size();
        named.push_back({names.size(), asGivenAt});
        planned_.push_back(bytes);
        anyKeeps = anyKeeps || keepsInodeNumbers(from_);
    }
    // Where a folder keeps inode numbers the folder readings give them for free, and moves
    // may be handed over ahead of their announcements: such a plan holds every identity.
    describesAtMoves_ = kind == RunKind::Convert && !anyKeeps;
    undescribed_.assign(describesAtMoves_ ? plan.size() : 0, false);
    describedAt_.clear();
    undescribedLeft_ = 0;
    buffer_ = kMagic;
    buffer_ += stateByte(JournalState::Running);
    buffer_ += kind == RunKind::Convert ? " convert\n" : " restore\n";
    std::size_t start = 0;
    for (std::size_t i = 0; i < named.size() && intact(); ++i) {
        const std::string_view record(names.data() + start, named[i].end - start);
        PlannedBytes& bytes = planned_[i];
        const std::string_view path = record.substr(bytes.pathAt, bytes.pathSize);
        const std::size_t recordAt = used_ + buffer_.size();  // in the file
        bytes.pathAt += recordAt;
        bytes.targetAt += recordAt;
        buffer_ += record;
        appendIdentity(path, named[i].asGivenAt, plan, i);
        buffer_ += '\n';
        start = named[i].end;
        if (buffer_.size() >= kWriteBackStep) {
            writePlanPart();
        }
    }
    writePlanPart();
    if (intact() && ::fdatasync(fd_) != 0) {
        fail(errno);
    }
}

// The file, hidden until its plan is in it, locked and mapped.
bool JournalFile::makeHidden() {
    if (fd_ >= 0) {
        fail(EBUSY);
        return false;
    }
    if (!posix::makePrivateFolders(folder_)) {
        fail(errno);
        return false;
    }
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    char name[64];
    std::snprintf(name, sizeof name, "%020lld-%d.journal",
                  static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec,
                  static_cast<int>(::getpid()));
    name_ = name;
    hidden_ = folder_ + "/." + name_;
    fd_ = ::open(hidden_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd_ < 0) {
        fail(errno);
        hidden_.clear();
        return false;
    }
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        fail(errno);
        return false;
    }
    return true;
}

// The plan is on disk (synced by planRun); the file takes its name, and the folder is synced
// so that the name is on disk too before the first move.
void JournalFile::beginRun() {
    if (!intact() || hidden_.empty()) {
        fail(EIO);
        return;
    }
    const std::string path = folder_ + "/" + name_;
    if (::rename(hidden_.c_str(), path.c_str()) != 0) {
        fail(errno);
        return;
    }
    hidden_.clear();
    path_ = path;
    if (const int error = syncFolder(folder_); error != 0) {
        fail(error);
    }
    buffer_.clear();
    buffer_.shrink_to_fit();
}

// Whether planned move i takes the item at from_ to to_ (the bytes written above).
bool JournalFile::isPlannedMove(std::size_t i) const {
    const PlannedBytes& p = planned_[i];
    const std::string_view path(map_ + p.pathAt, p.pathSize);
    const std::string_view target(map_ + p.targetAt, p.targetSize);
    if (from_ != path) {
        return false;
    }
    const std::string_view to(to_);
    return to.size() == p.folderSize + target.size() &&
           to.substr(0, p.folderSize) == path.substr(0, p.folderSize) &&
           to.substr(p.folderSize) == target;
}

void JournalFile::appendPlannedMove(std::size_t item) {
    if (undescribedLeft_ != 0 && undescribed_[item]) {
        describeBefore(item);
    }
    char record[32];
    record[0] = 't';
    char* end = std::to_chars(record + 1, record + sizeof record - 1, item).ptr;
    *end++ = '\n';
    nextPlanned_ = item + 1;
    append(std::string_view(record, static_cast<std::size_t>(end - record)));
}

void JournalFile::movingAsPlanned(std::size_t item, TextView from, TextView to) {
    if (intact() && map_ != nullptr && item < planned_.size()) {
        appendPlannedMove(item);
    } else {
        moving(from, to);
    }
}

void JournalFile::moving(TextView from, TextView to) {
    if (!intact()) {
        fail(EIO);
        return;
    }
    from_.clear();
    appendAbsolute(from_, from);
    to_.clear();
    appendAbsolute(to_, to);
    if (intact() && map_ != nullptr) {
        const std::size_t end = std::min(planned_.size(), nextPlanned_ + kPlanLookAhead);
        for (std::size_t i = nextPlanned_; i < end; ++i) {
            if (isPlannedMove(i)) {
                appendPlannedMove(i);
                return;
            }
        }
    }
    if (undescribedLeft_ != 0) {
        describeAll();
    }
    buffer_.clear();
    buffer_ += "m ";
    addName(buffer_, from_);
    buffer_ += ' ';
    addName(buffer_, to_);
    buffer_ += '\n';
    append(buffer_);
}

void JournalFile::refused() {
    append("r\n");
}

void JournalFile::withdraw(std::size_t mark) {
    if (map_ == nullptr || mark >= used_) {
        return;
    }
    map_[mark] = '\0';
    std::atomic_signal_fence(std::memory_order_seq_cst);
    std::memset(map_ + mark + 1, 0, used_ - mark - 1);
    used_ = mark;
    // Identities withdrawn with the moves are written again before those items' moves.
    while (!describedAt_.empty() && describedAt_.back().first >= mark) {
        undescribed_[describedAt_.back().second] = true;
        ++undescribedLeft_;
        describedAt_.pop_back();
    }
}

// A run that began is marked finished, also when its journal could not store its last records
// (the run stopped there; what it stored tells where every item is).
void JournalFile::endRun() {
    // No move follows: the plan's places go (the window keeps this journal for Undo).
    planned_ = {};
    undescribed_ = {};
    describedAt_ = {};
    undescribedLeft_ = 0;
    if (begun()) {
        setState(JournalState::Finished);
    }
}

bool JournalFile::markAnswered() {
    return setState(JournalState::Answered);
}

// A list kept by an earlier Undo of the run is out of date once the run is undone again.
bool JournalFile::markUndone() {
    const bool marked = setState(JournalState::Undone);
    if (marked) {
        forgetLeftItems(path_);
    }
    return marked;
}

// The list goes first: a run found partly undone has its list, unless it could not be written.
bool JournalFile::markPartlyUndone(const std::vector<LeftItem>& left) {
    if (!path_.empty()) {
        keepLeftItems(path_, left);
    }
    return setState(JournalState::PartlyUndone);
}

bool JournalFile::leftItems(std::vector<LeftItem>& left) const {
    left.clear();
    JournalState state{};
    return readState(state) && state == JournalState::PartlyUndone && readLeftItems(path_, left);
}

bool JournalFile::empty() const {
    char head[kMagic.size()] = {};
    const ssize_t n = fd_ >= 0 ? ::pread(fd_, head, sizeof head, 0) : -1;
    return n == 0 || (n > 0 && std::all_of(head, head + n, [](char c) { return c == '\0'; }));
}

bool JournalFile::readState(JournalState& state) const {
    RunKind kind{};
    return readHead(state, kind);
}

bool JournalFile::readHead(JournalState& state, RunKind& kind) const {
    char head[32];
    const ssize_t n = fd_ >= 0 ? ::pread(fd_, head, sizeof head, 0) : -1;
    int version = 0;
    if (n <= 0 ||
        !parseJournalHead(std::string_view(head, static_cast<std::size_t>(n)), state, version)) {
        return false;
    }
    const std::string_view rest =
        std::string_view(head, static_cast<std::size_t>(n)).substr(kMagic.size() + 1);
    kind = rest.starts_with(" restore") ? RunKind::Restore : RunKind::Convert;
    return true;
}

bool JournalFile::read(RunRecord& record, JournalState& state) const {
    if (fd_ < 0 || !readJournal(fd_, record, state)) {
        return false;
    }
    const std::string& path = path_.empty() ? hidden_ : path_;
    record.began = journalTime(namePart(path));
    return true;
}

}  // namespace numora
