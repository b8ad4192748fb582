// Kill tests: a real process (numora_killed_run) converts a few thousand files with its
// journal and is killed with SIGKILL at chosen moves of Convert and of Undo, and at random
// instants; then the runs it left are put back as the next start does, and every file must be
// under its original name with its contents, none lost, none overwritten.
//
// The list holds, in blocks: a three-cycle, a swap, a chain, a change of case alone, an item
// whose new name is held by a file not in the list (it stays parked), a Japanese new name, a
// name that is not UTF-8 (where the file system takes one); and a folder renamed after files
// inside it, in a shuffled order.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/journalled_run.h"
#include "core/restore.h"
#include "platform/file_name_codec.h"
#include "platform/journal_folder.h"
#include "platform/posix_file_system.h"
#include "platform/unfinished_runs.h"
#include "scratch_folder.h"

namespace numora {

struct KillPlan {
    std::vector<std::string> items;                            // as createItems() takes them
    std::vector<std::pair<std::string, std::string>> entries;  // relative path -> new name
};

enum class Names { AnyBytes, Utf8Only };

// A size of the runs given by hand in the environment (20,000 files and 20 cuts take too long
// for every run of the suite), or `fallback`.
inline int sizeFromEnvironment(const char* name, int fallback) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::atoi(value) : fallback;
}

inline KillPlan killPlan(int blocks, Names names) {
    KillPlan plan;
    std::vector<std::pair<std::string, std::string>> entries;
    char n[16];
    for (int b = 0; b < blocks; ++b) {
        std::snprintf(n, sizeof n, "%04d", b);
        const std::string s = n;
        const std::string c0 = "cyc-" + s + "-0", c1 = "cyc-" + s + "-1", c2 = "cyc-" + s + "-2";
        const std::string s0 = "swp-" + s + "-0", s1 = "swp-" + s + "-1";
        const std::string h0 = "chn-" + s + "-0", h1 = "chn-" + s + "-1";
        const std::string odd = (names == Names::AnyBytes ? "\xFF\xFE-" : "odd-") + s;
        for (const std::string& item :
             {c0, c1, c2, s0, s1, h0, h1, "cas-" + s, "prk-" + s, "out-" + s, "jp-" + s, odd}) {
            plan.items.push_back(item);
        }
        entries.insert(entries.end(), {{c0, c1},
                                       {c1, c2},
                                       {c2, c0},
                                       {s0, s1},
                                       {s1, s0},
                                       {h0, h1},
                                       {h1, "chn-" + s + "-2"},
                                       {"cas-" + s, "CAS-" + s},
                                       {"prk-" + s, "out-" + s},
                                       {"jp-" + s, "写真-" + s + ".jpg"},
                                       {odd, "renamed-" + s}});
    }
    std::mt19937 random(20261217);
    std::shuffle(entries.begin(), entries.end(), random);
    // A folder renamed after files inside it were: Undo must put the folder back first.
    plan.items.push_back("dir/");
    for (int i = 0; i < 5; ++i) {
        const std::string f = "dir/f-" + std::to_string(i);
        plan.items.push_back(f);
        entries.push_back({f, "g-" + std::to_string(i)});
    }
    entries.push_back({"dir", "dir-renamed"});
    plan.entries = std::move(entries);
    return plan;
}

inline std::string listFile(const KillPlan& plan, const std::string& root) {
    std::string bytes;
    for (const auto& [path, newName] : plan.entries) {
        bytes += root + "/" + path;
        bytes += '\0';
        bytes += newName;
        bytes += '\0';
    }
    return bytes;
}

