/*
 * Checks the list commands on short lists written as text. listOf builds a list from such a text,
 * a command changes it, and describe writes it back while checking that path, present name and new
 * name still belong together. The moves or ranges a command reports are replayed on the words of
 * the first text and must lead to the same rows, since a model that follows only the reports would
 * otherwise differ from the list. Further tests compare the commands with row-by-row walks, look
 * at the list from inside the hooks, and check the sort.
 */
#include "core/list_commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

#include "ascii_collator.h"

namespace numora {
namespace {

// Lists are written as their present names, a leading '*' marking a selected row:
// "*e1 e2 *e3 e4". Entry eK has the path /d/eK and the new name NK.
EntryList listOf(const std::string& rows) {
    EntryList list;
    std::istringstream in(rows);
    std::vector<bool> selected;
    for (std::string word; in >> word;) {
        selected.push_back(word[0] == '*');
        const std::string name = word.substr(selected.back() ? 1 : 0);
        list.appendPath(u"/d/" + Text(name.begin(), name.end()));
    }
    list.AddListItems(0);
    // Rows exist only after AddListItems, so selection and new names are set in a second pass. The
    // new name of e3 is N followed by 3.
    for (std::size_t i = 0; i < list.size(); ++i) {
        list.setSelected(i, selected[i]);
        list.setNewName(i, u"N" + list.presentName(i).substr(1));
    }
    return list;
}

std::string narrow(const Text& text) {
    return std::string(text.begin(), text.end());
}

// The list written as above, after checking that every row still belongs to its path and
// carries the new name it was given.
std::string describe(const EntryList& list) {
    // EXPECT rather than ASSERT, because a failing ASSERT returns without a value and this
    // function returns a string.
    EXPECT_EQ(list.size(), list.pathCount());
    std::string out;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string name = narrow(list.presentName(i));
        EXPECT_EQ(narrow(list.path(i)), "/d/" + name);
        EXPECT_EQ(narrow(list.newName(i)), "N" + name.substr(1));
        out += (out.empty() ? "" : " ") + std::string(list.selected(i) ? "*" : "") + name;
    }
    return out;
}

std::vector<std::string> words(const std::string& rows) {
    std::istringstream in(rows);
    std::vector<std::string> out;
    for (std::string word; in >> word;) {
        out.push_back(word);
    }
    return out;
}

// Replays a reported move the way QAbstractItemModel::beginMoveRows defines it.
void replay(std::vector<std::string>& rows, const RowMove& m) {
    ASSERT_LE(m.first, m.last);
    ASSERT_LT(m.last, rows.size());
    ASSERT_LE(m.destinationChild, rows.size());
    // destinationChild is the row, counted before the move, above which the block goes. A value
    // from first to last + 1 would leave the block where it is.
    ASSERT_FALSE(m.destinationChild >= m.first && m.destinationChild <= m.last + 1)
        << "a move to its own place is refused by Qt";
    const auto at = [&](std::size_t i) { return rows.begin() + static_cast<std::ptrdiff_t>(i); };
    // Downwards, {0, 1, 3} on e1 e2 e3 rotates rows 0 to 2 so that row 2 comes first: e3 e1 e2.
    // Upwards, {2, 2, 1} on e1 e2 e3 e4 rotates rows 1 and 2: e1 e3 e2 e4.
    if (m.destinationChild > m.last) {
        std::rotate(at(m.first), at(m.last + 1), at(m.destinationChild));
    } else {
        std::rotate(at(m.destinationChild), at(m.first), at(m.last + 1));
    }
}

enum class Command { ClearAll, DeleteSelected, MoveToTop, MoveUp, MoveDown, MoveToBottom };

// Moves and ranges stand in the order they happen, with rows counted in the list as the earlier
// ones left it. For *e1 e2 *e3 e4 moved to the bottom, {2, 2, 4} gives e1 e2 e4 e3, and then {0,
// 0, 3} puts e1 above e3: e2 e4 e1 e3.
struct Case {
    const char* before;
    Command command;
    const char* after;
    std::vector<RowMove> moves;    // the blocks a move reports
    std::vector<RowRange> ranges;  // the ranges Delete selected reports
};

TEST(ListCommands, ReorderRemoveAndReportBlocks) {
    using enum Command;
    // Neighbouring selected rows move as one block. A block that already touches the edge it moves
    // towards stays and is not reported, so *e1 *e2 e3 *e4 moved up reports only {3, 3, 2}.
    const Case cases[] = {
        {"*e1 e2 *e3 e4", MoveUp, "*e1 *e3 e2 e4", {{2, 2, 1}}, {}},
        {"*e1 e2 *e3 e4", MoveDown, "e2 *e1 e4 *e3", {{0, 0, 2}, {2, 2, 4}}, {}},
        {"*e1 e2 *e3 e4", MoveToTop, "*e1 *e3 e2 e4", {{2, 2, 1}}, {}},
        {"*e1 e2 *e3 e4", MoveToBottom, "e2 e4 *e1 *e3", {{2, 2, 4}, {0, 0, 3}}, {}},
        {"*e1 e2 *e3 e4", DeleteSelected, "e2 e4", {}, {{2, 2}, {0, 0}}},
        {"*e1 e2 *e3 e4", ClearAll, "", {}, {}},
        {"*e1 *e2 e3", MoveToTop, "*e1 *e2 e3", {}, {}},
        {"*e1 *e2 e3", MoveUp, "*e1 *e2 e3", {}, {}},
        {"*e1 *e2 e3", MoveDown, "e3 *e1 *e2", {{0, 1, 3}}, {}},
        {"*e1 *e2 e3", MoveToBottom, "e3 *e1 *e2", {{0, 1, 3}}, {}},
        {"e1 *e2 *e3 e4", MoveUp, "*e2 *e3 e1 e4", {{1, 2, 0}}, {}},
        {"*e2 *e3 e1 e4", MoveUp, "*e2 *e3 e1 e4", {}, {}},
        {"*e1 *e2 e3 *e4", MoveUp, "*e1 *e2 *e4 e3", {{3, 3, 2}}, {}},
        {"*e1 *e2 e3 *e4", MoveDown, "e3 *e1 *e2 *e4", {{0, 1, 3}}, {}},
        {"*e1 *e2 e3 *e4", MoveToBottom, "e3 *e1 *e2 *e4", {{0, 1, 3}}, {}},
        {"e1 *e2 *e3 e4 *e5 e6", MoveUp, "*e2 *e3 e1 *e5 e4 e6", {{1, 2, 0}, {4, 4, 3}}, {}},
        {"e1 *e2 *e3 e4 *e5 e6", MoveDown, "e1 e4 *e2 *e3 e6 *e5", {{1, 2, 4}, {4, 4, 6}}, {}},
        {"e1 *e2 e3 *e4 e5 *e6",
         MoveToTop,
         "*e2 *e4 *e6 e1 e3 e5",
         {{1, 1, 0}, {3, 3, 1}, {5, 5, 2}},
         {}},
        {"*e1 e2 *e3 e4 e5 *e6", MoveToBottom, "e2 e4 e5 *e1 *e3 *e6", {{2, 2, 5}, {0, 0, 4}}, {}},
        {"*e1 *e2 e3 *e4 e5", DeleteSelected, "e3 e5", {}, {{3, 3}, {0, 1}}},
        {"e1 e2 *e3 *e4", DeleteSelected, "e1 e2", {}, {{2, 3}}},
        {"*e1 *e2 *e3", MoveToTop, "*e1 *e2 *e3", {}, {}},
        {"*e1 *e2 *e3", MoveUp, "*e1 *e2 *e3", {}, {}},
        {"*e1 *e2 *e3", MoveDown, "*e1 *e2 *e3", {}, {}},
        {"*e1 *e2 *e3", MoveToBottom, "*e1 *e2 *e3", {}, {}},
        {"*e1 *e2 *e3", DeleteSelected, "", {}, {{0, 2}}},
        {"e1 e2 e3", MoveToTop, "e1 e2 e3", {}, {}},
        {"e1 e2 e3", MoveUp, "e1 e2 e3", {}, {}},
        {"e1 e2 e3", MoveDown, "e1 e2 e3", {}, {}},
        {"e1 e2 e3", MoveToBottom, "e1 e2 e3", {}, {}},
        {"e1 e2 e3", DeleteSelected, "e1 e2 e3", {}, {}},
        {"", MoveToTop, "", {}, {}},
        {"", MoveUp, "", {}, {}},
        {"", MoveDown, "", {}, {}},
        {"", MoveToBottom, "", {}, {}},
        {"", DeleteSelected, "", {}, {}},
        {"", ClearAll, "", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.before) + " / command " + std::to_string(int(c.command)));
        EntryList list = listOf(c.before);
        std::vector<std::string> replayed = words(c.before);
        std::vector<RowMove> moves;
        std::vector<RowRange> ranges;
        switch (c.command) {
            case ClearAll:
                clearAll(list);
                replayed.clear();
                break;
            case DeleteSelected:
                ranges = deleteSelected(list);
                break;
            case MoveToTop:
                moves = moveToTop(list);
                break;
            case MoveUp:
                moves = moveUp(list);
                break;
            case MoveDown:
                moves = moveDown(list);
                break;
            case MoveToBottom:
                moves = moveToBottom(list);
                break;
        }
        EXPECT_EQ(describe(list), c.after);
        EXPECT_EQ(moves, c.moves);
        EXPECT_EQ(ranges, c.ranges);
        for (const RowMove& m : moves) {
            replay(replayed, m);
        }
        for (const RowRange& r : ranges) {
            ASSERT_LT(r.last, replayed.size());
            // The range includes its last row while erase stops before its end, hence the + 1.
            // Ranges come from the bottom up, so taking one out does not shift those still to
            // come.
            replayed.erase(replayed.begin() + static_cast<std::ptrdiff_t>(r.first),
                           replayed.begin() + static_cast<std::ptrdiff_t>(r.last + 1));
        }
        EXPECT_EQ(replayed, words(c.after));
    }
}

