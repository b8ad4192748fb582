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
#include <cstring>

#include "core/name_rules.h"
#include "platform/file_name_codec.h"
#include "platform/journal_folder.h"
#include "platform/posix_file_system.h"

namespace numora {
namespace {

// Version 2 added the records q and t; version 1 files (p, m and r only) read the same.
constexpr std::string_view kMagic = "numora journal 2\n";
constexpr std::string_view kMagicVersion1 = "numora journal 1\n";
constexpr off_t kStateOffset = static_cast<off_t>(kMagic.size());
constexpr std::size_t kHeadSize = kMagic.size() + 1;  // the magic line and the state byte
// The mapping starts at this size and doubles when full.
constexpr std::size_t kFirstCapacity = 1 << 20;
// Pages are made writable this far ahead of the records.
constexpr std::size_t kPreparedAhead = 1 << 20;
// A move is looked for among this many planned moves from the one after the last found.
constexpr std::size_t kPlanLookAhead = 8;

// The folder part of a path's bytes, its last '/' included (empty when it has none).
std::string_view folderOf(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string_view() : path.substr(0, slash + 1);
}

bool readAll(int fd, std::string& out) {
    out.clear();
    char piece[1 << 16];
    off_t at = 0;
    for (;;) {
        const ssize_t n = ::pread(fd, piece, sizeof piece, at);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        if (n == 0) {
            return true;
        }
        out.append(piece, static_cast<std::size_t>(n));
        at += n;
    }
}

// Reads the journal's records one by one; each read fails on a record cut short.
class Reader {
public:
    explicit Reader(const std::string& bytes) : bytes_(bytes) {}

    bool atEnd() const { return at_ >= bytes_.size(); }
    void skip(std::size_t count) { at_ += count; }

    bool literal(std::string_view text) {
        if (bytes_.compare(at_, text.size(), text) != 0) {
            return false;
        }
        at_ += text.size();
        return true;
    }

    bool character(char& c) {
        if (atEnd()) {
            return false;
        }
        c = bytes_[at_++];
        return true;
    }

    bool number(std::size_t& out) {
        const char* begin = bytes_.data() + at_;
        const char* end = bytes_.data() + bytes_.size();
        const auto [ptr, error] = std::from_chars(begin, end, out);
        if (error != std::errc() || ptr == begin) {
            return false;
        }
        at_ = static_cast<std::size_t>(ptr - bytes_.data());
        return true;
    }

    bool name(std::string_view& out) {
        std::size_t size = 0;
        if (!number(size) || !literal(":") || size > bytes_.size() - at_) {
            return false;
        }
        out = std::string_view(bytes_).substr(at_, size);
        at_ += size;
        return true;
    }

private:
    const std::string& bytes_;
    std::size_t at_ = 0;
};

// The magic line of either version and the state byte: the first kHeadSize bytes.
bool readHead(std::string_view bytes, JournalState& state) {
    const std::string_view magic = bytes.substr(0, kMagic.size());
    if (bytes.size() < kHeadSize || (magic != kMagic && magic != kMagicVersion1)) {
        return false;
    }
    switch (bytes[kMagic.size()]) {
        case 'R':
            state = JournalState::Running;
            return true;
        case 'F':
            state = JournalState::Finished;
            return true;
        case 'C':
            state = JournalState::Closed;
            return true;
        default:
            return false;
    }
}

}  // namespace

bool parseJournal(const std::string& bytes, RunRecord& record, JournalState& state) {
    record = RunRecord{};
    if (!readHead(bytes, state)) {
        return false;
    }
    Reader in(bytes);
    in.skip(kHeadSize);
    char code = 0;
    if (in.literal(" convert\n")) {
        record.kind = RunKind::Convert;
    } else if (in.literal(" restore\n")) {
        record.kind = RunKind::Restore;
    } else {
        return false;
    }
    record.finished = state == JournalState::Finished;
    // Records up to the end or to one cut short.
    while (in.character(code)) {
        if (code == 'p' || code == 'q' || code == 'm') {
            std::string_view from;
            std::string_view to;
            if (!in.literal(" ") || !in.name(from) || !in.literal(" ") || !in.name(to) ||
                !in.literal("\n")) {
                break;
            }
            if (code == 'm') {
                record.moves.push_back({decodeFileName(from), decodeFileName(to), false});
            } else if (code == 'p') {
                record.plan.push_back({decodeFileName(from), decodeFileName(to)});
            } else {
                std::string target(folderOf(from));
                target += to;
                record.plan.push_back({decodeFileName(from), decodeFileName(target)});
            }
        } else if (code == 't') {
            std::size_t index = 0;
            if (!in.number(index) || !in.literal("\n") || index >= record.plan.size()) {
                break;
            }
            const PlannedMove& move = record.plan[index];
            record.moves.push_back({move.path, move.target, false});
        } else if (code == 'r') {
            if (!in.literal("\n") || record.moves.empty()) {
                break;
            }
            record.moves.back().refused = true;
        } else {
            break;
        }
    }
    return true;
}

JournalFile::JournalFile(std::string folder) : folder_(std::move(folder)) {}

JournalFile::JournalFile(std::string folder, std::string path, int fd)
    : folder_(std::move(folder)), path_(std::move(path)), fd_(fd) {}

JournalFile::~JournalFile() {
    if (!hidden_.empty()) {
        ::unlink(hidden_.c_str());  // planned, never begun: the run moved nothing
    }
    if (map_ != nullptr) {
        ::munmap(map_, capacity_);
        // The unused, zeroed end of the mapping goes.
        ::ftruncate(fd_, static_cast<off_t>(used_));
    }
    if (fd_ >= 0) {
        ::close(fd_);  // lets go of the lock as well
    }
}

bool JournalFile::grow(std::size_t needed) {
    std::size_t capacity = std::max(capacity_ * 2, kFirstCapacity);
    while (capacity < needed) {
        capacity *= 2;
    }
    if (::ftruncate(fd_, static_cast<off_t>(capacity)) != 0) {
        return false;
    }
    void* map = map_ == nullptr
                    ? ::mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, 0)
                    : ::mremap(map_, capacity_, capacity, MREMAP_MAYMOVE);
    if (map == MAP_FAILED) {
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
        intact_ = false;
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
    return true;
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

bool JournalFile::setState(char state) {
    if (map_ != nullptr) {
        map_[kStateOffset] = state;
        return true;
    }
    return fd_ >= 0 && ::pwrite(fd_, &state, 1, kStateOffset) == 1;
}

// Adds a name's bytes to the record in buffer_ (its length, a colon and the bytes); returns
// where the bytes begin in buffer_.
std::size_t JournalFile::addName(std::string_view bytes) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, bytes.size()).ptr;
    buffer_.append(digits, end);
    buffer_ += ':';
    const std::size_t at = buffer_.size();
    buffer_ += bytes;
    return at;
}

