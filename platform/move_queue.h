// Moves made on another thread (the mover), while the run that hands them over goes on
// deciding the next ones: the renames then take the time they take, and everything else the
// run does per item happens meanwhile on the other processor.
//
// The run hands moves over (push) and later waits for them (settle). The moves are gathered
// into batches (kFirstBatch moves first, then twice as many each time, up to kLargestBatch);
// a full batch is given at once to a thread of its own (core/background_task.h, startTask),
// which waits for the batch before it (joining its thread) and then makes its moves, while the
// next one fills. So the renames go on without a pause between batches, and the run waits only
// when two batches are on their way and a third is full: the moves run up to three batches
// (at most 24,576 moves) behind their announcements in the journal. Any look or move that
// Convert's file system cannot answer from its folders' readings settles first (settle()
// makes the batch being filled itself). The mover makes the moves in the order they came, each
// through the run's FolderMoves, and stops at the first one the system refuses: the moves
// after it are never tried, in its batch or the later ones. settle() makes what is left and
// tells how many moves were made and what refused the next; the queue then takes moves again.
// cancel() drops the moves not yet begun, as a refusal would (the stop button).
//
// A move refused (another program took its target) spoils what the run decided after it: the
// run takes back its steps from that one (paths, outcomes, and the journal's announcements of
// the dropped moves, RunJournal::withdraw) and makes that move again itself, so it ends as
// moves made one by one would (core/moves_ahead.h). A stop drops the moves not yet begun the
// same way.
//
// Between a push and the settle after it, the FolderMoves belongs to the queue; the run uses
// it again only once settled. Each batch goes to its thread when that thread starts and comes
// back when the thread is joined, and a batch's thread begins its moves only once the thread
// before it is joined: no two threads ever touch one batch, or the FolderMoves, at once.
//
//   push(a->b) push(c->d) push(e->f)   mover: a->b made, c->d refused (EEXIST), e->f dropped
//   settle()                          -> {made 1, error EEXIST}
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <future>
#include <string>
#include <string_view>
#include <vector>

#include "platform/folder_moves.h"

namespace numora::posix {

class MoveQueue {
public:
    // Moves in the first batch; each batch after it is twice as large, up to kLargestBatch.
    // The mover then begins soon, and threads are started seldom. (Tests take small batches,
    // so that their few moves go through the mover too.)
    static constexpr std::size_t kFirstBatch = 64;
    static constexpr std::size_t kLargestBatch = 8192;

    explicit MoveQueue(FolderMoves& moves) : moves_(moves) {}
    ~MoveQueue() { close(); }
    MoveQueue(const MoveQueue&) = delete;
    MoveQueue& operator=(const MoveQueue&) = delete;

    // Hands the move of `from` to `to` (paths as posix::moveNoReplace takes them) over,
    // waiting while the mover is two whole batches behind. False when the queue is not open, or a
    // move handed over before was refused or cancelled: this one is not taken (and settle()
    // comes first).
    bool push(std::string_view from, std::string_view to);
    // After a settle() that told of a refusal, until the next push: the refused move's target.
    const std::string& refusedTarget() const { return refusedTarget_; }
    // Moves handed over and not yet settled.
    bool pending() const { return handedOver_ != 0; }

    struct Settled {
        std::size_t made = 0;  // since the last settle, in order
        int error = 0;         // what refused the next one; 0 when all were made
    };
    Settled settle();
    Settled cancel();

    // Moves are taken between open() and close(), the first `batch` in the first batch;
    // close() waits for the mover.
    void open(std::size_t batch) {
        batch_ = batch;
        open_ = batch != 0;
    }
    void close();

private:
    struct Batch {
        std::vector<std::string> from;
        std::vector<std::string> to;
        std::size_t size = 0;
    };
    // What a batch's moves came to.
    struct Made {
        std::size_t made = 0;
        int error = 0;
    };

    // A batch on its way: its moves, and what they came to once its thread is joined.
    struct OnItsWay {
        Batch* batch = nullptr;
        std::shared_future<Made> made;
    };

    Made make(const Batch& batch);
    Made makeAfter(const std::shared_future<Made>& before, const Batch& batch);
    void send();
    // Waits for the older batch on its way, if any, and takes in what it came to.
    void joinOlder();
    void joinAll();
    void tally(const Batch& batch, const Made& made);

    FolderMoves& moves_;
    std::array<Batch, 3> batches_;
    Batch* filling_ = &batches_[0];  // the run's
    OnItsWay older_;                 // the batch the mover makes, or has made
    OnItsWay newer_;                 // the batch after it, waiting for it
    std::atomic<bool> cancelling_{false};
    std::size_t handedOver_ = 0;  // since the last settle
    std::size_t made_ = 0;        // of those, made
    int error_ = 0;               // what stopped the moves since the last settle
    std::string refusedTarget_;
    std::size_t batch_ = kFirstBatch;  // the size of the batch being filled
    bool open_ = false;
};

// The queue open for the length of a run: moves are handed over from here on, and the mover
// is waited for when let go. It starts no thread itself: each batch does, as it fills.
class OpenMoveQueue {
public:
    explicit OpenMoveQueue(MoveQueue& queue, std::size_t batch = MoveQueue::kFirstBatch)
        : queue_(queue) {
        queue_.open(batch);
    }
    ~OpenMoveQueue() { queue_.close(); }
    OpenMoveQueue(const OpenMoveQueue&) = delete;
    OpenMoveQueue& operator=(const OpenMoveQueue&) = delete;

private:
    MoveQueue& queue_;
};

}  // namespace numora::posix
