#include "platform/move_queue.h"

#include <cerrno>
#include <thread>

#include "core/background_task.h"

namespace numora::posix {
namespace {

// Whether counter `count` has reached `goal` (counters wrap around).
bool reached(std::uint32_t count, std::uint32_t goal) {
    return static_cast<std::int32_t>(count - goal) >= 0;
}

}  // namespace

bool MoveQueue::push(std::string_view from, std::string_view to) {
    if (!open_.load(std::memory_order_acquire) || stopped()) {
        return false;
    }
    const std::uint32_t count = pushed_.load(std::memory_order_relaxed);
    if (!reached(done_.load(std::memory_order_acquire) + kRoom, count + 1)) {
        waitForMover(count + 1 - kRoom / 2);  // room for half a queue at once
        if (stopped()) {
            return false;
        }
    }
    Slot& slot = slots_[count % kRoom];
    slot.from.assign(from);
    slot.to.assign(to);
    pushed_.store(count + 1, std::memory_order_release);
    pushed_.notify_one();
    return true;
}

void MoveQueue::waitForMover(std::uint32_t count) {
    for (;;) {
        std::uint32_t done = done_.load(std::memory_order_seq_cst);
        if (reached(done, count) || stopped()) {
            return;
        }
        // The mover wakes us once it reaches `wanted_`; it may have got there meanwhile.
        wanted_.store(count, std::memory_order_seq_cst);
        done = done_.load(std::memory_order_seq_cst);
        if (reached(done, count) || stopped()) {
            return;
        }
        done_.wait(done, std::memory_order_seq_cst);
    }
}

MoveQueue::Settled MoveQueue::settle() {
    const std::uint32_t count = pushed_.load(std::memory_order_relaxed);
    waitForMover(count);
    Settled settled;
    if (stopped()) {
        settled = {refusedAt_ - base_, refusal_.load(std::memory_order_relaxed)};
        base_ = refusedAt_;
        // The moves after the refused one are dropped; the mover goes on from there.
        done_.store(base_, std::memory_order_relaxed);
        pushed_.store(base_, std::memory_order_relaxed);
        cancelling_.store(false, std::memory_order_relaxed);
        refusal_.store(0, std::memory_order_release);
        refusal_.notify_one();
    } else {
        settled = {count - base_, 0};
        base_ = count;
        cancelling_.store(false, std::memory_order_relaxed);
    }
    return settled;
}

MoveQueue::Settled MoveQueue::cancel() {
    if (pending() != 0) {
        cancelling_.store(true, std::memory_order_release);
    }
    return settle();
}

// The mover stops at `count`: the run learns why when it settles.
void MoveQueue::refuse(std::uint32_t count, int error) {
    refusedAt_ = count;
    refusal_.store(error != 0 ? error : EIO, std::memory_order_release);
    done_.store(count + 1, std::memory_order_seq_cst);
    done_.notify_all();
}

void MoveQueue::run() {
    open_.store(true, std::memory_order_release);
    std::uint32_t next = 0;
    for (;;) {
        const std::uint32_t count = pushed_.load(std::memory_order_acquire);
        if (finishing_.load(std::memory_order_acquire)) {
            return;
        }
        if (count == next) {
            pushed_.wait(count, std::memory_order_acquire);
            continue;
        }
        const int refused = cancelling_.load(std::memory_order_acquire) ? ECANCELED
                            : moves_.moveNoReplace(slots_[next % kRoom].from,
                                                   slots_[next % kRoom].to)
                                ? 0
                                : errno;
        if (refused == 0) {
            ++next;
            done_.store(next, std::memory_order_seq_cst);
            if (next == wanted_.load(std::memory_order_seq_cst)) {
                done_.notify_one();
            }
            continue;
        }
        refuse(next, refused);
        // Until the run has settled (or finishes).
        for (int error = refusal_.load(std::memory_order_acquire); error != 0;
             error = refusal_.load(std::memory_order_acquire)) {
            refusal_.wait(error, std::memory_order_acquire);
        }
        next = done_.load(std::memory_order_relaxed);
    }
}

void MoveQueue::finish() {
    finishing_.store(true, std::memory_order_release);
    // Whichever wait the mover is in, the value it waits on changes.
    pushed_.fetch_add(1, std::memory_order_release);
    pushed_.notify_one();
    refusal_.store(0, std::memory_order_release);
    refusal_.notify_one();
}

// Where the system gives no thread, startTask() would run the loop here and never return: the
// loop then returns at once, the queue never opens, and every move is made when asked.
MoverThread::MoverThread(MoveQueue& queue)
    : queue_(queue),
      running_(startTask([&queue, starter = std::this_thread::get_id()] {
          if (std::this_thread::get_id() != starter) {
              queue.run();
          }
      })) {}

MoverThread::~MoverThread() {
    queue_.finish();
    running_.wait();
}

}  // namespace numora::posix
