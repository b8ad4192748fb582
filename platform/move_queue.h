// Moves made one after another on a thread of their own (the mover), while the run that hands
// them over goes on deciding the next ones: the renames then take the time they take, and
// everything else the run does per item happens meanwhile on the other processor.
//
// The run hands moves over (push) and later waits for them (settle). The mover makes them in
// the order they came, each through the run's FolderMoves, and stops at the first one the
// system refuses: the moves after it are never tried. settle() tells how many were made and
// what refused the next; the queue is then empty and takes moves again. cancel() drops the
// moves not yet begun, as a refusal would (the stop button).
//
// The mover's loop is run() on a thread that startTask() gives it (MoverThread below, from
// the one who runs the Convert); between a push and the settle after it, the FolderMoves
// belongs to the mover, and the run uses it again only once settled.
//
//   push(a->b) push(c->d) push(e->f)   mover: a->b made, c->d refused (EEXIST), e->f dropped
//   settle()                          -> {made 1, error EEXIST}
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <future>
#include <string>
#include <string_view>

#include "platform/folder_moves.h"

namespace numora::posix {

class MoveQueue {
public:
    // Moves that may wait at once: enough to keep the mover busy, few enough that a refused
    // one drops little.
    static constexpr std::uint32_t kRoom = 64;

    explicit MoveQueue(FolderMoves& moves) : moves_(moves) {}
    MoveQueue(const MoveQueue&) = delete;
    MoveQueue& operator=(const MoveQueue&) = delete;

    // Hands the move of `from` to `to` (paths as posix::moveNoReplace takes them) over,
    // waiting while the queue is full. False when the mover's loop has not begun, or a move
    // handed over before was refused or the queue was cancelled: this one is not taken (and
    // in the latter cases settle() comes first).
    bool push(std::string_view from, std::string_view to);
    // After a settle() that told of a refusal, until the next push: the refused move's target.
    const std::string& refusedTarget() const { return slots_[base_ % kRoom].to; }
    // Moves handed over and not yet settled.
    bool pending() const { return pushed_.load(std::memory_order_relaxed) != base_; }

    struct Settled {
        std::size_t made = 0;  // since the last settle, in order
        int error = 0;         // what refused the next one; 0 when all were made
    };
    Settled settle();
    Settled cancel();

    // The mover's loop: makes the moves handed over until finish(), once every move handed
    // over before it has been settled or dropped.
    void run();
    void finish();

private:
    struct Slot {
        std::string from;
        std::string to;
    };

    // The mover is stopped at a refused move (or by cancel()) until the run settles.
    bool stopped() const;
    // Waits until the mover has reached move number `count` or stopped.
    void waitForMover(std::uint32_t count);
    // The mover's part: stops at `count`, and tells where to go on once settled.
    std::uint32_t refuse(std::uint32_t count, int error);

    FolderMoves& moves_;
    std::array<Slot, kRoom> slots_;
    // Counted from the queue's start. pushed_ is written by the run; done_ by the mover (the
    // moves made, with a flag when it has stopped at the next) and by the run when it settles
    // a stop; wanted_ is the count the run waits for.
    std::atomic<std::uint32_t> pushed_{0};
    std::atomic<std::uint32_t> done_{0};
    std::atomic<std::uint32_t> wanted_{0};
    // The error of the refused move (ECANCELED after cancel()), told by done_'s flag.
    std::atomic<int> refusal_{0};
    std::atomic<bool> cancelling_{false};
    std::atomic<bool> finishing_{false};
    std::atomic<bool> open_{false};  // the mover's loop has begun
    std::uint32_t base_ = 0;  // the first move not yet settled (the run's)
};

// The mover's thread for the length of a run: started with the queue, finished and waited
// for when let go.
class MoverThread {
public:
    explicit MoverThread(MoveQueue& queue);
    ~MoverThread();
    MoverThread(const MoverThread&) = delete;
    MoverThread& operator=(const MoverThread&) = delete;

private:
    MoveQueue& queue_;
    std::future<void> running_;
};

}  // namespace numora::posix
