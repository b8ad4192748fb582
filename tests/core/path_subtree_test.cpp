/*
 * Pins down which paths count as lying inside a folder, and what such a path becomes when the
 * folder takes another path. Each row of one table is asked of inside(), and a row that gives a
 * rebased path goes through rebased() too. ASCII rows in the POSIX style are then asked again of
 * the byte-string form of inside(), which must give the same answer.
 */
#include "core/path_subtree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace numora {
namespace {

struct SubtreeCase {
    const char16_t* path;
    const char16_t* folder;
    PathStyle style;
    bool inside;
    const char16_t* rebased;  // onto newFolder below, for a path inside or the folder itself
    const char16_t* newFolder;
};

TEST(PathSubtree, ThePathsInsideAMovedFolderFollowIt) {
    // The near misses carry the rule: /a/bc begins with the letters of /a/b but no separator
    // follows them, and a backslash is an ordinary character in a POSIX name. The folder is not
    // inside itself, yet it rebases to newFolder.
    const SubtreeCase cases[] = {
        {u"/a/b/f.jpg", u"/a/b", PathStyle::Posix, true, u"/x/c/f.jpg", u"/x/c"},
        {u"/a/b/c/f.jpg", u"/a/b", PathStyle::Posix, true, u"/x/c/c/f.jpg", u"/x/c"},
        {u"/a/b/写真.jpg", u"/a/b", PathStyle::Posix, true, u"/a/b2/写真.jpg", u"/a/b2"},
        {u"/a/b", u"/a/b", PathStyle::Posix, false, u"/x/c", u"/x/c"},
        {u"/a/bc/f.jpg", u"/a/b", PathStyle::Posix, false, nullptr, nullptr},
        {u"/a/b.faultname/f", u"/a/b", PathStyle::Posix, false, nullptr, nullptr},
        {u"/a", u"/a/b", PathStyle::Posix, false, nullptr, nullptr},
        {u"/a/b\\f.jpg", u"/a/b", PathStyle::Posix, false, nullptr, nullptr},
        {u"D:\\a\\f.jpg", u"D:\\a", PathStyle::Windows, true, u"D:\\x\\c\\f.jpg", u"D:\\x\\c"},
        {u"D:\\ab\\f.jpg", u"D:\\a", PathStyle::Windows, false, nullptr, nullptr},
    };
    for (const SubtreeCase& c : cases) {
        const TextView path = c.path;
        SCOPED_TRACE(std::string(path.begin(), path.end()));
        EXPECT_EQ(inside(path, c.folder, c.style), c.inside);
        if (c.rebased != nullptr) {
            EXPECT_EQ(rebased(path, c.folder, c.newFolder), c.rebased);
        }
        // The file system's bytes follow the same rule (the POSIX style, ASCII here).
        if (c.style == PathStyle::Posix && path.find(u'写') == TextView::npos) {
            const std::string bytes(path.begin(), path.end());
            // Two temporary views, but both look at the same characters, so their iterators form
            // one valid range.
            const std::string folder(TextView(c.folder).begin(), TextView(c.folder).end());
            EXPECT_EQ(inside(std::string_view(bytes), std::string_view(folder)), c.inside);
        }
    }
}

}  // namespace
}  // namespace numora
