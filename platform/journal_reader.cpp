#include "platform/journal_reader.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/path_parts.h"
#include "platform/file_name_codec.h"

namespace numora {
namespace {

constexpr std::string_view kMagicHead = "numora journal ";
constexpr std::size_t kHeadSize = kMagicHead.size() + 2 + 1;  // "N\n" and the state byte
// No name the program writes is longer (a path is at most 4,096 bytes on every file system
// it knows); a longer one is damage, and the reading never looks further for it.
constexpr std::size_t kLongestName = 1 << 16;
constexpr std::size_t kPiece = 1 << 16;

// The bytes of a journal, from memory or read from its file piece by piece as they are asked
// for. Offsets into bytes() stay valid as more is read.
class Source {
public:
    explicit Source(std::string_view whole) : view_(whole), fd_(-1), ended_(true) {}
    explicit Source(int fd) : fd_(fd) {}

    // Whether `count` bytes from `at` are there, reading on if need be.
    bool has(std::size_t at, std::size_t count) {
        while (view_.size() - at < count || at > view_.size()) {
            if (ended_ || !readPiece()) {
                return false;
            }
        }
        return true;
    }
    std::string_view bytes() const { return view_; }
    bool failed() const { return failed_; }

private:
    bool readPiece() {
        const std::size_t size = buffer_.size();
        buffer_.resize(size + kPiece);
        ssize_t n = 0;
        do {
            n = ::pread(fd_, buffer_.data() + size, kPiece, static_cast<off_t>(size));
        } while (n < 0 && errno == EINTR);
        buffer_.resize(size + static_cast<std::size_t>(n > 0 ? n : 0));
        view_ = buffer_;
        if (n <= 0) {
            ended_ = true;
            failed_ = n < 0;
        }
        return n > 0;
    }

    std::string buffer_;
    std::string_view view_;
    int fd_;
    bool ended_ = false;
    bool failed_ = false;
};

// A name as the file system's bytes; `at` is where they begin in the source.
struct NameAt {
    std::size_t at = 0;
    std::size_t size = 0;
};

enum class Stop { Damage, End };

// Reads one record's fields. A read that fails says why with stop(): at the end of what was
// stored (a zero byte or the file's end) or at damage (any other byte).
class Fields {
public:
    Fields(Source& source, std::size_t at) : source_(source), at_(at) {}

    std::size_t at() const { return at_; }
    std::string_view view(NameAt name) const { return source_.bytes().substr(name.at, name.size); }

    bool character(char& c) {
        if (!source_.has(at_, 1)) {
            return false;
        }
        c = source_.bytes()[at_++];
        return true;
    }
    // Moves on only when the whole text is there.
    bool literal(std::string_view text) {
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (!source_.has(at_ + i, 1) || source_.bytes()[at_ + i] != text[i]) {
                failedAt_ = at_ + i;
                return false;
            }
        }
        at_ += text.size();
        return true;
    }
    template <typename Number>
    bool number(Number& out) {
        std::size_t end = at_;
        while (end - at_ < 20 && source_.has(end, 1) && source_.bytes()[end] >= '0' &&
               source_.bytes()[end] <= '9') {
            ++end;
        }
        const std::string_view digits = source_.bytes().substr(at_, end - at_);
        const auto [ptr, error] = std::from_chars(digits.begin(), digits.end(), out);
        if (error != std::errc() || ptr != digits.end() || digits.empty()) {
            return false;
        }
        at_ = end;
        return true;
    }
    // An item's description where there is one: " <kind><size>.<time>", the time signed.
    bool description(ItemIdentity& out) {
        if (!source_.has(at_, 2) || source_.bytes()[at_] != ' ' ||
            std::string_view("fdlo").find(source_.bytes()[at_ + 1]) == std::string_view::npos) {
            return true;  // none
        }
        out.kind = source_.bytes()[at_ + 1];
        at_ += 2;
        std::uint64_t time = 0;
        if (!number(out.size) || !literal(".")) {
            return false;
        }
        const bool before = source_.has(at_, 1) && source_.bytes()[at_] == '-' && literal("-");
        if (!number(time) || time > static_cast<std::uint64_t>(INT64_MAX)) {
            return false;
        }
        out.modified = before ? -static_cast<std::int64_t>(time) : static_cast<std::int64_t>(time);
        return true;
    }
    // An identity: " <device>.<inode>", and from version 4 on the description, if any.
    bool identity(int version, ItemIdentity& out) {
        return literal(" ") && number(out.device) && literal(".") && number(out.inode) &&
               (version < 4 || description(out));
    }
    bool name(NameAt& out) {
        std::size_t size = 0;
        if (!number(size) || size > kLongestName || !literal(":")) {
            return false;
        }
        if (!source_.has(at_, size)) {
            failedAt_ = at_ + size;  // past the end of what was stored
            return false;
        }
        out = {at_, size};
        at_ += size;
        return true;
    }
    // Why the read that failed failed.
    Stop stop() const {
        const std::size_t at = std::max(at_, failedAt_);
        return !source_.has(at, 1) || source_.bytes()[at] == '\0' ? Stop::End : Stop::Damage;
    }

private:
    Source& source_;
    std::size_t at_;
    std::size_t failedAt_ = 0;
};

// A name the program can have given an item: not empty, no '/' nor zero, not "." or "..".
bool isItemName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." &&
           std::none_of(name.begin(), name.end(), [](char c) { return c == '/' || c == '\0'; });
}

