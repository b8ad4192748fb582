#include "core/history_retention.h"

namespace numora {

std::vector<bool> runsToRemove(const std::vector<KeptRun>& runs, std::int64_t now,
                               const HistoryRetention& rule) {
    constexpr std::int64_t kNanosecondsPerDay = std::int64_t{86400} * 1000000000;
    const std::int64_t since = now - rule.days * kNanosecondsPerDay;
    std::vector<bool> remove(runs.size(), false);
    std::uint64_t total = 0;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const KeptRun& run = runs[i];
        if (!run.removable) {
            total += run.bytes;
            continue;
        }
        remove[i] = i >= rule.runs && run.began < since;
    }
    // The bytes: the newest kept runs fill the room; from the first that does not fit on, the
    // older ones go.
    bool full = false;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        if (remove[i] || !runs[i].removable) {
            continue;
        }
        full = full || total + runs[i].bytes > rule.bytes;
        if (full) {
            remove[i] = true;
        } else {
            total += runs[i].bytes;
        }
    }
    return remove;
}

}  // namespace numora
