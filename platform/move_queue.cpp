#include "platform/move_queue.h"

#include <algorithm>
#include <cerrno>
#include <utility>

#include "core/background_task.h"

namespace numora::posix {

namespace {

void put(std::vector<std::string>& into, std::size_t at, std::string_view bytes) {
    if (at < into.size()) {
        into[at].assign(bytes);  // the string's room is used again
    } else {
        into.emplace_back(bytes);
    }
}

}  // namespace

bool MoveQueue::push(std::string_view from, std::string_view to) {
    if (!open_ || error_ != 0) {
        return false;
    }
    if (filling_.size == batch_) {
        join();
        if (error_ != 0) {
            return false;  // the moves filled since are dropped when settled
        }
        std::swap(filling_, running_);
        filling_.size = 0;
        on_ = startTask([this] { return make(running_); });
        batch_ = std::min(batch_ * 2, kLargestBatch);
    }
    put(filling_.from, filling_.size, from);
    put(filling_.to, filling_.size, to);
    ++filling_.size;
    ++handedOver_;
    return true;
}

MoveQueue::Made MoveQueue::make(const Batch& batch) {
    Made made;
    for (; made.made < batch.size; ++made.made) {
        if (cancelling_.load(std::memory_order_relaxed)) {
            made.error = ECANCELED;
            break;
        }
        if (!moves_.moveNoReplace(batch.from[made.made], batch.to[made.made])) {
            made.error = errno != 0 ? errno : EIO;
            break;
        }
    }
    return made;
}

void MoveQueue::join() {
    if (on_.valid()) {
        tally(running_, on_.get());
    }
}

// The first move that did not come to its end stops the moves until the next settle; the
// refused one's target is kept.
void MoveQueue::tally(const Batch& batch, const Made& made) {
    made_ += made.made;
    if (made.error != 0 && error_ == 0) {
        error_ = made.error;
        if (made.error != ECANCELED) {
            refusedTarget_ = batch.to[made.made];
        }
    }
}

// The batch being filled is made here, unless the moves have stopped (or a cancel drops it).
MoveQueue::Settled MoveQueue::settle() {
    join();
    if (filling_.size != 0 && error_ == 0) {
        tally(filling_, make(filling_));
    }
    filling_.size = 0;
    const Settled settled{made_, error_};
    handedOver_ = 0;
    made_ = 0;
    error_ = 0;
    cancelling_.store(false, std::memory_order_relaxed);
    return settled;
}

MoveQueue::Settled MoveQueue::cancel() {
    cancelling_.store(true, std::memory_order_relaxed);
    return settle();
}

// Also where the run ended by an exception: the batch on its way is waited for, whatever it
// threw (the run's own exception is the one that goes on).
void MoveQueue::close() {
    try {
        join();
    } catch (...) {
    }
    open_ = false;
}

}  // namespace numora::posix