// Counts the moves tried, for choosing kill points.
class CountingFileSystem final : public LooksThrough<MovesMadeWhenAsked<>> {
public:
    explicit CountingFileSystem(FileSystem& inner) : LooksThrough(inner), inner_(inner) {}
    bool exists(TextView path) override { return inner_.exists(path); }
    bool movePlanned(std::size_t, TextView from, TextView to) override {
        return moveNoReplace(from, to);
    }
    bool moveNoReplace(TextView from, TextView to) override {
        ++moves;
        return inner_.moveNoReplace(from, to);
    }
    int lastMoveError() const override { return inner_.lastMoveError(); }
    long moves = 0;

private:
    FileSystem& inner_;
};

// How the power goes at a kill point (a volume of tests/powercut/power_cut_fs.py): the child
// tells the volume to cut, then is killed; the volume is mounted again before the recovery.
struct PowerCutAtKill {
    std::string control;              // the volume's control file
    int mode = 1;                     // as PowerCut: 1 data, 2 data and names
    std::function<void()> powerBack;  // mounts the volume again
};

class KilledRuns {
public:
    // The runs convert under `root`; `fixtures`, where given, is the same folder as seen
    // elsewhere (a share's folder on its server's disk), where the files are made, and read
    // back before and after each recovery without a round trip through the share for each.
    KilledRuns(std::string root, std::string label, int blocks, Names names,
               std::string journals = {}, std::string fixtures = {})
        : root_(std::move(root)),
          fixtures_(fixtures.empty() ? root_ : std::move(fixtures)),
          label_(std::move(label)),
          plan_(killPlan(blocks, names)) {
        createItems(fixtures_, plan_.items);
        original_ = listing(fixtures_);
        listPath_ = state_.path() + "/list";
        writeWholeFile(listPath_, listFile(plan_, root_));
        journals_ = journals.empty() ? state_.path() + "/journals" : std::move(journals);
    }

    // From now on each kill is a power cut as well.
    void cutThePowerAtEachKill(PowerCutAtKill cut) { powerCut_ = std::move(cut); }

    // A check of the volume that runs after each recovery as well, given what was killed (as
    // that no file is left under two names where the file system counts a file's names).
    void checkAfterEachRecovery(std::function<void(const std::string&)> check) {
        check_ = std::move(check);
    }

    // The power cut at the `nth` (from 0) of the random moves of Convert drawn from `seed`,
    // with a mark at a random earlier move (the names made after it may be lost in mode 2).
    // The draws before it are made and passed over, so each cut is the same whichever others
    // run beside it.
    void cutAtRandomMove(unsigned seed, int nth) {
        std::mt19937 random(seed);
        std::uniform_int_distribution<long> move(1, convertMoves_);
        for (int i = 0;; ++i) {
            const long at = move(random);
            const long markAt = std::uniform_int_distribution<long>(1, at)(random);
            const char* when = random() % 2 == 0 ? "before" : "after";
            if (i < nth) {
                continue;
            }
            markAt_ = markAt;
            const pid_t child = start({"convert", listPath_, journals_, std::to_string(at), when});
            const std::string what = "Convert, cut at move " + std::to_string(at) +
                                     " (names kept up to move " + std::to_string(markAt_) + ")";
            recoverAfter(child, what.c_str(), true);
            markAt_ = 0;
            return;
        }
    }

