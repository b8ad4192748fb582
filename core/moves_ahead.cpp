#include "core/moves_ahead.h"

namespace numora {

bool MovesAhead::settleNow(bool cancel) {
    if (!pending()) {
        return !spoiled();
    }
    const Settled settled = cancel ? inner_.cancel() : inner_.settle();
    if (settled.error != 0) {
        spoiledAt_ = settledUpTo_ + settled.made;
    }
    settledUpTo_ = handedOver_;
    return !spoiled();
}

bool MovesAhead::ready() {
    return !spoiled() && settleNow();
}

void MovesAhead::takenBack(std::size_t entry) {
    spoiledAt_ = kNone;
    makeWhenAsked_ = entry;
}

// Known items are there; the others are looked at once the moves handed over are made.
bool MovesAhead::exists(TextView path) {
    if (pending() && !spoiled() && inner_.known(path) != Known::Unknown) {
        return true;
    }
    // A spoiled view's answers are taken back with the step that asks.
    return !ready() || inner_.exists(path);
}

bool MovesAhead::moveNoReplace(TextView from, TextView to) {
    return ready() && inner_.moveNoReplace(from, to);
}

bool MovesAhead::movePlanned(std::size_t entry, TextView from, TextView to) {
    return ready() && inner_.movePlanned(entry, from, to);
}

bool MovesAhead::movePlannedAhead(std::size_t entry, TextView from, TextView to) {
    if (spoiled()) {
        return false;
    }
    if (entry != makeWhenAsked_ && inner_.known(from) == Known::File &&
        inner_.handOverPlanned(entry, from, to)) {
        ++handedOver_;
        return true;
    }
    if (entry == makeWhenAsked_) {
        makeWhenAsked_ = kNone;
    }
    return movePlanned(entry, from, to);
}

}  // namespace numora
