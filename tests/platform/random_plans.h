// Many random rename plans over real files: chains, cycles, several entries with one new
// name, targets held by items outside the list, parking names already taken, and entries
// whose item is gone. Whatever Convert does, no file may be lost or overwritten, and every
// entry's row must name its own item.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "convert_cases.h"
#include "core/name_rules.h"

namespace numora {

inline std::string foldedCase(std::string name, NameCase kind) {
    if (kind == NameCase::Ignored) {
        for (char& c : name) {
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
    }
    return name;
}

// One plan on disk: the items made (name -> contents, unique per item) and the entries
// (listed name, new name) in list order.
struct RandomPlan {
    std::map<std::string, std::string> onDisk;
    std::set<std::string> takenFolded;
    std::set<std::string> listedFolded;
    std::vector<std::pair<std::string, std::string>> entries;
};

// Makes the items of a random plan in the empty folder `root`.
inline RandomPlan makeRandomPlan(const std::string& root, NameCase kind, std::mt19937& random) {
    // Names of items that may be on disk. Items listed but gone have names of their own that
    // no new name uses, so no move of the run can bring another item to their paths.
    const std::vector<std::string> names = {"a", "b", "c",           "d",          "e",
                                            "A", "B", "b.faultname", "x.faultname"};
    const std::vector<std::string> newNames = {"a", "b", "c", "d", "e", "A", "B", "x"};
    const std::vector<std::string> goneNames = {"gone1", "gone2"};
    auto chance = [&](int percent) {
        return std::uniform_int_distribution<int>(0, 99)(random) < percent;
    };
    auto pick = [&](const std::vector<std::string>& from) {
        return from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(random)];
    };

    RandomPlan plan;
    for (const std::string& name : names) {
        if (chance(55) && plan.takenFolded.insert(foldedCase(name, kind)).second) {
            plan.onDisk[name] = "#" + std::to_string(plan.onDisk.size());
            writeWholeFile(root + "/" + name, plan.onDisk[name]);
        }
    }
    // The plan: listed items (each at most once, as intake allows) and their new names.
    for (const auto& [name, contents] : plan.onDisk) {
        if (name.find(".faultname") == std::string::npos && chance(70)) {
            plan.entries.push_back({name, pick(newNames)});
            plan.listedFolded.insert(foldedCase(name, kind));
        }
    }
    if (chance(25)) {
        plan.entries.push_back({pick(goneNames), pick(newNames)});
    }
    std::shuffle(plan.entries.begin(), plan.entries.end(), random);
    plan.entries.erase(
        std::unique(plan.entries.begin(), plan.entries.end(),
                    [](const auto& l, const auto& r) { return l.first == r.first; }),
        plan.entries.end());
    return plan;
}

inline void runRandomPlans(const std::string& parent, NameCase kind, int rounds, unsigned seed) {
    std::mt19937 random(seed);
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        ScratchFolder folder(parent);
        const std::string& root = folder.path();
        const RandomPlan plan = makeRandomPlan(root, kind, random);
        const auto& onDisk = plan.onDisk;
        const auto& takenFolded = plan.takenFolded;
        const auto& listedFolded = plan.listedFolded;
        const auto& entries = plan.entries;

        EntryList list;
        const ConvertResult result = convertOnDisk(root, entries, list);

        // No file lost, none overwritten.
        std::vector<std::string> expected;
        for (const auto& [name, contents] : onDisk) {
            expected.push_back(contents);
        }
        std::vector<std::string> found;
        for (const std::string& item : listing(root)) {
            found.push_back(item.substr(item.find('=') + 1));
        }
        std::sort(expected.begin(), expected.end());
        std::sort(found.begin(), found.end());
        ASSERT_EQ(found, expected);

        // Every row names its own item, and its present name tells where the item ended.
        bool anyFailed = false;
        std::set<std::string> targetsFolded;
        bool plainCase = true;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const std::string path = encodeFileName(list.path(i));
            const std::string present = encodeFileName(list.presentName(i));
            const std::string& newName = entries[i].second;
            const EntryOutcome outcome = result.outcomes[i];
            const auto item = onDisk.find(entries[i].first);
            if (item == onDisk.end()) {
                EXPECT_EQ(outcome, EntryOutcome::Missing);
                plainCase = false;
            } else {
                EXPECT_EQ(readWholeFile(path), item->second) << path;
            }
            switch (outcome) {
                case EntryOutcome::Renamed:
                case EntryOutcome::Unchanged:
                    EXPECT_EQ(present, newName);
                    break;
                case EntryOutcome::Parked:
                    EXPECT_EQ(present, newName + ".faultname");
                    anyFailed = true;
                    break;
                case EntryOutcome::Refused:
                case EntryOutcome::Missing:
                    EXPECT_EQ(present, entries[i].first);
                    anyFailed = true;
                    break;
            }
            EXPECT_EQ(path, root + "/" + present);
            const std::string target = foldedCase(newName, kind);
            plainCase = plainCase && targetsFolded.insert(target).second &&
                        (!takenFolded.count(target) || listedFolded.count(target));
        }
        EXPECT_EQ(result.message,
                  anyFailed ? ConvertResult::Message::SomeFailed : ConvertResult::Message::None);
        // Distinct targets, none held from outside, no parking names on disk beforehand:
        // every item reaches its new name.
        const bool parkingNamesOnDisk =
            onDisk.count("b.faultname") != 0 || onDisk.count("x.faultname") != 0;
        if (plainCase && !parkingNamesOnDisk) {
            EXPECT_EQ(result.message, ConvertResult::Message::None);
        }
    }
}

}  // namespace numora
