// The forecast against Convert itself: forecast every entry on the files as they are, then
// Convert the same list on the same files; every entry's forecast mark must be the mark
// Convert leaves. Over the worked cases and the random plans, on the temporary folder's disk
// (names heed case) and on exFAT (names ignore case).
#include "core/convert_forecast.h"

#include <gtest/gtest.h>

#include <random>

#include "convert_cases.h"
#include "core/convert_marks.h"
#include "exfat_volume.h"
#include "platform/posix_disk_look.h"
#include "platform/qt_text_services.h"
#include "random_plans.h"

namespace numora {

inline void PrintTo(const EntryMark& mark, std::ostream* out) {
    static const char* const kinds[] = {"None", "Parked", "Missing", "Refused", "ListedTwice"};
    *out << kinds[static_cast<int>(mark.kind)] << (mark.parkingName ? " parking name" : "")
         << (mark.heldOutside ? " held outside" : "") << " errno " << mark.systemError;
}

namespace {

using Plan = std::vector<std::pair<std::string, std::string>>;

// Counts the looks it passes on to the disk.
class CountingLook final : public DiskLook {
public:
    Occupant occupant(TextView path) override {
        ++looks;
        return disk.occupant(path);
    }
    bool ignoresCase(TextView folder) override { return disk.ignoresCase(folder); }
    int nameRefusal(TextView folder, TextView name) override {
        return disk.nameRefusal(folder, name);
    }
    PosixDiskLook disk;
    int looks = 0;
};

ConvertForecast forecastOf(const std::string& root, const Plan& plan,
                           const CaseMapper& caseMapper) {
    std::vector<Text> paths;
    std::vector<Text> newNames;
    for (const auto& [listed, newName] : plan) {
        paths.push_back(decodeFileName(root + "/" + listed));
        newNames.push_back(decodeFileName(newName));
    }
    return ConvertForecast(std::move(paths), std::move(newNames), PathStyle::Posix, caseMapper);
}

void expectSameMarks(const std::vector<EntryMark>& forecasts, const ConvertResult& result,
                     const EntryList& list, const Plan& plan) {
    ASSERT_EQ(result.outcomes.size(), plan.size());
    for (std::size_t i = 0; i < plan.size(); ++i) {
        EntryMark expected = markOf(result, i, list);
        expected.heldOutside = forecasts[i].heldOutside;
        EXPECT_EQ(forecasts[i], expected)
            << "entry " << i << ": " << plan[i].first << " -> " << plan[i].second;
    }
}

std::vector<EntryMark> forecastAll(const std::string& root, const Plan& plan) {
    static const QtCaseMapper caseMapper;
    PosixDiskLook look;
    ConvertForecast forecast = forecastOf(root, plan, caseMapper);
    std::vector<EntryMark> forecasts(plan.size());
    for (std::size_t i = plan.size(); i-- > 0;) {
        forecasts[i] = forecast.forecast(i, look);
    }
    return forecasts;
}

// Forecasts from the last entry up (so groups are met out of list order), converts, compares.
void expectForecastAgrees(const std::string& root, const Plan& plan) {
    const std::vector<std::string> before = listing(root);
    const std::vector<EntryMark> forecasts = forecastAll(root, plan);
    ASSERT_EQ(listing(root), before) << "the forecast changed the disk";

    EntryList list;
    const ConvertResult result = convertOnDisk(root, plan, list);
    expectSameMarks(forecasts, result, list, plan);
}

void forecastWorkedCases(const std::string& parent, NameCase kind) {
    for (const ConvertCase& c : convertCases()) {
        if (!c.on.empty() && c.on.front() != kind) {
            continue;
        }
        bool named = true;
        for (const auto& entry : c.entries) {
            named = named && !entry.second.empty();
        }
        if (!named) {
            continue;  // Convert renames nothing; nothing to forecast
        }
        SCOPED_TRACE(c.title);
        ScratchFolder folder(parent);
        createItems(folder.path(), c.before);
        expectForecastAgrees(folder.path(), c.entries);
    }
}

// The random plans of the Convert tests, each forecast just before Convert runs (plans in
// which another program takes an item away during the run are left out: no look before the
// run can know of that).
void forecastRandomPlans(const std::string& parent, NameCase kind, int rounds, unsigned seed) {
    RandomPlanFigures figures;
    int compared = 0;
    runRandomPlans(parent, kind, rounds, seed, figures, makePosixFileSystem,
                   [&compared](const std::string& root, const Plan& plan) -> ResultCheck {
                       ++compared;
                       auto forecasts = forecastAll(root, plan);
                       return
                           [forecasts, plan](const ConvertResult& result, const EntryList& list) {
                               expectSameMarks(forecasts, result, list, plan);
                           };
                   });
    EXPECT_GT(compared, rounds / 2);
}

TEST(ConvertForecast, AgreesWithConvertOnWorkedCasesWhereNamesHeedCase) {
    ScratchFolder parent;
    forecastWorkedCases(parent.path(), NameCase::Heeded);
}

TEST(ConvertForecast, AgreesWithConvertOnRandomPlansWhereNamesHeedCase) {
    ScratchFolder parent;
    forecastRandomPlans(parent.path(), NameCase::Heeded, 400, 20261218);
}

TEST_F(ExfatVolumeTest, ForecastAgreesWithConvertOnWorkedCases) {
    forecastWorkedCases(root(), NameCase::Ignored);
}

TEST_F(ExfatVolumeTest, ForecastAgreesWithConvertOnRandomPlans) {
    forecastRandomPlans(root(), NameCase::Ignored, 150, 20261219);
}

// What a mark says beyond its kind: who holds the name, which name was refused and why.
TEST(ConvertForecast, TellsWhoHoldsTheNameAndWhyANameIsRefused) {
    ScratchFolder folder;
    createItems(folder.path(), {"a", "b", "c", "d", "e", "x", "k", "y", "y.faultname"});
    const std::string longName(256, 'n');
    const Plan plan = {
        {"a", "x"},       // x held by an item outside the list
        {"b", "z"},       // z free: b takes it first
        {"c", "z"},       // ... so c is parked, the name held by a listed entry
        {"d", "k"},       // k is listed but keeps its name
        {"k", "k"},       //
        {"e", longName},  // too long
        {"gone", "w"},    // not on disk
        {"y", "q"},       // free: fine
    };
    const QtCaseMapper caseMapper;
    PosixDiskLook look;
    ConvertForecast forecast = forecastOf(folder.path(), plan, caseMapper);
    const std::vector<EntryMark> expected = {
        {MarkKind::Parked, false, true, 0},
        {},
        {MarkKind::Parked, false, false, 0},
        {MarkKind::Parked, false, false, 0},
        {},
        {MarkKind::Refused, false, false, ENAMETOOLONG},
        {MarkKind::Missing},
        {},
    };
    for (std::size_t i = 0; i < plan.size(); ++i) {
        EXPECT_EQ(forecast.forecast(i, look), expected[i]) << "entry " << i;
    }
}

TEST(ConvertForecast, ParkingNameTakenAsWellIsARefusalOfTheParkingName) {
    ScratchFolder folder;
    createItems(folder.path(), {"a", "x", "x.faultname"});
    const QtCaseMapper caseMapper;
    PosixDiskLook look;
    ConvertForecast forecast = forecastOf(folder.path(), {{"a", "x"}}, caseMapper);
    EXPECT_EQ(forecast.forecast(0, look), (EntryMark{MarkKind::Refused, true, false, EEXIST}));
}

// A listed folder takes the listed items inside it along, whichever comes first.
TEST(ConvertForecast, FolderAndTheItemsInsideItAreForecastTogether) {
    ScratchFolder folder;
    createItems(folder.path(), {"dir/", "dir/f", "x"});
    const Plan folderFirst = {{"dir", "renamed"}, {"dir/f", "x"}};
    EXPECT_EQ(forecastAll(folder.path(), folderFirst), (std::vector<EntryMark>{{}, {}}));
    // The folder may not take the name x, held outside the list, nor its items be left out.
    const Plan blocked = {{"dir/f", "g"}, {"dir", "x"}};
    EXPECT_EQ(forecastAll(folder.path(), blocked),
              (std::vector<EntryMark>{{}, {MarkKind::Parked, false, true, 0}}));
    expectForecastAgrees(folder.path(), blocked);
}

// Only the asked entry's group is looked at; a chain is answered whole, once.
TEST(ConvertForecast, LooksOnlyAtTheGroupOfTheEntryAsked) {
    ScratchFolder folder;
    Plan unrelated;
    Plan chain;
    for (int i = 0; i < 500; ++i) {
        const std::string name = "f" + std::to_string(i);
        createItems(folder.path(), {name});
        unrelated.push_back({name, "g" + std::to_string(i)});
        chain.push_back({name, "f" + std::to_string(i + 1)});
    }
    const QtCaseMapper caseMapper;
    CountingLook look;
    ConvertForecast each = forecastOf(folder.path(), unrelated, caseMapper);
    EXPECT_EQ(each.forecast(250, look), EntryMark{});
    EXPECT_LE(look.looks, 3);
    EXPECT_FALSE(each.known(249));

    look.looks = 0;
    ConvertForecast whole = forecastOf(folder.path(), chain, caseMapper);
    EXPECT_EQ(whole.forecast(0, look), EntryMark{});
    const int looksForChain = look.looks;
    EXPECT_GE(looksForChain, 500);
    for (std::size_t i = 0; i < chain.size(); ++i) {
        ASSERT_TRUE(whole.known(i));
        EXPECT_EQ(whole.forecast(i, look), EntryMark{}) << i;
    }
    EXPECT_EQ(look.looks, looksForChain);
}

}  // namespace
}  // namespace numora
