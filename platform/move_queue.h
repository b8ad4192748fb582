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
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <future>
#include <limits>
#include <mutex>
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
    bool pending() const {
        const std::lock_guard lock(mutex_);
        return pushed_ != base_;
    }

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
    static constexpr std::uint64_t kNobody = std::numeric_limits<std::uint64_t>::max();

    struct Slot {
        std::string from;
        std::string to;
    };

    // Waits until the mover has made `count` moves or stopped.
    void waitForMover(std::unique_lock<std::mutex>& lock, std::uint64_t count);

    FolderMoves& moves_;
    std::array<Slot, kRoom> slots_;

    // All below under mutex_. Moves are counted from the queue's start: handed over
    // (pushed_), made (done_; a refused one is move number done_), settled (base_).
    mutable std::mutex mutex_;
    std::condition_variable work_;  // the mover waits for moves, or for the run to settle
    std::condition_variable made_;  // the run waits for `wanted_` moves made, or a stop
    std::uint64_t pushed_ = 0;
    std::uint64_t done_ = 0;
    std::uint64_t base_ = 0;
    std::uint64_t wanted_ = kNobody;
    bool moverWaits_ = false;
    bool stopped_ = false;  // at a refused move (or by cancel()) until the run settles
    int refusal_ = 0;       // what refused it (ECANCELED after cancel())
    bool cancelling_ = false;
    bool finishing_ = false;
    bool open_ = false;  // the mover's loop has begun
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
