// Update over many entries in one folder, in both modes, against two yardsticks measured in
// the same run: the bare cost of building the same candidates with their extensions (no
// duplicate check, no case step, a search code unit for code unit), and the scan over all
// earlier entries.
//
// Read the results as ratios, e.g. BM_UpdateSerial/100000 over BM_BareSerialCandidates/100000,
// BM_UpdateReplace/100000 over BM_BareReplaceCandidates/100000 (names of ASCII and composed
// Japanese, which the search by canonical equivalence takes code unit for code unit), and
// BM_UpdateSerial/10000 over BM_UpdateSerialByScan/10000. BM_UpdateReplaceDecomposed names
// the same files written decomposed (か and U+3099 for が), which are searched piece by piece.
#include <benchmark/benchmark.h>

#include <string>

#include "core/name_finishing.h"
#include "core/naming.h"
#include "core/replace_naming.h"
#include "core/serial_naming.h"
#include "platform/icu_normalizer.h"

namespace numora {
namespace {

class AsciiCaseMapper : public CaseMapper {
public:
    char16_t toLower(char16_t c) const override {
        return (c >= u'A' && c <= u'Z') ? char16_t(c + 0x20) : c;
    }
    char16_t toUpper(char16_t c) const override {
        return (c >= u'a' && c <= u'z') ? char16_t(c - 0x20) : c;
    }
};

// n files in one folder: /home/taro/写真/<head><k><tail>.
EntryList oneFolder(std::size_t n, const Text& head = u"IMG_", const Text& tail = u".JPG") {
    EntryList list;
    for (std::size_t k = 0; k < n; ++k) {
        const std::string digits = std::to_string(k);
        list.appendPath(u"/home/taro/写真/" + head + Text(digits.begin(), digits.end()) + tail);
    }
    list.AddListItems(0);
    return list;
}

const IcuNormalizer kNormalizer;
const SerialOptions kSerial{u"1", 0, 1, u"旅行_", u""};
const ReplaceOptions kReplace{u"img_", u"photo-", true, kNormalizer};
// Split volumes part.0, part.1, ...: every candidate is "vol", the worst case of the
// duplicate suffix (vol.0, vol_1.1, vol_2.2, ...).
const ReplaceOptions kReplaceAllEqual{u"part", u"vol", true, kNormalizer};

// Replacement mode's files: ASCII and Japanese with voiced and semi-voiced kana, composed as
// typed, or decomposed as some systems and archivers write them.
const Text kReplaceHead = u"IMG_がっこうの";
const Text kReplaceTail = u"_パン.JPG";
const Text kDecomposedHead = u"IMG_か\u3099っこうの";
const Text kDecomposedTail = u"_ハ\u309Aン.JPG";
EntryList replaceFolder(benchmark::State& state) {
    return oneFolder(static_cast<std::size_t>(state.range(0)), kReplaceHead, kReplaceTail);
}

void runSerial(benchmark::State& state, SameNameCheck check) {
    EntryList list = oneFolder(static_cast<std::size_t>(state.range(0)));
    const AsciiCaseMapper mapper;
    for (auto _ : state) {
        MakeContNumNames(list, kSerial, FinishOptions{}, mapper, 0, check);
        benchmark::DoNotOptimize(list.newName(list.size() - 1).data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void runReplace(benchmark::State& state, EntryList list, const ReplaceOptions& replace,
                SameNameCheck check) {
    const AsciiCaseMapper mapper;
    for (auto _ : state) {
        MakeReplaceNames(list, replace, FinishOptions{}, mapper, 0, check);
        benchmark::DoNotOptimize(list.newName(list.size() - 1).data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_UpdateSerial(benchmark::State& state) {
    runSerial(state, SameNameCheck::Indexed);
}
void BM_UpdateSerialByScan(benchmark::State& state) {
    runSerial(state, SameNameCheck::LiteralScan);
}
void BM_UpdateReplace(benchmark::State& state) {
    runReplace(state, replaceFolder(state), kReplace, SameNameCheck::Indexed);
}
void BM_UpdateReplaceByScan(benchmark::State& state) {
    runReplace(state, replaceFolder(state), kReplace, SameNameCheck::LiteralScan);
}
void BM_UpdateReplaceDecomposed(benchmark::State& state) {
    runReplace(
        state,
        oneFolder(static_cast<std::size_t>(state.range(0)), kDecomposedHead, kDecomposedTail),
        kReplace, SameNameCheck::Indexed);
}
void BM_UpdateReplaceAllEqualByScan(benchmark::State& state) {
    runReplace(state, oneFolder(static_cast<std::size_t>(state.range(0)), u"part.", u""),
               kReplaceAllEqual, SameNameCheck::LiteralScan);
}
void BM_UpdateReplaceAllEqual(benchmark::State& state) {
    runReplace(state, oneFolder(static_cast<std::size_t>(state.range(0)), u"part.", u""),
               kReplaceAllEqual, SameNameCheck::Indexed);
}

// The same candidates and extensions as Update writes, without anything else.
void BM_BareSerialCandidates(benchmark::State& state) {
    EntryList list = oneFolder(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        const auto start = std::int64_t{1};
        const int width = numberWidth(list.pathCount(), kSerial.extraDigits);
        for (std::size_t i = 0; i < list.size(); ++i) {
            const Text candidate =
                serialCandidate(numberText(start + static_cast<std::int64_t>(i), width), kSerial);
            list.setNewName(i, withExtension(candidate, u"", list.path(i), list.pathStyle()));
        }
        benchmark::DoNotOptimize(list.newName(list.size() - 1).data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_BareReplaceCandidates(benchmark::State& state) {
    EntryList list = replaceFolder(state);
    for (auto _ : state) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            const Text candidate =
                replaceAll(baseName(list.path(i), list.pathStyle()), kReplace.search,
                           kReplace.replacement, kReplace.ignoreCase);
            list.setNewName(i, withExtension(candidate, u"", list.path(i), list.pathStyle()));
        }
        benchmark::DoNotOptimize(list.newName(list.size() - 1).data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_BareSerialCandidates)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UpdateSerial)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UpdateSerialByScan)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareReplaceCandidates)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UpdateReplace)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UpdateReplaceByScan)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UpdateReplaceDecomposed)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UpdateReplaceAllEqual)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UpdateReplaceAllEqualByScan)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace numora
