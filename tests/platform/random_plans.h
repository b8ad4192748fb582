// Many random rename plans over real files and folders: chains, cycles, several entries with
// one new name, targets held by items outside the list, parking names already taken, the
// same path listed twice, folders listed together with items inside them, and items that
// vanish (deleted, or renamed by another program) before the run or while it runs.
//
// Every item carries a tag of its own: a file holds it, a folder holds it in a marker file
// ".tag". Whatever Convert does, no item may be lost or overwritten; every row's path names
// its own item or, when another program took that item away, nothing; the outcome of every
// row says where its item ended; and the failure message is shown exactly when some entry
// did not end under its new name.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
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

constexpr const char* kTagFile = ".tag";

// The tag of the item at `path`, if any item is there.
inline std::optional<std::string> tagAt(const std::string& path) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) {
        return std::nullopt;
    }
    return readWholeFile(S_ISDIR(st.st_mode) ? path + "/" + kTagFile : path);
}

// Every item under `root`: relative path -> tag.
inline std::map<std::string, std::string> taggedItems(const std::string& root) {
    std::map<std::string, std::string> items;
    for (const auto& e : std::filesystem::recursive_directory_iterator(root)) {
        if (e.path().filename() != kTagFile) {
            items[std::filesystem::relative(e.path(), root).string()] = *tagAt(e.path());
        }
    }
    return items;
}

// The same, or nothing where an item moved while it was read.
inline std::optional<std::map<std::string, std::string>> taggedItemsIfStill(
    const std::string& root) {
    std::map<std::string, std::string> items;
    std::error_code error;
    for (std::filesystem::recursive_directory_iterator it(root, error), end; !error && it != end;
         it.increment(error)) {
        if (it->path().filename() != kTagFile) {
            const std::optional<std::string> tag = tagAt(it->path());
            if (!tag) {
                return std::nullopt;
            }
            items[it->path().lexically_relative(root).string()] = *tag;
        }
    }
    if (error) {
        return std::nullopt;
    }
    return items;
}

// The real file system, with another program that deletes or renames one item just before
// Convert's call number `at`.
class InterferingFileSystem final : public LooksAtNoItem<> {
public:
    InterferingFileSystem(FileSystem& real, int at, std::function<void()> interfere)
        : real_(real), at_(at), interfere_(std::move(interfere)) {}

    bool exists(TextView path) override {
        tick();
        return real_.exists(path);
    }
    bool moveNoReplace(TextView from, TextView to) override {
        tick();
        return real_.moveNoReplace(from, to);
    }
    bool movePlanned(std::size_t, TextView from, TextView to) override {
        return moveNoReplace(from, to);
    }
    int lastMoveError() const override { return real_.lastMoveError(); }
    // A move handed over counts as a call, once it waits: the other program may strike
    // before the mover makes it.
    Known known(TextView path) override { return real_.known(path); }
    bool handOverPlanned(std::size_t entry, TextView from, TextView to) override {
        if (!real_.handOverPlanned(entry, from, to)) {
            return false;
        }
        tick();
        return true;
    }
    Settled settle() override { return real_.settle(); }
    Settled cancel() override { return real_.cancel(); }

private:
    void tick() {
        if (calls_++ == at_) {
            interfere_();
        }
    }

    FileSystem& real_;
    int calls_ = 0;
    int at_;
    std::function<void()> interfere_;
};

struct RandomPlanFigures {
    int plans = 0;
    int items = 0;
    int entries = 0;
    int repeatedPaths = 0;
    int listedInsideListedFolders = 0;
    int vanishedBefore = 0;
    int vanishedDuring = 0;
    // Per plan: what Convert answered (outcomes, second pass, message), or "interfered" when
    // another program took an item away during the run.
    std::vector<std::string> answers;
};

inline std::ostream& operator<<(std::ostream& out, const RandomPlanFigures& f) {
    return out << f.plans << " plans, " << f.items << " files and folders, " << f.entries
               << " entries (" << f.repeatedPaths << " repeated paths, "
               << f.listedInsideListedFolders << " inside listed folders), " << f.vanishedBefore
               << " items vanished before the run and " << f.vanishedDuring << " during it";
}

