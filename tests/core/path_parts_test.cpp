/*
 * Checks the functions that split a path into views without copying: the folder with its
 * separator, the name after it, and the enclosing folder. A table covers both path styles, a loop
 * climbs from a file towards the root, and the byte versions are held to the results of the UTF-16
 * ones in POSIX style.
 */
#include "core/path_parts.h"

#include <gtest/gtest.h>

#include <string>

namespace numora {
namespace {

struct PartsCase {
    const char16_t* path;
    PathStyle style;
    const char16_t* folderWithSeparator;
    const char16_t* name;
    // The folder less exactly one last character, with no exception for a root: "/" gives empty
    // text, "//" gives "/" and "D:" gives "D".
    const char16_t* enclosing;
};

TEST(PathPartViews, EachPartOfAPath) {
    const PartsCase cases[] = {
        {u"/a/b/img.jpg", PathStyle::Posix, u"/a/b/", u"img.jpg", u"/a/b"},
        {u"/img.jpg", PathStyle::Posix, u"/", u"img.jpg", u""},
        {u"img.jpg", PathStyle::Posix, u"", u"img.jpg", u""},
        {u"/a/b/", PathStyle::Posix, u"/a/b/", u"", u"/a/b"},
        {u"//img.jpg", PathStyle::Posix, u"//", u"img.jpg", u"/"},
        {u"a\\b:c.txt", PathStyle::Posix, u"", u"a\\b:c.txt", u""},
        {u"D:\\a\\img.jpg", PathStyle::Windows, u"D:\\a\\", u"img.jpg", u"D:\\a"},
        {u"D:img.jpg", PathStyle::Windows, u"D:", u"img.jpg", u"D"},
        {u"", PathStyle::Posix, u"", u"", u""},
    };
    for (const PartsCase& c : cases) {
        const TextView path = c.path;
        SCOPED_TRACE(std::string(path.begin(), path.end()));
        EXPECT_EQ(folderWithSeparator(path, c.style), c.folderWithSeparator);
        EXPECT_EQ(namePart(path, c.style), c.name);
        EXPECT_EQ(enclosingFolder(path, c.style), c.enclosing);
        // The two sides make the path again, and are views into it.
        EXPECT_EQ(Text(folderWithSeparator(path, c.style)) + Text(namePart(path, c.style)),
                  Text(path));
        // The name must point at the tail of the path's own storage, so it is valid only as long
        // as that text is.
        EXPECT_EQ(namePart(path, c.style).data(),
                  path.data() + (path.size() - namePart(path, c.style).size()));
    }
}

TEST(PathPartViews, WalkingUpEndsAtTheRoot) {
    std::vector<Text> folders;
    // Each step shortens the view. "/home" has the folder "/", which loses its slash and becomes
    // empty, so the loop ends without listing the root.
    for (TextView folder = enclosingFolder(u"/home/taro/photos/img.jpg", PathStyle::Posix);
         !folder.empty(); folder = enclosingFolder(folder, PathStyle::Posix)) {
        folders.emplace_back(folder);
    }
    EXPECT_EQ(folders, (std::vector<Text>{u"/home/taro/photos", u"/home/taro", u"/home"}));
}

TEST(PathPartViews, BytesFollowTheSameRule) {
    for (const char* path : {"/a/b/img.jpg", "/img.jpg", "img.jpg", "/a/b/", "//x", ""}) {
        SCOPED_TRACE(path);
        const std::string bytes(path);
        // Widening byte by byte is exact here because the paths are plain ASCII.
        const Text text(bytes.begin(), bytes.end());
        const auto asText = [](std::string_view part) { return Text(part.begin(), part.end()); };
        EXPECT_EQ(asText(folderWithSeparator(bytes)), folderWithSeparator(text, PathStyle::Posix));
        EXPECT_EQ(asText(namePart(bytes)), namePart(text, PathStyle::Posix));
        EXPECT_EQ(asText(enclosingFolder(bytes)), enclosingFolder(text, PathStyle::Posix));
    }
}

}  // namespace
}  // namespace numora
