// File systems and journals in memory for the engine's tests.
//
// MemoryFileSystem holds items as path -> contents (the contents stand for the item); an item
// whose path holds others ("/d/x" and "/d/x/f") is a folder, and they move with it. A move
// never replaces anything. With a kill point set, the k-th move (counting from 1) throws
// Killed before or after it is made, as a process killed at that instant would stop.
#pragma once

#include <map>
#include <stdexcept>
#include <string>

#include "core/file_system.h"
#include "core/run_journal.h"

namespace numora {

struct Killed {};

class MemoryFileSystem final : public LooksAtNoItem<MovesMadeWhenAsked<>> {
public:
    enum class Kill { None, BeforeMove, AfterMove };

    std::map<Text, std::string> items;

    void killAt(int move, Kill when) {
        killAt_ = move;
        kill_ = when;
    }
    int moves() const { return moves_; }

    bool exists(TextView path) override { return items.count(Text(path)) != 0; }
    bool movePlanned(std::size_t, TextView from, TextView to) override {
        return moveNoReplace(from, to);
    }
    int lastMoveError() const override { return 0; }

    bool moveNoReplace(TextView from, TextView to) override {
        ++moves_;
        if (moves_ == killAt_ && kill_ == Kill::BeforeMove) {
            throw Killed{};
        }
        const bool made = moveNow(from, to);
        if (moves_ == killAt_ && kill_ == Kill::AfterMove) {
            throw Killed{};
        }
        return made;
    }

private:
    bool moveNow(TextView from, TextView to) {
        const auto it = items.find(Text(from));
        if (it == items.end() || items.count(Text(to)) != 0) {
            return false;
        }
        std::string contents = std::move(it->second);
        items.erase(it);
        items.emplace(Text(to), std::move(contents));
        const Text inside = Text(from) + u'/';
        std::map<Text, std::string> carried;
        for (auto i = items.lower_bound(inside);
             i != items.end() && i->first.starts_with(inside);) {
            carried.emplace(Text(to) + i->first.substr(inside.size() - 1), std::move(i->second));
            i = items.erase(i);
        }
        items.merge(carried);
        return true;
    }

    int moves_ = 0;
    int killAt_ = 0;
    Kill kill_ = Kill::None;
};

// Keeps what a run writes, as the journal file would hold it when read back.
class MemoryJournal final : public RunJournal {
public:
    RunRecord record;
    bool begun = false;

    using RunJournal::beginRun;
    void planRun(RunKind kind, const PlanSource& plan) override {
        record.kind = kind;
        record.plan.clear();
        for (std::size_t i = 0; i < plan.size(); ++i) {
            const PlannedMoveParts move = plan.at(i);
            record.plan.push_back(
                {Text(move.path), Text(move.targetFolder) + Text(move.targetName)});
        }
    }
    void beginRun() override { begun = true; }
    void moving(TextView from, TextView to) override {
        record.moves.push_back({Text(from), Text(to), false});
    }
    void refused() override { record.moves.back().refused = true; }
    std::size_t mark() const override { return record.moves.size(); }
    void withdraw(std::size_t mark) override { record.moves.resize(mark); }
    void endRun() override { record.finished = true; }
};

}  // namespace numora