    // A whole Convert and a whole Undo in this process: the numbers of moves they try, and
    // where Convert's second pass begins. Undo must put every file back.
    void measure() {
        EntryList list(PathStyle::Posix);
        for (const auto& entry : plan_.entries) {
            list.appendPath(decodeFileName(root_ + "/" + entry.first));
        }
        list.AddListItems(0);
        for (std::size_t i = 0; i < plan_.entries.size(); ++i) {
            list.setNewName(i, decodeFileName(plan_.entries[i].second));
        }
        PosixFileSystem posix;
        CountingFileSystem counting(posix);
        const JournalFolder folder(journals_);
        auto journal = folder.newJournal();
        const auto start = std::chrono::steady_clock::now();
        convertWithJournal(list, counting, *journal);
        convertTime_ = std::chrono::steady_clock::now() - start;
        convertMoves_ = counting.moves;
        RunRecord record;
        JournalState state{};
        ASSERT_TRUE(journal->read(record, state));
        ASSERT_TRUE(record.finished);
        for (std::size_t k = 0; k < record.moves.size(); ++k) {
            if (record.from(record.moves[k]).ends_with(u".faultname")) {
                secondPass_ = static_cast<long>(k) + 1;
                break;
            }
        }
        ASSERT_GT(secondPass_, 0);
        EXPECT_NE(listing(fixtures_), original_);

        auto undo = folder.newJournal();
        const RestoreResult result = restoreRun(record, PathStyle::Posix, counting, *undo);
        undoMoves_ = counting.moves - convertMoves_;
        EXPECT_FALSE(result.someLeft);
        ASSERT_EQ(listing(fixtures_), original_) << "Undo after a whole run";
        std::cout << "[kill test] " << label_ << ": " << plan_.entries.size() << " entries, "
                  << original_.size() << " items on disk; Convert tries " << convertMoves_
                  << " moves (second pass from move " << secondPass_ << "), Undo " << undoMoves_
                  << std::endl;
    }

    // The kill points: Convert before its first move, in the middle of each pass, after its
    // last move; Undo at its start, middle and end. Each point's move is counted from what
    // measure() found: `p` where Convert's second pass begins, `t` Convert's moves, `u` Undo's.
    struct ChosenPoint {
        const char* what;
        const char* mode;
        long (*move)(long p, long t, long u);
        const char* when;
    };
    static const std::vector<ChosenPoint>& chosenPoints() {
        static const std::vector<ChosenPoint> points = {
            {"Convert, before its first move", "convert", [](long, long, long) { return 1L; },
             "before"},
            {"Convert, mid first pass, before a move", "convert",
             [](long p, long, long) { return p / 2; }, "before"},
            {"Convert, mid first pass, after a move", "convert",
             [](long p, long, long) { return p / 2 + 1; }, "after"},
            {"Convert, first move of the second pass", "convert",
             [](long p, long, long) { return p; }, "before"},
            {"Convert, mid second pass, after a move", "convert",
             [](long p, long t, long) { return p + (t - p) / 2; }, "after"},
            {"Convert, after its last move", "convert", [](long, long t, long) { return t; },
             "after"},
            {"Undo, before its first move", "convert-undo", [](long, long, long) { return 1L; },
             "before"},
            {"Undo, mid run, before a move", "convert-undo",
             [](long, long, long u) { return u / 2; }, "before"},
            {"Undo, mid run, after a move", "convert-undo",
             [](long, long, long u) { return u / 2 + 1; }, "after"},
            {"Undo, after its last move", "convert-undo", [](long, long, long u) { return u; },
             "after"},
        };
        return points;
    }

    // The kill at chosenPoints()[index], and the recovery after it.
    void killAtChosenMove(std::size_t index) {
        const ChosenPoint& point = chosenPoints().at(index);
        const long move = point.move(secondPass_, convertMoves_, undoMoves_);
        const pid_t child =
            start({point.mode, listPath_, journals_, std::to_string(move), point.when});
        recoverAfter(child, point.what, true);
    }

    // The kills at every chosen point, one after another.
    void killAtChosenMoves() {
        for (std::size_t i = 0; i < chosenPoints().size(); ++i) {
            killAtChosenMove(i);
        }
    }

