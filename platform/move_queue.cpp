#include "platform/move_queue.h"

#include <cerrno>
#include <thread>

#include "core/background_task.h"

namespace numora::posix {
namespace {

// Counters are 31 bits wide; done_'s top bit says the mover is stopped (at a refused move, or
// cancelled) until the run settles.
constexpr std::uint32_t kStopped = 1u << 31;
constexpr std::uint32_t kCount = kStopped - 1;

// Whether counter `count` has reached `goal` (counters wrap around).
bool reached(std::uint32_t count, std::uint32_t goal) {
    return ((count - goal) & kCount) < kCount / 2;
}

}  // namespace

bool MoveQueue::stopped() const {
    return (done_.load(std::memory_order_acquire) & kStopped) != 0;
}

bool MoveQueue::push(std::string_view from, std::string_view to) {
    if (!open_.load(std::memory_order_acquire) || stopped()) {
        return false;
    }
    const std::uint32_t count = pushed_.load(std::memory_order_relaxed);
    if (!reached((done_.load(std::memory_order_acquire) + kRoom) & kCount, (count + 1) & kCount)) {
        waitForMover((count + 1 - kRoom / 2) & kCount);  // room for half a queue at once
        if (stopped()) {
            return false;
        }
    }
    Slot& slot = slots_[count % kRoom];
    slot.from.assign(from);
    slot.to.assign(to);
    pushed_.store((count + 1) & kCount, std::memory_order_release);
    pushed_.notify_one();
    return true;
}

void MoveQueue::waitForMover(std::uint32_t count) {
    for (;;) {
        std::uint32_t done = done_.load(std::memory_order_seq_cst);
        if ((done & kStopped) != 0 || reached(done, count)) {
            return;
        }
        // The mover wakes us once it reaches `wanted_`; it may have got there meanwhile.
        wanted_.store(count, std::memory_order_seq_cst);
        done = done_.load(std::memory_order_seq_cst);
        if ((done & kStopped) != 0 || reached(done, count)) {
            return;
        }
        done_.wait(done, std::memory_order_seq_cst);
    }
}

MoveQueue::Settled MoveQueue::settle() {
    const std::uint32_t count = pushed_.load(std::memory_order_relaxed);
    waitForMover(count);
    const std::uint32_t done = done_.load(std::memory_order_acquire);
    Settled settled;
    if ((done & kStopped) != 0) {
        const std::uint32_t refusedAt = done & kCount;
        settled = {(refusedAt - base_) & kCount, refusal_.load(std::memory_order_relaxed)};
        base_ = refusedAt;
        // The moves after the refused one are dropped; the mover goes on from there.
        pushed_.store(base_, std::memory_order_relaxed);
        cancelling_.store(false, std::memory_order_relaxed);
        done_.store(base_, std::memory_order_release);
        done_.notify_all();
    } else {
        settled = {(count - base_) & kCount, 0};
        base_ = count;
        cancelling_.store(false, std::memory_order_relaxed);
    }
    return settled;
}

MoveQueue::Settled MoveQueue::cancel() {
    if (pending()) {
        cancelling_.store(true, std::memory_order_release);
    }
    return settle();
}

// The mover stops at move `count` and waits until the run has settled (or finishes): one
// store tells the run both where and that it stopped.
std::uint32_t MoveQueue::refuse(std::uint32_t count, int error) {
    refusal_.store(error != 0 ? error : EIO, std::memory_order_relaxed);
    const std::uint32_t stoppedAt = count | kStopped;
    done_.store(stoppedAt, std::memory_order_seq_cst);
    done_.notify_all();
    std::uint32_t done = stoppedAt;
    while ((done & kStopped) != 0 && !finishing_.load(std::memory_order_acquire)) {
        done_.wait(done, std::memory_order_acquire);
        done = done_.load(std::memory_order_acquire);
    }
    return done & kCount;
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
        if (refused != 0) {
            next = refuse(next, refused);
            continue;
        }
        next = (next + 1) & kCount;
        done_.store(next, std::memory_order_seq_cst);
        if (next == wanted_.load(std::memory_order_seq_cst)) {
            done_.notify_one();
        }
    }
}

void MoveQueue::finish() {
    finishing_.store(true, std::memory_order_seq_cst);
    // Whichever wait the mover is in, the value it waits on changes.
    pushed_.fetch_add(1, std::memory_order_release);
    pushed_.notify_one();
    done_.fetch_xor(kStopped, std::memory_order_release);
    done_.notify_all();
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
