/*
 * Times turning appended paths into list rows, on a new list that each iteration fills while the
 * timer is paused.
 */
#include <benchmark/benchmark.h>

#include "core/entry_list.h"

namespace numora {
namespace {

// Intake's second step: rows for 100,000 freshly appended paths.
void BM_AddListItems(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        EntryList list;
        for (std::size_t i = 0; i < n; ++i) {
            // The digit is i % 10, so i = 12 gives img2.jpg and ten distinct paths repeat.
            list.appendPath(u"/home/taro/photos/img" + Text(1, char16_t(u'0' + i % 10)) + u".jpg");
        }
        state.ResumeTiming();
        list.AddListItems(0);
        benchmark::DoNotOptimize(list.size());
    }
}
BENCHMARK(BM_AddListItems)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace numora
