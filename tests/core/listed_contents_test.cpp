#include "core/listed_contents.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace numora {
namespace {

TEST(ListedContents, EachListedFolderHoldsTheListedItemsInsideIt) {
    // Listed out of order, with a file left out (empty) and one whose folder is not listed.
    const std::vector<Text> paths = {u"/a/b/f.jpg", u"/a",    u"/c/g.jpg",    u"",
                                     u"/a/b",       u"/a/bc", u"/a/b/d/h.jpg"};
    ListedContents contents;
    std::vector<Text> folders;
    contents.index(
        paths.size(), PathStyle::Posix, [&](std::size_t i) { return TextView(paths[i]); },
        [&](TextView folder) {
            for (std::size_t i = 0; i < paths.size(); ++i) {
                if (paths[i] == folder) {
                    return i;
                }
            }
            return ListedContents::kNone;
        },
        [&](TextView folder) { folders.emplace_back(folder); });
    const std::vector<std::vector<std::size_t>> expected = {
        {}, {0, 4, 5, 6}, {}, {}, {0, 6}, {}, {},
    };
    for (std::size_t i = 0; i < paths.size(); ++i) {
        SCOPED_TRACE(i);
        const std::vector<std::size_t>* held = contents.of(i);
        EXPECT_EQ(held == nullptr ? std::vector<std::size_t>() : *held, expected[i]);
        EXPECT_TRUE(held == nullptr || !held->empty());
    }
    // Every folder that holds a listed path, or one that does, once each.
    std::sort(folders.begin(), folders.end());
    EXPECT_EQ(folders, (std::vector<Text>{u"/a", u"/a/b", u"/a/b/d", u"/c"}));
}

}  // namespace
}  // namespace numora
