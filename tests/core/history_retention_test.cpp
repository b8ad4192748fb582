#include "core/history_retention.h"

#include <gtest/gtest.h>

#include <string>

namespace numora {
namespace {

constexpr std::int64_t kDay = std::int64_t{86400} * 1000000000;
constexpr std::int64_t kNow = 20000 * kDay;
constexpr std::uint64_t kMiB = 1 << 20;

// `count` runs, newest first, one a day from `ageDays` days ago on (or all on that day when
// `sameDay`), each of `bytes`.
std::vector<KeptRun> runs(std::size_t count, std::int64_t ageDays, std::uint64_t bytes,
                          bool sameDay = false) {
    std::vector<KeptRun> out;
    for (std::size_t i = 0; i < count; ++i) {
        const std::int64_t age = ageDays + (sameDay ? 0 : static_cast<std::int64_t>(i));
        out.push_back({kNow - age * kDay - static_cast<std::int64_t>(i), bytes, true});
    }
    return out;
}

// The removal, as a string of 'k' (kept) and 'x' (removed), newest first, shortened to runs
// of one letter with their counts: "150k" or "100k50x".
std::string kept(const std::vector<KeptRun>& history) {
    const std::vector<bool> remove = runsToRemove(history, kNow);
    std::string out;
    for (std::size_t i = 0; i < remove.size();) {
        std::size_t j = i;
        while (j < remove.size() && remove[j] == remove[i]) {
            ++j;
        }
        out += std::to_string(j - i) + (remove[i] ? "x" : "k");
        i = j;
    }
    return out;
}

TEST(HistoryRetention, KeepsTheLastRunsAndTheLastDaysWithinTheBytes) {
    struct Case {
        const char* what;
        std::vector<KeptRun> history;
        const char* expected;
    };
    std::vector<KeptRun> mixed = runs(20, 0, kMiB, true);  // today
    const std::vector<KeptRun> old = runs(200, 400, kMiB);
    mixed.insert(mixed.end(), old.begin(), old.end());
    std::vector<KeptRun> mixedDays = runs(130, 0, kMiB / 4, true);
    const std::vector<KeptRun> lastYear = runs(30, 400, kMiB / 4);
    mixedDays.insert(mixedDays.end(), lastYear.begin(), lastYear.end());
    std::vector<KeptRun> waiting = runs(3, 0, 200 * kMiB, true);
    waiting[1].removable = false;  // cut short, not yet answered for
    const Case cases[] = {
        {"150 runs this week", runs(150, 0, kMiB, true), "150k"},
        {"150 runs of last year, one a day", runs(150, 400, kMiB), "100k50x"},
        {"40 days, one run a day", runs(40, 0, kMiB), "40k"},
        {"130 runs of the last 10 days, 30 of last year", mixedDays, "130k30x"},
        {"20 today and 200 of last year", mixed, "100k120x"},
        {"300 runs this week: the bytes", runs(300, 0, kMiB, true), "256k44x"},
        {"one run larger than the room", runs(1, 0, 300 * kMiB), "1x"},
        {"a run waiting for its answer stays and takes its room first", waiting, "1x1k1x"},
        {"none", {}, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(kept(c.history), c.expected) << c.what;
    }
}

}  // namespace
}  // namespace numora