// A look at a plan just before Convert runs (on the disk as Convert will find it, when no
// other program interferes during the run); it returns the check to make of Convert's result.
using PlanEntries = std::vector<std::pair<std::string, std::string>>;
using ResultCheck = std::function<void(const ConvertResult& result, const EntryList& list)>;
using BeforeConvert = std::function<ResultCheck(const std::string& root, const PlanEntries&)>;

inline void runRandomPlans(const std::string& parent, NameCase kind, int rounds, unsigned seed,
                           RandomPlanFigures& figures,
                           const FileSystemMaker& makeFileSystem = makePosixFileSystem,
                           const BeforeConvert& beforeConvert = {}) {
    const std::vector<std::string> names = {"a", "b", "c",           "d",          "e",
                                            "A", "B", "b.faultname", "x.faultname"};
    const std::vector<std::string> childNames = {"f", "g", "F"};
    const std::vector<std::string> newNames = {"a", "b", "c", "d", "e", "A", "B", "x", "f", "g"};
    std::mt19937 random(seed);
    auto chance = [&](int percent) {
        return std::uniform_int_distribution<int>(0, 99)(random) < percent;
    };
    auto below = [&](std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
    };
    auto pick = [&](const std::vector<std::string>& from) { return from[below(from.size())]; };

    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        ScratchFolder folder(parent);
        const std::string& root = folder.path();
        ++figures.plans;

        // What is on disk: files and folders, some folders with files inside.
        int nextTag = 0;
        auto makeFile = [&](const std::string& rel) {
            writeWholeFile(root + "/" + rel, "#" + std::to_string(nextTag++));
        };
        std::set<std::string> takenFolded;
        std::vector<std::string> items;
        for (const std::string& name : names) {
            if (!chance(55) || !takenFolded.insert(foldedCase(name, kind)).second) {
                continue;
            }
            items.push_back(name);
            if (name.find(".faultname") != std::string::npos || chance(65)) {
                makeFile(name);
                continue;
            }
            ASSERT_EQ(::mkdir((root + "/" + name).c_str(), 0755), 0);
            makeFile(name + "/" + kTagFile);
            std::set<std::string> childrenFolded;
            for (const std::string& child : childNames) {
                if (chance(50) && childrenFolded.insert(foldedCase(child, kind)).second) {
                    makeFile(name + "/" + child);
                    items.push_back(name + "/" + child);
                }
            }
        }
        figures.items += static_cast<int>(items.size());
        const std::map<std::string, std::string> before = taggedItems(root);

        // The plan: listed items with new names, some paths twice.
        std::vector<std::pair<std::string, std::string>> entries;
        for (const std::string& item : items) {
            if (item.find(".faultname") == std::string::npos && chance(70)) {
                entries.push_back({item, pick(newNames)});
            }
        }
        std::shuffle(entries.begin(), entries.end(), random);
        if (!entries.empty() && chance(15)) {
            entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(below(entries.size() + 1)),
                           {entries[below(entries.size())].first, pick(newNames)});
            ++figures.repeatedPaths;
        }
        if (chance(3) && !entries.empty()) {
            entries[below(entries.size())].second = chance(50) ? "." : "..";
        }
        std::set<std::string> listed;
        for (const auto& entry : entries) {
            listed.insert(entry.first);
        }
        for (const auto& entry : entries) {
            const auto slash = entry.first.find('/');
            if (slash != std::string::npos && listed.count(entry.first.substr(0, slash)) != 0) {
                ++figures.listedInsideListedFolders;
            }
        }
        figures.entries += static_cast<int>(entries.size());

        // Another program takes items away: deleted, or renamed to a name no plan uses.
        std::set<std::string> takenAway;  // tags of items deleted or renamed away
        std::set<std::string> deleted;
        int renamedAway = 0;
        // The other program draws from a stream of its own, so that the plans drawn after
        // this one do not depend on when (or whether) it struck during this one's run.
        std::mt19937 otherRandom(seed + 7919u * static_cast<unsigned>(round));
        auto otherChance = [&](int percent) {
            return std::uniform_int_distribution<int>(0, 99)(otherRandom) < percent;
        };
        auto otherBelow = [&](std::size_t n) {
            return std::uniform_int_distribution<std::size_t>(0, n - 1)(otherRandom);
        };
        // Convert's mover may be renaming meanwhile: what the other program saw may have
        // moved on, and it tries again.
        auto takeOneAway = [&]() {
            for (int attempt = 0; attempt < 50; ++attempt) {
                const std::optional<std::map<std::string, std::string>> now =
                    taggedItemsIfStill(root);
                if (!now) {
                    continue;
                }
                if (now->empty()) {
                    return false;
                }
                auto item = now->begin();
                std::advance(item, static_cast<std::ptrdiff_t>(otherBelow(now->size())));
                const std::string path = root + "/" + item->first;
                const bool remove = otherChance(50);
                if (remove) {
                    std::error_code error;
                    if (std::filesystem::remove_all(path, error) == 0 || error) {
                        continue;
                    }
                } else {
                    const std::string away =
                        path.substr(0, path.rfind('/') + 1) + "zz" + std::to_string(renamedAway);
                    if (::rename(path.c_str(), away.c_str()) != 0) {
                        continue;
                    }
                    ++renamedAway;
                }
                for (const auto& [rel, tag] : *now) {
                    if (rel == item->first || rel.rfind(item->first + "/", 0) == 0) {
                        takenAway.insert(tag);
                        if (remove) {
                            deleted.insert(tag);
                        }
                    }
                }
                return true;
            }
            return false;
        };
        if (chance(20) && takeOneAway()) {
            ++figures.vanishedBefore;
        }
        bool tookAwayDuring = false;
        const int interfereAt = chance(35) ? static_cast<int>(below(2 * entries.size() + 1)) : -1;

        // The item each row names when the run begins.
        std::vector<std::optional<std::string>> itemOf;
        for (const auto& entry : entries) {
            itemOf.push_back(tagAt(root + "/" + entry.first));
        }

        EntryList list;
        for (const auto& entry : entries) {
            list.appendPath(decodeFileName(root + "/" + entry.first));
        }
        list.AddListItems(0);
        for (std::size_t i = 0; i < entries.size(); ++i) {
            list.setNewName(i, decodeFileName(entries[i].second));
        }
        ResultCheck check;
        if (beforeConvert && interfereAt < 0) {
            check = beforeConvert(root, entries);
        }
        const std::unique_ptr<FileSystem> real = makeFileSystem(list);
        InterferingFileSystem fileSystem(*real, interfereAt,
                                         [&] { tookAwayDuring = takeOneAway(); });
        const ConvertResult result = convertEntries(list, fileSystem);
        figures.vanishedDuring += tookAwayDuring ? 1 : 0;
        if (check) {
            check(result, list);
        }
        std::string answer = tookAwayDuring ? "interfered" : "";
        for (std::size_t i = 0; !tookAwayDuring && i < result.outcomes.size(); ++i) {
            answer += std::to_string(static_cast<int>(result.outcomes[i])) + " ";
        }
        if (!tookAwayDuring) {
            answer += std::to_string(result.secondPassRan) +
                      std::to_string(static_cast<int>(result.message));
        }
        figures.answers.push_back(answer);

        // No item lost but those deleted, none overwritten (taggedItems reads each once).
        std::multiset<std::string> expected;
        for (const auto& [rel, tag] : before) {
            if (deleted.count(tag) == 0) {
                expected.insert(tag);
            }
        }
        std::multiset<std::string> found;
        for (const auto& [rel, tag] : taggedItems(root)) {
            found.insert(tag);
        }
        ASSERT_EQ(found, expected);

        // Every row names its own item (or nothing, when it was taken away), and its outcome
        // and present name tell where the item ended.
        ASSERT_EQ(result.outcomes.size(), entries.size());
        bool anyFailed = false;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            SCOPED_TRACE("row " + std::to_string(i) + ": " + entries[i].first + " -> " +
                         entries[i].second);
            const std::string path = encodeFileName(list.path(i));
            const std::string present = encodeFileName(list.presentName(i));
            const std::string& newName = entries[i].second;
            const EntryOutcome outcome = result.outcomes[i];
            const std::optional<std::string> named = tagAt(path);
            if (named) {
                EXPECT_EQ(named, itemOf[i]) << path << " names another item";
            } else if (itemOf[i]) {
                EXPECT_EQ(takenAway.count(*itemOf[i]), 1u) << path << " lost track of its item";
            }
            EXPECT_EQ(encodeFileName(fileNamePart(list.path(i), PathStyle::Posix)), present);
            const std::string listedName = entries[i].first.substr(entries[i].first.rfind('/') + 1);
            bool ended = false;
            switch (outcome) {
                case EntryOutcome::Renamed:
                case EntryOutcome::Unchanged:
                    EXPECT_EQ(present, newName);
                    ended = true;
                    break;
                case EntryOutcome::Parked:
                    EXPECT_EQ(present, newName + ".faultname");
                    break;
                case EntryOutcome::Stopped:
                    ADD_FAILURE() << "nobody asked the run to stop";
                    break;
                case EntryOutcome::Refused:
                case EntryOutcome::Missing:
                    // Where the entry's last step found it: as listed, or where the first pass
                    // had taken it.
                    EXPECT_TRUE(present == listedName || present == newName ||
                                present == newName + ".faultname")
                        << present;
                    break;
                case EntryOutcome::ListedTwice: {
                    const auto first =
                        std::find_if(entries.begin(), entries.end(),
                                     [&](const auto& e) { return e.first == entries[i].first; });
                    const auto owner = static_cast<std::size_t>(first - entries.begin());
                    EXPECT_LT(owner, i);
                    EXPECT_EQ(list.path(i), list.path(owner));
                    ended = present == newName;
                    break;
                }
            }
            if (outcome == EntryOutcome::Missing) {
                EXPECT_FALSE(itemOf[i] && takenAway.count(*itemOf[i]) == 0)
                    << "the item was there all along";
            }
            anyFailed = anyFailed || !ended;
        }
        EXPECT_EQ(result.message,
                  anyFailed ? ConvertResult::Message::SomeFailed : ConvertResult::Message::None);

        // Nothing taken away, no path twice, distinct targets in each folder, none held by an
        // item outside the list, no parking names on disk: every item reaches its new name.
        bool plainCase = takenAway.empty() && listed.size() == entries.size() &&
                         before.count("b.faultname") == 0 && before.count("x.faultname") == 0;
        std::set<std::string> targetsFolded;
        for (const auto& [path, newName] : entries) {
            const std::string inFolder = path.substr(0, path.rfind('/') + 1);
            const std::string target = foldedCase(inFolder + newName, kind);
            bool heldOutside = false;
            for (const auto& [rel, tag] : before) {
                heldOutside =
                    heldOutside || (foldedCase(rel, kind) == target && listed.count(rel) == 0);
            }
            plainCase = plainCase && newName != "." && newName != ".." &&
                        targetsFolded.insert(target).second && !heldOutside;
        }
        if (plainCase) {
            EXPECT_EQ(result.message, ConvertResult::Message::None);
        }
    }
}

// The same plans (one seed) over the plain file system and another: nothing is lost, and
// every plan that no other program disturbed while it ran gets the same answers. (Disturbed, the
// reading may still hold an item that has just gone: its move is then refused where the plain file
// system finds it missing, and the second pass finds it missing.)
inline void expectSameAnswers(const std::string& parent, NameCase kind, int rounds, unsigned seed,
                              const FileSystemMaker& makeFileSystem = makeFolderListingFileSystem) {
    RandomPlanFigures plain;
    runRandomPlans(parent, kind, rounds, seed, plain);
    RandomPlanFigures reading;
    runRandomPlans(parent, kind, rounds, seed, reading, makeFileSystem);
    ASSERT_EQ(plain.answers.size(), reading.answers.size());
    int compared = 0;
    for (std::size_t k = 0; k < plain.answers.size(); ++k) {
        if (plain.answers[k] != "interfered" && reading.answers[k] != "interfered") {
            EXPECT_EQ(plain.answers[k], reading.answers[k]) << "plan " << k;
            ++compared;
        }
    }
    EXPECT_GT(compared, rounds / 2);
    EXPECT_GT(reading.vanishedDuring, 0);
}

}  // namespace numora