// A path as the program writes it: absolute from version 3 on, with an item's name at its end.
class PathCheck {
public:
    PathCheck(int version, RunRecord& record) : version_(version), record_(record) {}
    bool operator()(std::string_view path) const {
        if (path.empty() || path.front() != '/') {
            if (version_ >= 3) {
                return false;
            }
            record_.relativePaths = true;
        }
        return isItemName(namePart(path));
    }

private:
    int version_;
    RunRecord& record_;
};

// One record of the journal into `record`. False at the end of the records, with `stop`
// saying whether they ended as a run leaves them or at damage.
// `undescribed`: the planned items whose identities are still to come (a "?" in the plan).
bool parseRecord(Fields& in, int version, RunRecord& record, std::vector<bool>& undescribed,
                 Stop& stop) {
    const PathCheck isPath(version, record);
    char code = 0;
    if (!in.character(code)) {
        stop = Stop::End;
        return false;
    }
    stop = code == '\0' ? Stop::End : Stop::Damage;
    if (code == 'p' || code == 'q' || code == 'm') {
        NameAt fromAt;
        NameAt toAt;
        ItemIdentity identity;
        const bool identified = code != 'm' && version >= 3;
        if (!in.literal(" ") || !in.name(fromAt) || !in.literal(" ") || !in.name(toAt)) {
            stop = in.stop();
            return false;
        }
        const bool toCome = identified && version >= 5 && in.literal(" ?");
        if ((identified && !toCome && !in.identity(version, identity)) || !in.literal("\n")) {
            stop = in.stop();
            return false;
        }
        if (code != 'm') {
            undescribed.push_back(toCome);
        }
        const std::string_view from = in.view(fromAt);
        const std::string_view to = in.view(toAt);
        if (code == 'q') {
            // The plan comes before every move; a new name lies in its item's folder.
            if (!record.moves.empty() || !isPath(from) || !isItemName(to)) {
                return false;
            }
            // The folder's bytes end at a '/', so they decode on their own.
            Text path = decodeFileName(from);
            Text target = path.substr(0, folderWithSeparator(path, PathStyle::Posix).size());
            target += decodeFileName(to);
            record.plan.push_back({std::move(path), std::move(target), identity});
        } else if (code == 'p') {
            // A Convert renames its items in their own folders.
            if (!record.moves.empty() || !isPath(from) || !isPath(to) ||
                (record.kind == RunKind::Convert &&
                 folderWithSeparator(from) != folderWithSeparator(to))) {
                return false;
            }
            record.plan.push_back({decodeFileName(from), decodeFileName(to), identity});
        } else {
            // Every move of either kind of run renames an item in its own folder.
            if (!isPath(from) || !isPath(to) ||
                folderWithSeparator(from) != folderWithSeparator(to)) {
                return false;
            }
            record.moves.push_back({decodeFileName(from), decodeFileName(to), false});
        }
        return true;
    }
    if (code == 't') {
        std::size_t index = 0;
        if (!in.number(index) || !in.literal("\n")) {
            stop = in.stop();
            return false;
        }
        if (index >= record.plan.size()) {
            return false;
        }
        record.moves.push_back({{}, {}, false, index});
        return true;
    }
    if (code == 'd' && version >= 5) {
        std::size_t index = 0;
        ItemIdentity identity;
        if (!in.number(index) || !in.identity(version, identity) || !in.literal("\n")) {
            stop = in.stop();
            return false;
        }
        // Once for each item whose plan said "?", before the item's first move.
        if (index >= record.plan.size() || !undescribed[index]) {
            return false;
        }
        record.plan[index].identity = identity;
        undescribed[index] = false;
        return true;
    }
    if (code == 'r') {
        if (!in.literal("\n")) {
            stop = in.stop();
            return false;
        }
        if (record.moves.empty() || record.moves.back().refused) {
            return false;
        }
        record.moves.back().refused = true;
        return true;
    }
    return false;
}

bool parse(Source& source, RunRecord& record, JournalState& state) {
    record = RunRecord{};
    int version = 0;
    if (!source.has(0, kHeadSize) ||
        !parseJournalHead(source.bytes().substr(0, kHeadSize), state, version)) {
        return false;
    }
    Fields head(source, kHeadSize);
    if (head.literal(" convert\n")) {
        record.kind = RunKind::Convert;
    } else if (head.literal(" restore\n")) {
        record.kind = RunKind::Restore;
    } else {
        return false;
    }
    record.finished = state == JournalState::Finished;
    record.identified = version >= 3;
    std::vector<bool> undescribed;
    for (std::size_t at = head.at();;) {
        Fields in(source, at);
        Stop stop = Stop::End;
        if (!parseRecord(in, version, record, undescribed, stop)) {
            record.damaged = stop == Stop::Damage || source.failed();
            return true;
        }
        at = in.at();
    }
}

}  // namespace

bool parseJournalHead(std::string_view bytes, JournalState& state, int& version) {
    if (bytes.size() < kHeadSize || !bytes.starts_with(kMagicHead) ||
        bytes[kMagicHead.size() + 1] != '\n') {
        return false;
    }
    version = bytes[kMagicHead.size()] - '0';
    if (version < 1 || version > kJournalVersion) {
        return false;
    }
    return stateOfByte(bytes[kHeadSize - 1], state);
}

bool parseJournal(std::string_view bytes, RunRecord& record, JournalState& state) {
    Source source(bytes);
    return parse(source, record, state);
}

bool readJournal(int fd, RunRecord& record, JournalState& state) {
    Source source(fd);
    return parse(source, record, state);
}

}  // namespace numora
