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

#include "platform/file_name_codec.h"
#include "platform/journal_folder.h"

namespace numora {
namespace {

constexpr std::string_view kMagic = "numora journal 1\n";
constexpr off_t kStateOffset = static_cast<off_t>(kMagic.size());
// The mapping starts at this size and doubles when full.
constexpr std::size_t kFirstCapacity = 1 << 20;

void appendName(std::string& out, TextView name) {
    const std::string bytes = encodeFileName(name);
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, bytes.size()).ptr;
    out.append(digits, end);
    out += ':';
    out += bytes;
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

    bool name(Text& out) {
        std::size_t size = 0;
        const char* begin = bytes_.data() + at_;
        const char* end = bytes_.data() + bytes_.size();
        const auto [ptr, error] = std::from_chars(begin, end, size);
        if (error != std::errc() || ptr == end || *ptr != ':') {
            return false;
        }
        const std::size_t start = static_cast<std::size_t>(ptr + 1 - bytes_.data());
        if (size > bytes_.size() - start) {
            return false;
        }
        out = decodeFileName(std::string_view(bytes_).substr(start, size));
        at_ = start + size;
        return true;
    }

private:
    const std::string& bytes_;
    std::size_t at_ = 0;
};

}  // namespace

bool parseJournal(const std::string& bytes, RunRecord& record, JournalState& state) {
    record = RunRecord{};
    Reader in(bytes);
    char code = 0;
    if (!in.literal(kMagic) || !in.character(code)) {
        return false;
    }
    switch (code) {
        case 'R':
            state = JournalState::Running;
            break;
        case 'F':
            state = JournalState::Finished;
            break;
        case 'C':
            state = JournalState::Closed;
            break;
        default:
            return false;
    }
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
        if (code == 'p' || code == 'm') {
            Text from;
            Text to;
            if (!in.literal(" ") || !in.name(from) || !in.literal(" ") || !in.name(to) ||
                !in.literal("\n")) {
                break;
            }
            if (code == 'p') {
                record.plan.push_back({std::move(from), std::move(to)});
            } else {
                record.moves.push_back({std::move(from), std::move(to), false});
            }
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
    char* at = map_ + used_;
    std::memcpy(at, bytes.data(), bytes.size() - 1);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    at[bytes.size() - 1] = bytes.back();
    used_ += bytes.size();
    return true;
}

bool JournalFile::setState(char state) {
    if (map_ != nullptr) {
        map_[kStateOffset] = state;
        return true;
    }
    return fd_ >= 0 && ::pwrite(fd_, &state, 1, kStateOffset) == 1;
}

void JournalFile::beginRun(RunKind kind, const std::vector<PlannedMove>& plan) {
    if (fd_ >= 0 || !makeJournalFolder(folder_)) {
        intact_ = false;
        return;
    }
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    char name[64];
    std::snprintf(name, sizeof name, "%020lld-%d.journal",
                  static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec,
                  static_cast<int>(::getpid()));
    const std::string hidden = folder_ + "/." + name;
    fd_ = ::open(hidden.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd_ < 0 || ::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        intact_ = false;
        return;
    }
    buffer_ = kMagic;
    buffer_ += kind == RunKind::Convert ? "R convert\n" : "R restore\n";
    for (const PlannedMove& item : plan) {
        buffer_ += "p ";
        appendName(buffer_, item.path);
        buffer_ += ' ';
        appendName(buffer_, item.target);
        buffer_ += '\n';
    }
    if (append(buffer_)) {
        path_ = folder_ + "/" + name;
        intact_ = ::rename(hidden.c_str(), path_.c_str()) == 0;
    }
    buffer_.clear();
    buffer_.shrink_to_fit();
}

void JournalFile::moving(TextView from, TextView to) {
    buffer_ = "m ";
    appendName(buffer_, from);
    buffer_ += ' ';
    appendName(buffer_, to);
    buffer_ += '\n';
    append(buffer_);
}

void JournalFile::refused() {
    append("r\n");
}

void JournalFile::endRun() {
    if (intact()) {
        intact_ = setState('F');
        removeSettledJournals(folder_, path_);
    }
}

bool JournalFile::close() {
    return setState('C');
}

bool JournalFile::readState(JournalState& state) const {
    char head[kMagic.size() + 1];
    if (fd_ < 0 || ::pread(fd_, head, sizeof head, 0) != static_cast<ssize_t>(sizeof head) ||
        std::string_view(head, kMagic.size()) != kMagic) {
        return false;
    }
    switch (head[kMagic.size()]) {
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

bool JournalFile::read(RunRecord& record, JournalState& state) const {
    std::string bytes;
    return fd_ >= 0 && readAll(fd_, bytes) && parseJournal(bytes, record, state);
}

}  // namespace numora
