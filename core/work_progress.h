// How long work tells how far it has come and learns that the user wants it stopped: a few
// plain calls between its steps. The work never waits on them; the defaults do nothing, so a
// benchmark or a test passes noProgress(). The window's implementation hands the figures to
// another thread (ui/long_work.h).
#pragma once

#include <cstddef>

namespace numora {

class WorkProgress {
public:
    virtual ~WorkProgress() = default;

    // `done` of `total` steps are done. The total may grow while the work learns of more.
    virtual void advanced(std::size_t done, std::size_t total) {
        static_cast<void>(done);
        static_cast<void>(total);
    }

    // Asked before each step; once true, the work ends at the next point where nothing is
    // left half done.
    virtual bool stopRequested() { return false; }
};

// Reports to nobody and never stops. Holds no state, so any thread may use it.
inline WorkProgress& noProgress() {
    static WorkProgress none;
    return none;
}

}  // namespace numora
