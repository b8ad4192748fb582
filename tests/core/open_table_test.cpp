#include "core/open_table.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <vector>

namespace numora {
namespace {

// What the table holds, as a model: the numbers filed under each stored hash.
using Model = std::map<std::uint32_t, std::multiset<std::uint32_t>>;

void expectHolds(const OpenTable& table, const Model& model) {
    std::size_t count = 0;
    for (const auto& [hash, numbers] : model) {
        std::multiset<std::uint32_t> seen;
        table.any(hash, [&](std::uint32_t number) {
            seen.insert(number);
            return false;
        });
        EXPECT_EQ(seen, numbers) << "hash " << hash;
        count += numbers.size();
    }
    EXPECT_EQ(table.size(), count);
}

// Hashes that pick the last slots of a table of 16 and numbers filed under one hash make
// runs that wrap round the end; taking numbers out of them must leave every other one
// reachable from its home slot.
TEST(OpenTable, TakingOutKeepsEveryOtherNumberReachable) {
    const std::vector<std::uint32_t> hashes = {14, 15, 15, 14, 0, 1, 15};
    for (std::size_t out = 0; out < hashes.size(); ++out) {
        SCOPED_TRACE(out);
        OpenTable table(7);  // 16 slots: no growth
        Model model;
        for (std::uint32_t n = 0; n < hashes.size(); ++n) {
            table.insert(hashes[n], n);
            model[hashes[n]].insert(n);
        }
        table.erase(hashes[out], static_cast<std::uint32_t>(out));
        model[hashes[out]].erase(static_cast<std::uint32_t>(out));
        expectHolds(table, model);
    }
}

TEST(OpenTable, GrowsAndTakesOutUnderLoad) {
    std::mt19937 random(27);
    OpenTable table;  // 16 slots, grown as numbers come
    Model model;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> filed;
    const auto takeOutOne = [&] {
        const std::size_t pick = random() % filed.size();
        const auto [outHash, outNumber] = filed[pick];
        filed.erase(filed.begin() + static_cast<std::ptrdiff_t>(pick));
        table.erase(outHash, outNumber);
        model[outHash].erase(outNumber);
    };
    for (std::uint32_t n = 0; n < 5000; ++n) {
        // Few distinct hashes, with high bits that the mask drops: long runs of collisions.
        const std::uint32_t hash = (random() % 300) * 0x10001u;
        table.insert(hash, n);
        model[hash].insert(n);
        filed.emplace_back(hash, n);
        if (n % 3 == 2) {
            takeOutOne();
        }
    }
    expectHolds(table, model);
    // Then only taken out, so that no insert fills the slots left.
    for (int k = 0; k < 1000; ++k) {
        takeOutOne();
    }
    expectHolds(table, model);
}

TEST(OpenTable, FindsByTheUsersKey) {
    // Keys kept outside the table; two of them share a hash.
    const std::vector<Text> keys = {u"a", u"b", u"c"};
    const auto hashOf = [](std::size_t k) { return k == 2 ? 0u : 7u; };
    OpenTable table;
    for (std::uint32_t k = 0; k < keys.size(); ++k) {
        EXPECT_EQ(
            table.findOrInsert(hashOf(k), k, [&](std::uint32_t n) { return keys[n] == keys[k]; }),
            OpenTable::kNone);
    }
    const auto isB = [&](std::uint32_t n) { return keys[n] == u"b"; };
    EXPECT_EQ(table.find(7, isB), 1u);
    EXPECT_EQ(table.findOrInsert(7, 3, isB), 1u);  // already filed: nothing added
    EXPECT_EQ(table.size(), 3u);
    EXPECT_EQ(table.find(0, isB), OpenTable::kNone);
    EXPECT_EQ(table.find(7, [](std::uint32_t) { return false; }), OpenTable::kNone);
    table.erase(7, 2);  // not filed under 7: nothing changes
    EXPECT_EQ(table.size(), 3u);
    EXPECT_EQ(table.find(0, [](std::uint32_t n) { return n == 2; }), 2u);
}

TEST(HashUnits, TheFoldingAndTheSeedMakeTheKey) {
    const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
    const auto same = [](char16_t c) { return c; };
    EXPECT_EQ(hashUnits(u"ABC.txt", lower), hashUnits(u"abc.TXT", lower));
    EXPECT_NE(hashUnits(u"ABC.txt", same), hashUnits(u"abc.TXT", same));
    EXPECT_NE(hashUnits(u"abc", lower, 1), hashUnits(u"abc", lower, 2));
}

}  // namespace
}  // namespace numora