// The file is made here, hidden, and the plan is written into it: "q" where the target is in
// the path's folder (the record holds the new name only), "p" otherwise. Where each planned
// move's bytes lie is kept, so that a move made as planned can be written as "t" and its
// index. beginRun() shows the file; a run that never begins removes it again.
void JournalFile::planRun(RunKind kind, const PlanSource& plan) {
    planned_.clear();
    if (!makeHidden()) {
        intact_ = false;
        return;
    }
    buffer_ = kMagic;
    buffer_ += kind == RunKind::Convert ? "R convert\n" : "R restore\n";
    append(buffer_);
    planned_.reserve(plan.size());
    for (std::size_t i = 0; i < plan.size() && intact(); ++i) {
        const PlannedMoveParts item = plan.at(i);
        const std::size_t slash = item.path.rfind(u'/');
        const bool inFolder = !item.targetFolder.empty() && slash != TextView::npos &&
                              sameText(item.path.substr(0, slash + 1), item.targetFolder);
        from_.clear();
        appendEncodedFileName(from_, item.path);
        to_.clear();
        if (!inFolder) {
            appendEncodedFileName(to_, item.targetFolder);
        }
        appendEncodedFileName(to_, item.targetName);
        buffer_.assign(inFolder ? "q " : "p ");
        PlannedBytes bytes;
        bytes.pathAt = used_ + addName(from_);
        bytes.pathSize = from_.size();
        bytes.folderSize = inFolder ? folderOf(from_).size() : 0;
        buffer_ += ' ';
        bytes.targetAt = used_ + addName(to_);
        bytes.targetSize = to_.size();
        buffer_ += '\n';
        append(buffer_);
        planned_.push_back(bytes);
    }
}

// The file, hidden until its plan is in it, locked and mapped.
bool JournalFile::makeHidden() {
    if (fd_ >= 0 || !posix::makePrivateFolders(folder_)) {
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
        hidden_.clear();
        return false;
    }
    return ::flock(fd_, LOCK_EX | LOCK_NB) == 0;
}

void JournalFile::beginRun() {
    if (!intact() || hidden_.empty()) {
        intact_ = false;
        return;
    }
    path_ = folder_ + "/" + name_;
    intact_ = ::rename(hidden_.c_str(), path_.c_str()) == 0;
    hidden_.clear();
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
    from_.clear();
    appendEncodedFileName(from_, from);
    to_.clear();
    appendEncodedFileName(to_, to);
    if (intact() && map_ != nullptr) {
        const std::size_t end = std::min(planned_.size(), nextPlanned_ + kPlanLookAhead);
        for (std::size_t i = nextPlanned_; i < end; ++i) {
            if (isPlannedMove(i)) {
                appendPlannedMove(i);
                return;
            }
        }
    }
    buffer_.clear();
    buffer_ += "m ";
    addName(from_);
    buffer_ += ' ';
    addName(to_);
    buffer_ += '\n';
    append(buffer_);
}

void JournalFile::refused() {
    append("r\n");
}

void JournalFile::endRun() {
    // No move follows: the plan's places go (the window keeps this journal for Undo).
    planned_ = {};
    if (intact()) {
        intact_ = setState('F');
        removeSettledJournals(folder_, path_);
    }
}

bool JournalFile::close() {
    return setState('C');
}

bool JournalFile::readState(JournalState& state) const {
    char head[kHeadSize];
    return fd_ >= 0 && ::pread(fd_, head, sizeof head, 0) == static_cast<ssize_t>(sizeof head) &&
           readHead(std::string_view(head, sizeof head), state);
}

bool JournalFile::read(RunRecord& record, JournalState& state) const {
    std::string bytes;
    return fd_ >= 0 && readAll(fd_, bytes) && parseJournal(bytes, record, state);
}

}  // namespace numora
