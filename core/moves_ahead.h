// Convert's view of the file system while it decides ahead of its moves. A planned move of a
// file the file system knows (FileSystem::known) is handed over to be made on another thread
// (FileSystem::handOverPlanned), and Convert takes it as made and goes on with the next
// entries; the renames then cost the run little more than their own time.
//
// Taking a move as made is a guess, right unless the system refuses the move. So every look or
// move that the file system cannot answer from what it knows first waits for the moves handed
// over (settle). Should one have been refused, the moves after it were never tried, and all
// that Convert decided from the refused one on rests on a wrong guess: the view is spoiled.
// From then on it answers without touching the disk (every move refused, every item there),
// and Convert takes its steps back from the one that handed the refused move over
// (core/convert.cpp), then goes on from there with that move made when asked:
//
//   step 7: a->b handed over      step 8: c->d handed over      step 9: e->f handed over
//   the mover: a->b made, c->d refused (a file came at d), e->f dropped
//   step 10 looks at the disk: spoiled at hand-over 8; steps 8 to 10 are taken back, and
//   step 8 runs again, its move made when asked: refused again, c parked as d.faultname
//
// What a run leaves (items, paths, outcomes, journal) is thus what the moves made one by one
// would leave.
#pragma once

#include <cstddef>

#include "core/file_system.h"

namespace numora {

// Convert hands its moves over through movePlannedAhead(); to its callers the view hands none
// over itself. Its looks go to the file system underneath.
class MovesAhead final : public LooksThrough<MovesMadeWhenAsked<>> {
public:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    explicit MovesAhead(FileSystem& inner) : LooksThrough(inner), inner_(inner) {}

    bool exists(TextView path) override;
    bool moveNoReplace(TextView from, TextView to) override;
    bool movePlanned(std::size_t entry, TextView from, TextView to) override;
    int lastMoveError() const override { return inner_.lastMoveError(); }

    // movePlanned(), handing the move over where the file system can: only for an item that
    // holds no other listed item, whose move changes no other entry's path.
    bool movePlannedAhead(std::size_t entry, TextView from, TextView to);

    // Moves handed over since the run began: the number the next one gets.
    std::size_t handedOver() const { return handedOver_; }
    // Moves handed over and not yet settled.
    bool pending() const { return handedOver_ != settledUpTo_; }
    // Waits for the moves handed over; `cancel`: the moves not yet begun are dropped. False
    // when it spoils the view.
    bool settleNow(bool cancel = false);

    // The number of the refused (or dropped) move that spoiled the view, or kNone.
    std::size_t spoiledAt() const { return spoiledAt_; }
    // Convert has taken its steps back to the one that handed over move spoiledAt(); the
    // next planned move of `entry` is made when asked (kNone: none; after a stop).
    void takenBack(std::size_t entry);

private:
    bool spoiled() const { return spoiledAt_ != kNone; }
    // Settles what is pending before a call the file system answers from the disk; false
    // when that spoils the view.
    bool ready();

    FileSystem& inner_;
    std::size_t handedOver_ = 0;
    std::size_t settledUpTo_ = 0;
    std::size_t spoiledAt_ = kNone;
    std::size_t makeWhenAsked_ = kNone;
};

}  // namespace numora