    // Kills between the link and the unlink of a move made by a link (where the file system
    // refuses the no-replace rename): of the first such move from the start of Convert, from
    // the middle of each pass and from its last move, and likewise in Undo. The number of runs
    // killed so (a run in which no move from that point on took a link ends by itself).
    int killBetweenLinkAndUnlink() {
        const long p = secondPass_;
        const long t = convertMoves_;
        const long u = undoMoves_;
        struct Point {
            const char* what;
            const char* mode;
            long move;
        };
        const Point points[] = {
            {"Convert, between the link and the unlink of its first move by a link", "convert", 1},
            {"Convert, between a link and its unlink, mid first pass", "convert", p / 2},
            {"Convert, between a link and its unlink, from the second pass", "convert", p},
            {"Convert, between a link and its unlink, mid second pass", "convert", p + (t - p) / 2},
            {"Undo, between the link and the unlink of its first move by a link", "convert-undo",
             1},
            {"Undo, between a link and its unlink, mid run", "convert-undo", u / 2},
        };
        int killed = 0;
        for (const Point& point : points) {
            const pid_t child =
                start({point.mode, listPath_, journals_, std::to_string(point.move), "linked"});
            recoverAfter(child, point.what, false);
            if (lastKilled_) {
                ++killed;
                // The kill came right after a link: the file must show under both its names.
                EXPECT_TRUE(lastTwoNames_) << point.what;
            }
        }
        return killed;
    }

    // Kills at random instants within the time a whole Convert takes (`mode` "convert-ahead":
    // a Convert whose renames a mover makes, as the window's).
    void killAtRandomInstants(int runs, const char* mode = "convert") {
        std::mt19937 random(4711);
        const auto span = std::chrono::duration_cast<std::chrono::microseconds>(convertTime_);
        std::uniform_int_distribution<long> delay(0, span.count() + 2000);
        for (int i = 0; i < runs; ++i) {
            const pid_t child = start({mode, listPath_, journals_});
            std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
            ::kill(child, SIGKILL);
            recoverAfter(child,
                         std::string(mode) == "convert"
                             ? "Convert, at a random instant"
                             : "Convert with its mover, at a random instant",
                         false);
        }
    }

