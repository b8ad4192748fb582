// The list commands and drop intake on 100,000 entries, every tenth selected. Compare each
// with BM_PlainPass, one read of every entry, in the same run; the 200,000 runs show how the
// time grows with the list.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <random>

#include "core/intake.h"
#include "core/list_commands.h"
#include "core/name_rules.h"
#include "platform/qt_text_services.h"

namespace numora {
namespace {

constexpr std::size_t kEntries = 100000;

Text pathNumber(std::size_t folder, std::size_t number) {
    const std::string digits = std::to_string(number);
    return u"/home/taro/photos/2024-" + Text(1, char16_t(u'0' + folder)) + u"/IMG_" +
           Text(digits.begin(), digits.end()) + u".jpg";
}

// n paths in seven folders, in no particular order, every tenth row selected. Made once
// for each size.
const EntryList& bigList(std::size_t n = kEntries) {
    static std::map<std::size_t, EntryList> made;
    auto [at, isNew] = made.try_emplace(n);
    if (isNew) {
        EntryList& list = at->second;
        std::vector<std::size_t> numbers(n);
        for (std::size_t i = 0; i < n; ++i) {
            numbers[i] = i;
        }
        std::shuffle(numbers.begin(), numbers.end(), std::mt19937(7));
        for (std::size_t k : numbers) {
            list.appendPath(pathNumber(k % 7, k));
        }
        list.AddListItems(0);
        for (std::size_t i = 0; i < n; i += 10) {
            list.setSelected(i, true);
        }
    }
    return at->second;
}

void BM_PlainPass(benchmark::State& state) {
    const EntryList& list = bigList(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        std::size_t sum = 0;
        for (std::size_t i = 0; i < list.size(); ++i) {
            sum += list.path(i).size() + list.presentName(i).size() + list.selected(i);
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_PlainPass)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond);

template <typename Command>
void runOnCopy(benchmark::State& state, Command command) {
    for (auto _ : state) {
        state.PauseTiming();
        EntryList list = bigList(static_cast<std::size_t>(state.range(0)));
        state.ResumeTiming();
        benchmark::DoNotOptimize(command(list));
        state.PauseTiming();
        list = EntryList();  // the copy's release is not the command's cost
        state.ResumeTiming();
    }
}

void BM_MoveUp(benchmark::State& state) {
    runOnCopy(state, [](EntryList& l) { return moveUp(l); });
}
void BM_MoveDown(benchmark::State& state) {
    runOnCopy(state, [](EntryList& l) { return moveDown(l); });
}
void BM_MoveToTop(benchmark::State& state) {
    runOnCopy(state, [](EntryList& l) { return moveToTop(l); });
}
void BM_MoveToBottom(benchmark::State& state) {
    runOnCopy(state, [](EntryList& l) { return moveToBottom(l); });
}
// With hooks, as the window calls it: the removal goes range by range.
void BM_DeleteSelected(benchmark::State& state) {
    std::size_t announced = 0;
    RowHooks hooks;
    hooks.before = [&](RowRange r) { announced += r.last - r.first + 1; };
    runOnCopy(state, [&](EntryList& l) { return deleteSelected(l, hooks); });
    benchmark::DoNotOptimize(announced);
}
void BM_SortQtCollation(benchmark::State& state) {
    const QtCollator collator(true);
    runOnCopy(state, [&](EntryList& l) { return sortEntries(l, collator); });
}
BENCHMARK(BM_MoveUp)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MoveDown)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MoveToTop)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MoveToBottom)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeleteSelected)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortQtCollation)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond);

// 100,000 new paths dropped onto the 100,000 listed ones, with every tenth already listed.
void BM_DropIntakeQtCollation(benchmark::State& state) {
    const QtCollator collator(true);
    std::vector<Text> dropped;
    for (std::size_t i = 0; i < kEntries; ++i) {
        dropped.push_back(i % 10 == 0 ? bigList().path(i) : pathNumber(8, i));
    }
    std::shuffle(dropped.begin(), dropped.end(), std::mt19937(8));
    for (auto _ : state) {
        state.PauseTiming();
        EntryList list = bigList();
        std::vector<Text> batch = dropped;
        state.ResumeTiming();
        benchmark::DoNotOptimize(dropIntake(list, std::move(batch), collator));
        state.PauseTiming();
        list = EntryList();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DropIntakeQtCollation)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace numora