// What a Qt model and its views see while rows go: before a range goes the list still holds
// it, afterwards the rows around it are the same entries as before.
TEST(ListCommands, DeleteSelectedShowsEachRangeGoing) {
    EntryList list = listOf("*e1 e2 *e3 *e4 e5 e6 *e7 e8 *e9");
    std::string log;
    std::size_t sizeBefore = 0;
    std::string above, below;
    const auto nameAt = [&](std::size_t i) {
        return i < list.size() ? narrow(list.presentName(i)) : std::string("-");
    };
    RowHooks hooks;
    hooks.before = [&](RowRange r) {
        sizeBefore = list.size();
        for (std::size_t i = r.first; i <= r.last; ++i) {
            EXPECT_TRUE(list.selected(i)) << i;
            log += nameAt(i) + " ";
        }
        // The neighbours are noted while the range is still there. For {2, 3} they are e2 and e5;
        // afterwards row 1 must still be e2, and row 2, the first one freed, must be e5.
        above = r.first > 0 ? nameAt(r.first - 1) : "-";
        below = nameAt(r.last + 1);
    };
    hooks.after = [&](RowRange r) {
        EXPECT_EQ(list.size(), sizeBefore - (r.last - r.first + 1));
        EXPECT_EQ(r.first > 0 ? nameAt(r.first - 1) : "-", above);
        EXPECT_EQ(nameAt(r.first), below);
        log += "| ";
    };
    const std::vector<RowRange> ranges = deleteSelected(list, hooks);
    EXPECT_EQ(log, "e9 | e7 | e3 e4 | e1 | ");
    EXPECT_EQ(ranges, (std::vector<RowRange>{{8, 8}, {6, 6}, {2, 3}, {0, 0}}));
    EXPECT_EQ(describe(list), "e2 e5 e6 e8");
}

