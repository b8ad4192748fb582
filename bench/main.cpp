// Runs the benchmarks and then prints the ratios the speed goals are judged by, all from this
// one run: Convert (with its journal, as the window runs it), the whole job and the
// command-line tools against the bare rename loop, the whole job against each tool, Convert
// with its journal against Convert without, drop intake against the bare loop, and Update in
// replacement mode against the bare building of its candidates; over the slow FUSE layer
// (latency_fs_bench.cpp), Convert, the link + unlink loop and mmv against the bare loop, and
// the calls per file each made, by operation. Each
// figure is the median of a benchmark's repetitions where it has them.
#include <benchmark/benchmark.h>

#include "platform/process_memory.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// Console output as usual, and each benchmark's figure kept by its name and argument.
class RatioReporter final : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred) {
                continue;
            }
            const bool median = run.aggregate_name == "median";
            if (!median && !run.aggregate_name.empty()) {
                continue;
            }
            const std::string key = run.run_name.function_name + "/" + run.run_name.args;
            // A median replaces the single repetitions it was made from.
            if (median || medians_.count(key) == 0) {
                seconds_[key] = run.real_accumulated_time / static_cast<double>(run.iterations);
                if (run.counters.count("calls") != 0) {
                    calls_[key] = run.counters;
                }
            }
            if (median) {
                medians_.insert(key);
            }
        }
    }

    void printRatios() const {
        struct Ratio {
            const char* what;
            std::string over;
            std::string under;
            const char* goal;
        };
        const std::string n = "/100000";
        const std::string bare = "BM_BareRenameLoop" + n;
        const std::string slow = "/2000";
        const std::string slowBare = "BM_LatencyBareRenameLoop" + slow;
        const std::vector<Ratio> ratios = {
            {"Convert / bare rename loop", "BM_ConvertWithJournal" + n, bare, "<= 1.15"},
            {"Convert / bare rename loop, 10,000", "BM_ConvertWithJournal/10000",
             "BM_BareRenameLoop/10000", "<= 1.25"},
            {"Convert without journal / bare rename loop", "BM_Convert" + n, bare, ""},
            {"Convert: with journal / without, 10,000", "BM_ConvertWithJournal/10000",
             "BM_Convert/10000", "<= 1.1"},
            {"Convert: with journal / without, 100,000", "BM_ConvertWithJournal" + n,
             "BM_Convert" + n, "<= 1.1"},
            {"whole job / bare rename loop", "BM_WholeProcess" + n, bare, "<= 1.35"},
            {"perl rename / bare rename loop", "BM_PerlRename" + n, bare, ""},
            {"mmv / bare rename loop", "BM_Mmv" + n, bare, ""},
            {"whole job / perl rename", "BM_WholeProcess" + n, "BM_PerlRename" + n, "< 1"},
            {"whole job / mmv", "BM_WholeProcess" + n, "BM_Mmv" + n, "< 1"},
            {"Undo from the history / bare rename loop", "BM_UndoFromHistory" + n, bare, "<= 1.3"},
            {"drop intake of 100,000 / bare rename loop", "BM_DropIntake" + n, bare, "<= 0.1"},
            {"Update, replacement mode / bare candidates", "BM_UpdateReplace" + n,
             "BM_BareReplaceCandidates" + n, "<= 2.0"},
            {"latency_fs: Convert / bare rename loop, 2,000", "BM_LatencyConvertWithJournal" + slow,
             slowBare, "<= 1.7"},
            {"latency_fs: link + unlink / bare rename loop", "BM_LatencyLinkUnlinkLoop" + slow,
             slowBare, ""},
            {"latency_fs: mmv / bare rename loop", "BM_LatencyMmv" + slow, slowBare, ""},
            {"latency_fs: Convert / mmv (on sshfs: goal <= 2.0)",
             "BM_LatencyConvertWithJournal" + slow, "BM_LatencyMmv" + slow, ""},
        };
        std::printf("\nRatios, medians of this run, at 100,000 files unless named (goal):\n");
        for (const Ratio& r : ratios) {
            const auto over = seconds_.find(r.over);
            const auto under = seconds_.find(r.under);
            if (over == seconds_.end() || under == seconds_.end()) {
                continue;  // not run (filtered out, skipped or failed)
            }
            std::printf("  %-50s %6.3f  (%.0f ms / %.0f ms)%s%s\n", r.what,
                        over->second / under->second, over->second * 1e3, under->second * 1e3,
                        *r.goal != '\0' ? "  goal " : "", r.goal);
        }
    }

    // The calls per file that the slow layer counted, one row for each benchmark that has
    // them, one column for each operation any of them made.
    void printCalls() const {
        if (calls_.empty()) {
            return;
        }
        std::vector<std::string> operations;
        for (const auto& [key, counters] : calls_) {
            for (const auto& [operation, counter] : counters) {
                if (operation != "calls" && std::find(operations.begin(), operations.end(),
                                                      operation) == operations.end()) {
                    operations.push_back(operation);
                }
            }
        }
        // Lookups first: on such a file system they are most of the calls.
        std::sort(operations.begin(), operations.end(), [](const auto& a, const auto& b) {
            return std::pair(a != "getattr", a) < std::pair(b != "getattr", b);
        });
        std::printf(
            "\nCalls per file that latency_fs served, medians of this run (getattr: the "
            "kernel's\nlookups and getattrs, and libfuse's look at a name it has just made):\n");
        std::printf("  %-36s %6s", "", "all");
        for (const std::string& operation : operations) {
            std::printf(" %*s", std::max(6, static_cast<int>(operation.size())), operation.c_str());
        }
        std::printf("\n");
        for (const auto& [key, counters] : calls_) {
            std::printf("  %-36s %6.3f", key.c_str(), counters.at("calls").value);
            for (const std::string& operation : operations) {
                const auto found = counters.find(operation);
                std::printf(" %*.3f", std::max(6, static_cast<int>(operation.size())),
                            found != counters.end() ? found->second.value : 0.0);
            }
            std::printf("\n");
        }
    }

private:
    std::map<std::string, double> seconds_;                 // per iteration, real time
    std::map<std::string, benchmark::UserCounters> calls_;  // of those that have "calls"
    std::set<std::string> medians_;
};

}  // namespace

int main(int argc, char** argv) {
    numora::keepFreedMemory();  // as the program does when it starts
    // The repetitions of the benchmarks are interleaved in a random order, so that a machine
    // that slows down or speeds up during the run weighs on every figure alike, and the ratios
    // stay true. An option given on the command line comes later and wins.
    std::vector<char*> arguments(argv, argv + argc);
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    arguments.insert(arguments.begin() + 1, interleave.data());
    int count = static_cast<int>(arguments.size());
    arguments.push_back(nullptr);
    argv = arguments.data();
    argc = count;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    reporter.printCalls();
    benchmark::Shutdown();
    return 0;
}
