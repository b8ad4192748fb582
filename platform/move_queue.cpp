#include "platform/move_queue.h"

#include <cerrno>
#include <thread>

#include "core/background_task.h"

namespace numora::posix {
bool MoveQueue::push(std::string_view from, std::string_view to) {
    std::unique_lock lock(mutex_);
    if (!open_ || stopped_) {
        return false;
    }
    if (pushed_ - done_ >= kRoom) {
        waitForMover(lock, pushed_ - kRoom / 2);  // room for half a queue at once
        if (stopped_) {
            return false;
        }
    }
    Slot& slot = slots_[pushed_ % kRoom];
    slot.from.assign(from);
    slot.to.assign(to);
    ++pushed_;
    const bool wake = moverWaits_;
    lock.unlock();
    if (wake) {
        work_.notify_one();
    }
    return true;
}

void MoveQueue::waitForMover(std::unique_lock<std::mutex>& lock, std::uint64_t count) {
    wanted_ = count;
    made_.wait(lock, [&] { return done_ >= count || stopped_; });
    wanted_ = kNobody;
}

MoveQueue::Settled MoveQueue::settle() {
    std::unique_lock lock(mutex_);
    waitForMover(lock, pushed_);
    Settled settled{static_cast<std::size_t>(done_ - base_), 0};
    if (stopped_) {
        // The moves after the refused one are dropped; the mover goes on from there.
        settled.error = refusal_;
        pushed_ = done_;
        stopped_ = false;
    }
    base_ = done_;
    cancelling_ = false;
    lock.unlock();
    work_.notify_one();
    return settled;
}

MoveQueue::Settled MoveQueue::cancel() {
    {
        const std::lock_guard lock(mutex_);
        cancelling_ = pushed_ != done_;
    }
    return settle();
}

void MoveQueue::run() {
    std::unique_lock lock(mutex_);
    open_ = true;
    for (;;) {
        moverWaits_ = true;
        work_.wait(lock, [&] { return finishing_ || (!stopped_ && pushed_ != done_); });
        moverWaits_ = false;
        if (finishing_) {
            return;
        }
        int refused = ECANCELED;
        if (!cancelling_) {
            // The slot is the mover's until done_ passes it: the run writes only beyond.
            const Slot& slot = slots_[done_ % kRoom];
            lock.unlock();
            const bool made = moves_.moveNoReplace(slot.from, slot.to);
            refused = made ? 0 : errno != 0 ? errno : EIO;
            lock.lock();
        }
        if (refused == 0) {
            ++done_;
        } else {
            stopped_ = true;
            refusal_ = refused;
        }
        if (stopped_ || done_ >= wanted_) {
            made_.notify_one();
        }
    }
}

void MoveQueue::finish() {
    {
        const std::lock_guard lock(mutex_);
        finishing_ = true;
    }
    work_.notify_one();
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