// The commands as step-by-step walks over (name, selected) pairs: exchanges, insertions and
// removals one row at a time, as the menu commands are described to the user.
using Rows = std::vector<std::pair<int, bool>>;

// After an erase the next row slides into i, so i advances only past a row that stays.
void walkDelete(Rows& r) {
    for (std::size_t i = 0; i < r.size();) {
        if (r[i].second) {
            r.erase(r.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
}
// Going down the list moves a selected row up by one place at most and lets a block follow its
// first row: e1 *e2 *e3 becomes *e2 e1 *e3, then *e2 *e3 e1. A block at the top has no unselected
// row above it and stays.
void walkUp(Rows& r) {
    for (std::size_t i = 1; i < r.size(); ++i) {
        if (r[i].second && !r[i - 1].second) {
            std::swap(r[i], r[i - 1]);
        }
    }
}
// Runs from the bottom, so that a row moved down is not met again. The comparison comes before the
// decrement: with three rows i is 2, then 1, and an empty list ends at once.
void walkDown(Rows& r) {
    for (std::size_t i = r.size(); i-- > 1;) {
        if (r[i - 1].second && !r[i].second) {
            std::swap(r[i], r[i - 1]);
        }
    }
}
void walkTop(Rows& r) {
    // Counts the selected rows already at the top, which is also where the next one goes. It is
    // never greater than i, so taking row i out and putting it back at t leaves the rows after i
    // where they were.
    std::size_t t = 0;
    for (std::size_t i = 0; i < r.size(); ++i) {
        if (r[i].second) {
            const auto entry = r[i];
            r.erase(r.begin() + static_cast<std::ptrdiff_t>(i));
            r.insert(r.begin() + static_cast<std::ptrdiff_t>(t), entry);
            ++t;
        }
    }
}
void walkBottom(Rows& r) {
    std::size_t m = 0;
    // The last m rows are those already sent down, so the walk stops before them and moves none
    // twice. *e1 e2 *e3 becomes e2 *e3 *e1, then e2 *e1 *e3, with the selected rows back in their
    // old order.
    for (std::size_t i = 0; i + m < r.size();) {
        if (r[i].second) {
            r.push_back(r[i]);
            r.erase(r.begin() + static_cast<std::ptrdiff_t>(i));
            ++m;
        } else {
            ++i;
        }
    }
}

// Every selection of up to eight rows, each command against its walk, and the reported
// blocks replayed on the rows before the command.
TEST(ListCommands, EverySelectionOfEightRowsMatchesTheRowByRowWalk) {
    // deleteSelected reports ranges instead of moves, so it does not fit this table and is checked
    // after the loop over it.
    struct {
        std::vector<RowMove> (*command)(EntryList&);
        void (*walk)(Rows&);
    } const moveCommands[] = {
        {moveUp, walkUp}, {moveDown, walkDown}, {moveToTop, walkTop}, {moveToBottom, walkBottom}};
    for (std::size_t n = 0; n <= 8; ++n) {
        for (unsigned mask = 0; mask < (1u << n); ++mask) {
            std::string rows;
            Rows start;
            for (std::size_t i = 0; i < n; ++i) {
                // Bit i of mask selects row i: with three rows, mask 5 gives *e1 e2 *e3. Lengths 0
                // to 8 make 511 selections together.
                const bool on = (mask >> i) & 1u;
                rows += std::string(on ? "*" : "") + "e" + std::to_string(i + 1) + " ";
                start.emplace_back(int(i + 1), on);
            }
            const auto written = [](const Rows& r) {
                std::string out;
                for (const auto& [name, on] : r) {
                    out += (out.empty() ? "" : " ") + std::string(on ? "*" : "") + "e" +
                           std::to_string(name);
                }
                return out;
            };
            SCOPED_TRACE(rows);
            for (std::size_t k = 0; k < std::size(moveCommands); ++k) {
                EntryList list = listOf(rows);
                Rows expected = start;
                moveCommands[k].walk(expected);
                const std::vector<RowMove> moves = moveCommands[k].command(list);
                ASSERT_EQ(describe(list), written(expected)) << "command " << k;
                std::vector<std::string> replayed = words(rows);
                for (const RowMove& m : moves) {
                    replay(replayed, m);
                }
                ASSERT_EQ(replayed, words(written(expected))) << "command " << k;
            }
            EntryList list = listOf(rows);
            Rows expected = start;
            walkDelete(expected);
            deleteSelected(list);
            ASSERT_EQ(describe(list), written(expected));
        }
    }
}

TEST(ListCommands, SortOrdersWholeEntriesByFullPathStably) {
    EntryList list;
    for (const char16_t* path : {u"/q/b.txt", u"/P/c.txt", u"/p/a.txt", u"/Q/B.TXT", u"/p/C.txt"}) {
        list.appendPath(path);
    }
    list.AddListItems(0);
    for (std::size_t i = 0; i < list.size(); ++i) {
        // The new name holds the full path, so entries whose paths differ only in case can still
        // be told apart after the sort.
        list.setNewName(i, u"new" + list.path(i));
        list.setSelected(i, i % 2 == 0);
    }
    const std::vector<std::size_t> newRowOf = sortEntries(list, AsciiCollator());
    // /P/c.txt and /p/C.txt, /q/b.txt and /Q/B.TXT compare equal: they keep their order.
    const char16_t* paths[] = {u"/p/a.txt", u"/P/c.txt", u"/p/C.txt", u"/q/b.txt", u"/Q/B.TXT"};
    const bool selected[] = {true, false, true, true, false};
    ASSERT_EQ(list.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(list.path(i), paths[i]);
        EXPECT_EQ(list.newName(i), u"new" + Text(paths[i]));
        EXPECT_EQ(list.selected(i), selected[i]);
    }
    EXPECT_EQ(list.presentName(2), u"C.txt");
    // Indexed by the old row: /q/b.txt was row 0 and is now row 3, so the first value is 3. The
    // inverse, the old row for each new one, would read 2, 1, 4, 0, 3.
    EXPECT_EQ(newRowOf, (std::vector<std::size_t>{3, 1, 0, 4, 2}));
}

}  // namespace
}  // namespace numora
