#include "platform/move_queue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "scratch_folder.h"

namespace numora::posix {
namespace {

class MoveQueueTest : public ::testing::Test {
protected:
    std::string at(const std::string& name) const { return folder_.path() + "/" + name; }
    void make(const std::vector<std::string>& names) {
        for (const std::string& name : names) {
            writeWholeFile(at(name), name);
        }
    }
    std::vector<std::string> names() const { return listing(folder_.path()); }
    // Hands a move over once the mover has begun (nothing else may be pending).
    void handOver(const std::string& from, const std::string& to) {
        while (!queue_.push(at(from), at(to))) {
            ASSERT_EQ(queue_.settle().made, 0u);
        }
    }

    ScratchFolder folder_;
    FolderMoves moves_;
    MoveQueue queue_{moves_};
};

// The mover makes the moves in the order they came: a chain handed over from its end on ends
// with every item one name further.
TEST_F(MoveQueueTest, MovesAreMadeInTheOrderTheyCame) {
    make({"a", "b", "c"});
    {
        MoverThread mover(queue_);
        std::vector<std::pair<std::string, std::string>> chain = {{"c", "d"}, {"b", "c"}, {"a", "b"}};
        handOver(chain[0].first, chain[0].second);
        for (std::size_t k = 1; k < chain.size(); ++k) {
            ASSERT_TRUE(queue_.push(at(chain[k].first), at(chain[k].second)));
        }
        const MoveQueue::Settled settled = queue_.settle();
        EXPECT_EQ(settled.made, 3u);
        EXPECT_EQ(settled.error, 0);
    }
    EXPECT_EQ(names(), (std::vector<std::string>{"b=a", "c=b", "d=c"}));
}

// A refused move stops the mover: the moves after it are never tried, settle() tells how many
// were made and why the next was refused, and the queue takes moves again.
TEST_F(MoveQueueTest, ARefusedMoveDropsTheMovesAfterIt) {
    make({"a", "c", "d", "e"});
    MoverThread mover(queue_);
    handOver("a", "b");
    ASSERT_TRUE(queue_.push(at("c"), at("d")));  // d is taken
    // Not taken once the mover has stopped at c -> d.
    const bool eTaken = queue_.push(at("e"), at("f"));
    const MoveQueue::Settled settled = queue_.settle();
    EXPECT_EQ(settled.made, 1u);
    EXPECT_EQ(settled.error, EEXIST);
    EXPECT_EQ(queue_.refusedTarget(), at("d"));
    EXPECT_EQ(names(), (std::vector<std::string>{"b=a", "c=c", "d=d", "e=e"}));
    (void)eTaken;

    ASSERT_TRUE(queue_.push(at("e"), at("f")));
    EXPECT_EQ(queue_.settle().made, 1u);
    EXPECT_EQ(names(), (std::vector<std::string>{"b=a", "c=c", "d=d", "f=e"}));
}

// Cancelled, the moves not yet begun are dropped: what settle() counts as made is exactly
// what is on disk.
TEST_F(MoveQueueTest, CancelDropsTheMovesNotYetBegun) {
    std::vector<std::string> names;
    for (int i = 0; i < 200; ++i) {
        names.push_back("n" + std::to_string(1000 + i));
    }
    make(names);
    MoverThread mover(queue_);
    handOver(names[0], names[0] + ".x");
    for (std::size_t k = 1; k < names.size(); ++k) {
        ASSERT_TRUE(queue_.push(at(names[k]), at(names[k] + ".x")));
    }
    const MoveQueue::Settled settled = queue_.cancel();
    EXPECT_TRUE(settled.error == 0 || settled.error == ECANCELED);
    EXPECT_EQ(settled.made == names.size(), settled.error == 0);
    const std::vector<std::string> now = listing(folder_.path());
    ASSERT_EQ(now.size(), names.size());
    for (std::size_t k = 0; k < names.size(); ++k) {
        const std::string expected = k < settled.made ? names[k] + ".x=" + names[k]
                                                      : names[k] + "=" + names[k];
        EXPECT_NE(std::find(now.begin(), now.end(), expected), now.end()) << expected;
    }
}

// Without a mover nothing is handed over: every move is made when asked.
TEST_F(MoveQueueTest, WithoutAMoverNothingIsHandedOver) {
    make({"a"});
    EXPECT_FALSE(queue_.push(at("a"), at("b")));
    EXPECT_EQ(queue_.settle().made, 0u);
    EXPECT_EQ(names(), (std::vector<std::string>{"a=a"}));
}

}  // namespace
}  // namespace numora::posix
