#include "platform/move_queue.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "scratch_folder.h"

namespace numora::posix {
namespace {

constexpr std::size_t kBatch = MoveQueue::kFirstBatch;  // then twice as many, and so on

// n0000 n0001 ...: names that sort in the order they are made.
std::string nameOf(std::size_t k) {
    std::string digits = std::to_string(k);
    return "n" + std::string(4 - digits.size(), '0') + digits;
}

class MoveQueueTest : public ::testing::Test {
protected:
    std::string at(const std::string& name) const { return base_ + "/" + name; }
    void make(std::size_t count) {
        for (std::size_t k = 0; k < count; ++k) {
            writeWholeFile(at(nameOf(k)), nameOf(k));
        }
    }
    // Whether item k is under its new name (nK.x) and nothing else took a name.
    std::vector<bool> movedItems(std::size_t count) const {
        const std::vector<std::string> now = listing(base_);
        std::vector<bool> moved(count);
        for (std::size_t k = 0; k < count; ++k) {
            const auto has = [&](const std::string& line) {
                return std::find(now.begin(), now.end(), line) != now.end();
            };
            moved[k] = has(nameOf(k) + ".x=" + nameOf(k));
            EXPECT_NE(moved[k], has(nameOf(k) + "=" + nameOf(k))) << nameOf(k);
        }
        return moved;
    }

    ScratchFolder folder_;
    std::string base_ = folder_.path();  // where the items are made
    FolderMoves moves_;
    MoveQueue queue_{moves_};
};

// The moves are made in the order they came, across batches: a chain handed over from its
// end on (each item to the name of the one after it) ends with every item one name
// further, which only that order can do.
TEST_F(MoveQueueTest, MovesAreMadeInTheOrderTheyCame) {
    const std::size_t count = 3 * kBatch + 7;
    make(count);
    {
        OpenMoveQueue mover(queue_);
        ASSERT_TRUE(queue_.push(at(nameOf(count - 1)), at(nameOf(count))));
        for (std::size_t k = count - 1; k-- > 0;) {
            ASSERT_TRUE(queue_.push(at(nameOf(k)), at(nameOf(k + 1))));
        }
        const MoveQueue::Settled settled = queue_.settle();
        EXPECT_EQ(settled.made, count);
        EXPECT_EQ(settled.error, 0);
    }
    const std::vector<std::string> now = listing(folder_.path());
    ASSERT_EQ(now.size(), count);
    for (std::size_t k = 0; k < count; ++k) {
        EXPECT_EQ(now[k], nameOf(k + 1) + "=" + nameOf(k));
    }
}

// A refused move stops the moves: those after it are never tried, settle() tells how many
// were made and why the next was refused, and the queue takes moves again. The refused move
// lies in each of the three batches the mover runs (a batch already waiting behind the
// refused one never begins), and in the one still being filled.
TEST_F(MoveQueueTest, ARefusedMoveDropsTheMovesAfterIt) {
    const std::size_t count = 7 * kBatch + 10;  // batches of 64, 128 and 256, then 10 more
    for (const std::size_t refused : {std::size_t{5}, 2 * kBatch, 5 * kBatch, 7 * kBatch + 2}) {
        SCOPED_TRACE(refused);
        base_ = folder_.path() + "/" + std::to_string(refused);
        ASSERT_EQ(::mkdir(base_.c_str(), 0700), 0);
        make(count);
        writeWholeFile(at(nameOf(refused) + ".x"), "taken");
        OpenMoveQueue mover(queue_);
        std::size_t taken = 0;
        while (taken < count && queue_.push(at(nameOf(taken)), at(nameOf(taken) + ".x"))) {
            ++taken;
        }
        const MoveQueue::Settled settled = queue_.settle();
        EXPECT_EQ(settled.made, refused);
        EXPECT_EQ(settled.error, EEXIST);
        EXPECT_EQ(queue_.refusedTarget(), at(nameOf(refused) + ".x"));
        ::unlink(at(nameOf(refused) + ".x").c_str());
        const std::vector<bool> moved = movedItems(count);
        for (std::size_t k = 0; k < count; ++k) {
            EXPECT_EQ(moved[k], k < refused) << nameOf(k);
        }

        // Taken again after the settle.
        ASSERT_TRUE(queue_.push(at(nameOf(refused)), at(nameOf(refused) + ".x")));
        EXPECT_EQ(queue_.settle().made, 1u);
        EXPECT_TRUE(movedItems(count)[refused]);
    }
}

// Cancelled, the moves not yet begun are dropped: what settle() counts as made is exactly
// what is on disk, and all that come before it were made.
TEST_F(MoveQueueTest, CancelDropsTheMovesNotYetBegun) {
    const std::size_t count = 4 * kBatch;
    make(count);
    OpenMoveQueue mover(queue_);
    for (std::size_t k = 0; k < count; ++k) {
        ASSERT_TRUE(queue_.push(at(nameOf(k)), at(nameOf(k) + ".x")));
    }
    const MoveQueue::Settled settled = queue_.cancel();
    EXPECT_EQ(settled.error, ECANCELED);  // the batch being filled at least never began
    EXPECT_LT(settled.made, count);
    const std::vector<bool> moved = movedItems(count);
    for (std::size_t k = 0; k < count; ++k) {
        EXPECT_EQ(moved[k], k < settled.made) << nameOf(k);
    }
    EXPECT_FALSE(queue_.pending());
}

// Without a mover nothing is handed over: every move is made when asked.
TEST_F(MoveQueueTest, WithoutAMoverNothingIsHandedOver) {
    make(1);
    EXPECT_FALSE(queue_.push(at(nameOf(0)), at(nameOf(0) + ".x")));
    EXPECT_EQ(queue_.settle().made, 0u);
    EXPECT_FALSE(movedItems(1)[0]);
}

}  // namespace
}  // namespace numora::posix
