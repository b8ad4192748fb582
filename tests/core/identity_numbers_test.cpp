// Recovery on file systems that do not keep inode numbers: whether the numbers a look gives
// follow the items through their moves (a FUSE layer over a disk, sshfs within one mount) or
// are made of the names (rclone), every item is found where the run left it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/restore.h"
#include "memory_file_system.h"

namespace numora {
namespace {

// The in-memory disk, looked at as such a file system: every item a file of one size, all
// changed at the same instant (so that their descriptions are the same), each numbered by
// `number` from its path and contents (an item holds its original name).
class NumberingFileSystem final : public MovesMadeWhenAsked<> {
public:
    using Number = std::function<std::uint64_t(TextView path, const std::string& contents)>;
    NumberingFileSystem(MemoryFileSystem& disk, Number number) : disk_(disk), number_(number) {}

    bool exists(TextView path) override { return disk_.exists(path); }
    bool movePlanned(std::size_t, TextView from, TextView to) override {
        return moveNoReplace(from, to);
    }
    int lastMoveError() const override { return disk_.lastMoveError(); }
    bool moveNoReplace(TextView from, TextView to) override {
        return disk_.moveNoReplace(from, to);
    }
    ItemIdentity identity(TextView path) override {
        const auto it = disk_.items.find(Text(path));
        if (it == disk_.items.end()) {
            return {};
        }
        return {1, number_(path, it->second), 0, 'f', 1, 1'700'000'000'000'000'000};
    }
    std::vector<ItemIdentity> identities(const std::vector<TextView>& paths) override {
        return identitiesOneByOne(*this, paths);
    }
    bool keepsIdentities(TextView) override { return false; }
    bool dropSecondName(TextView, TextView) override { return false; }
    bool dropReservation(TextView, std::int64_t) override { return false; }

private:
    MemoryFileSystem& disk_;
    Number number_;
};

std::uint64_t numberOf(TextView text) {
    return std::hash<Text>{}(Text(text)) | 1;  // never 0, which means nothing there
}

TEST(Recovery, FindsItemsWhetherNumbersFollowThemOrTheirNames) {
    struct Case {
        const char* title;
        NumberingFileSystem::Number number;
    };
    const std::vector<Case> cases = {
        {"numbers follow the items",
         [](TextView, const std::string& contents) {
             return numberOf(Text(contents.begin(), contents.end()));
         }},
        {"numbers are made of the names",
         [](TextView path, const std::string&) { return numberOf(path); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // The chain a->b, b->c, killed after both moves: b's item stands at c, a's at b.
        MemoryFileSystem disk;
        disk.items = {{u"/d/a", "a"}, {u"/d/b", "b"}};
        NumberingFileSystem fs(disk, c.number);
        RunRecord record;
        record.identified = true;
        record.plan = {{u"/d/a", u"/d/b", fs.identity(u"/d/a")},
                       {u"/d/b", u"/d/c", fs.identity(u"/d/b")}};
        record.moves = {{u"/d/b", u"/d/c"}, {u"/d/a", u"/d/b"}};
        disk.items = {{u"/d/b", "a"}, {u"/d/c", "b"}};

        std::vector<std::pair<Text, Text>> places;
        for (const PlannedMove& p : placesToRestore(record, PathStyle::Posix, fs)) {
            places.emplace_back(p.path, p.target);
        }
        EXPECT_EQ(places,
                  (std::vector<std::pair<Text, Text>>{{u"/d/b", u"/d/a"}, {u"/d/c", u"/d/b"}}));
    }
}

}  // namespace
}  // namespace numora
