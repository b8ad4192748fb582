// Which journals of finished runs the history keeps. Every Convert's journal stays after its
// run, so that it can be undone later; the folder keeps at least the last `runs` of them and
// every one of the last `days`, whichever keeps more, but never more than `bytes` in all: past
// that the oldest go first. A run cut short and not yet answered for is never removed, and
// counts towards the bytes.
//
//   rule 100 runs, 30 days, 256 MiB; runs newest first:
//   150 runs of this week, 1 MiB each      all kept (30 days)
//   150 runs of last year, 1 MiB each      the newest 100 kept
//   300 runs of this week, 1 MiB each      the newest 256 kept (the bytes)
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace numora {

struct HistoryRetention {
    std::size_t runs = 100;
    std::int64_t days = 30;
    std::uint64_t bytes = std::uint64_t{256} << 20;
};

struct KeptRun {
    std::int64_t began = 0;  // nanoseconds since the epoch
    std::uint64_t bytes = 0;
    bool removable = true;  // false for a run cut short that waits for the user's answer
};

// Whether each run (newest first) goes, by the rule, at time `now` (nanoseconds since the
// epoch).
std::vector<bool> runsToRemove(const std::vector<KeptRun>& runs, std::int64_t now,
                               const HistoryRetention& rule = {});

}  // namespace numora