    void report() const {
        std::cout << "[kill test] " << label_ << " total: runs " << runs_ << ", killed " << killed_
                  << " (" << twoNames_ << " with a file under two names), files moved away "
                  << away_ << ", restored " << restored_ << ", lost " << lost_ << std::endl;
        EXPECT_EQ(lost_, 0);
    }

private:
    pid_t start(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), NUMORA_KILLED_RUN);
        std::vector<char*> argv;
        for (std::string& a : arguments) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        std::string cut;
        if (powerCut_) {
            cut = powerCut_->control + "|" + std::to_string(powerCut_->mode) + "|" +
                  std::to_string(markAt_);
        }
        const pid_t pid = ::fork();
        if (pid == 0) {
            if (!cut.empty()) {
                ::setenv("NUMORA_POWER_CUT", cut.c_str(), 1);
            }
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        return pid;
    }

    void recoverAfter(pid_t child, const char* what, bool mustBeKilled) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        const bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
        if (mustBeKilled) {
            ASSERT_TRUE(killed) << what << ": status " << status;
        } else if (!killed) {
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << what;
        }
        if (powerCut_ && killed) {
            powerCut_->powerBack();
        }
        ++runs_;
        killed_ += killed ? 1 : 0;
        // Each listing reads every file: through a share that is a round trip or more each, so
        // the folder is listed once before the recovery and once after it.
        const std::vector<std::string> left = listing(fixtures_);
        const long away = countAway(left);
        // Renames keep the number of names; only a move cut between its link and its unlink
        // leaves one more.
        const bool twoNames = left.size() > original_.size();
        lastKilled_ = killed;
        lastTwoNames_ = twoNames;
        twoNames_ += twoNames ? 1 : 0;

        const JournalFolder folder(journals_);
        PosixFileSystem posix;
        UnfinishedRuns found = findUnfinishedRuns(folder);
        EXPECT_TRUE(found.damaged.empty() && found.relative.empty() && found.notOwn.empty())
            << what;
        std::vector<UnfinishedRun>& runs = found.toAsk;
        if (!killed) {
            ASSERT_TRUE(runs.empty());
        }
        const bool finished = runs.empty() && away > 0;
        if (finished) {
            // It finished before the kill, or was killed on its way out once its journal said
            // so: the newest journal must be that finished run, put back as Undo would.
            undoLastFinishedRun();
        } else {
            const PutBackResult result = putBack(runs, folder, posix);
            EXPECT_FALSE(result.someLeft || result.journalFailed) << what;
            runs.clear();
            EXPECT_TRUE(findUnfinishedRuns(folder).toAsk.empty()) << what;
        }
        const std::vector<std::string> now = listing(fixtures_);
        const long lost = countAway(now);
        away_ += away;
        restored_ += away - lost;
        lost_ += lost;
        EXPECT_TRUE(now == original_) << what << ": " << differences(now);
        if (check_) {
            check_(what);
        }
        if (now != original_) {
            // The next kill starts from the files as they were, as every other does.
            for (const auto& entry : std::filesystem::directory_iterator(fixtures_)) {
                std::filesystem::remove_all(entry.path());
            }
            createItems(fixtures_, plan_.items);
        }
        std::cout << "[kill test] " << label_ << ", " << what << ": "
                  << (!killed    ? "finished first"
                      : finished ? "killed once finished"
                                 : "killed")
                  << (twoNames ? ", a file under two names" : "") << ", away " << away << ", lost "
                  << lost << std::endl;
    }

    void undoLastFinishedRun() {
        std::vector<std::string> names;
        for (const std::string& item : listing(journals_)) {
            names.push_back(item.substr(0, item.find('=')));
        }
        ASSERT_FALSE(names.empty());
        std::sort(names.begin(), names.end());
        const std::string path = journals_ + "/" + names.back();
        JournalFile journal(journals_, path, ::open(path.c_str(), O_RDWR | O_CLOEXEC));
        RunRecord record;
        JournalState state{};
        ASSERT_TRUE(journal.read(record, state));
        ASSERT_EQ(state, JournalState::Finished);
        PosixFileSystem posix;
        JournalFile undo(journals_);
        EXPECT_FALSE(restoreRun(record, PathStyle::Posix, posix, undo).someLeft);
    }

    // The items (name and contents) not as they were, and those that were not there.
    std::string differences(const std::vector<std::string>& now) const {
        std::string text;
        const auto add = [&](const char* title, const std::vector<std::string>& from,
                             const std::vector<std::string>& in) {
            std::vector<std::string> only;
            std::set_difference(from.begin(), from.end(), in.begin(), in.end(),
                                std::back_inserter(only));
            text += title + std::to_string(only.size()) + ":";
            for (std::size_t i = 0; i < only.size() && i < 20; ++i) {
                text += " " + only[i];
            }
            text += only.size() > 20 ? " ...; " : "; ";
        };
        add("not as they were ", original_, now);
        add("not there before ", now, original_);
        return text;
    }

    // Original items (name and contents) not found as they were in `now`, a listing.
    long countAway(const std::vector<std::string>& now) const {
        long away = 0;
        for (const std::string& item : original_) {
            away += std::binary_search(now.begin(), now.end(), item) ? 0 : 1;
        }
        return away;
    }

    ScratchFolder state_;
    std::string root_;
    std::string fixtures_;
    std::string label_;
    KillPlan plan_;
    std::vector<std::string> original_;
    std::string listPath_;
    std::string journals_;
    std::chrono::steady_clock::duration convertTime_{};
    long convertMoves_ = 0;
    long secondPass_ = 0;
    long undoMoves_ = 0;
    long runs_ = 0;
    long killed_ = 0;
    long away_ = 0;
    long restored_ = 0;
    long lost_ = 0;
    long twoNames_ = 0;
    bool lastKilled_ = false;    // of the last run
    bool lastTwoNames_ = false;  // of the last run, before its recovery
    std::function<void(const std::string&)> check_;
    std::optional<PowerCutAtKill> powerCut_;
    long markAt_ = 0;  // for the next child
};

}  // namespace numora
