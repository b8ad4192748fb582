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
    if (filling_->size == batch_) {
        joinOlder();
        if (error_ != 0) {
            return false;  // the moves filled since are dropped when settled
        }
        send();
    }
    put(filling_->from, filling_->size, from);
    put(filling_->to, filling_->size, to);
    ++filling_->size;
    ++handedOver_;
    return true;
}

// The full batch goes to a thread of its own, which begins once the batch before it has
// ended; the run fills the batch that older one had (joined by now, so free).
void MoveQueue::send() {
    Batch* const sent = filling_;
    std::shared_future<Made> before = newer_.made;
    std::shared_future<Made> made =
        startTask([this, before, sent] { return makeAfter(before, *sent); }).share();
    older_ = std::exchange(newer_, OnItsWay{sent, std::move(made)});
    filling_ = &batches_[0];
    while (filling_ == older_.batch || filling_ == newer_.batch) {
        ++filling_;
    }
    filling_->size = 0;
    batch_ = std::min(batch_ * 2, kLargestBatch);
}

// Waits for the batch before (joining its thread), and makes this one unless that one
// stopped: the moves after a refused one are never tried.
MoveQueue::Made MoveQueue::makeAfter(const std::shared_future<Made>& before, const Batch& batch) {
    if (before.valid()) {
        if (const int error = before.get().error; error != 0) {
            return {0, error};
        }
    }
    return make(batch);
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

void MoveQueue::joinOlder() {
    if (older_.made.valid()) {
        const OnItsWay joined = std::exchange(older_, {});
        tally(*joined.batch, joined.made.get());
    }
}

void MoveQueue::joinAll() {
    joinOlder();
    older_ = std::exchange(newer_, {});
    joinOlder();
}

// The first move that did not come to its end stops the moves until the next settle; the
// refused one's target is kept. (A batch that never began, after one that stopped, adds
// nothing: the stop was taken in with the batch before.)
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
    joinAll();
    if (filling_->size != 0 && error_ == 0) {
        tally(*filling_, make(*filling_));
    }
    filling_->size = 0;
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

// Also where the run ended by an exception: the batches on their way are waited for, whatever
// they threw (the run's own exception is the one that goes on).
void MoveQueue::close() {
    for (int k = 0; k < 2; ++k) {
        try {
            joinAll();
        } catch (...) {
        }
    }
    open_ = false;
}

}  // namespace numora::posix
