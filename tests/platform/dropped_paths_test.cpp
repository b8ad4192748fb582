#include "platform/dropped_paths.h"

#include <gtest/gtest.h>

namespace numora {
namespace {

TEST(DroppedPaths, LocalFileAddressesBecomePaths) {
    struct {
        const char* address;
        Text path;
    } const cases[] = {
        {"file:///tmp/a.txt", u"/tmp/a.txt"},
        {"file:///tmp/%E5%86%99%E7%9C%9F.jpg", u"/tmp/写真.jpg"},
        {"file:///tmp/x%FFy.txt", u"/tmp/x\xDCFFy.txt"},  // not UTF-8: the byte is kept
        {"file:///tmp/a%20b%23c%3F.txt", u"/tmp/a b#c?.txt"},
        {"file:///tmp/a%25.txt", u"/tmp/a%.txt"},
        {"file://localhost/tmp/a.txt", u"/tmp/a.txt"},
        {"file://LOCALHOST/tmp/a.txt", u"/tmp/a.txt"},
        {"FILE:///tmp/a.txt", u"/tmp/a.txt"},
        {"file:///tmp/photos/", u"/tmp/photos"},
        {"file:///tmp/photos//", u"/tmp/photos"},
        {"file:///", u"/"},
    };
    for (const auto& c : cases) {
        const QUrl url = QUrl::fromEncoded(c.address);
        EXPECT_TRUE(hasFileAddresses({url})) << c.address;
        EXPECT_EQ(droppedPaths({url}), std::vector<Text>{c.path}) << c.address;
    }
}

// An address that does not surely name a file of this machine yields no path at all, never
// the path of another local file.
TEST(DroppedPaths, OtherAddressesArePassedOver) {
    struct {
        const char* address;
        bool fileAddress;
    } const cases[] = {
        {"file://server/share/a.txt", true},  // another machine's file, not /share/a.txt
        {"file://127.0.0.1/tmp/a.txt", true},
        {"file:///tmp/a%00b.txt", true},  // a zero would cut the path short: /tmp/a
        {"file:///tmp/a.txt%00", true},
        {"file:///tmp/a.txt#part", true},
        {"file:///tmp/a.txt?x=1", true},
        {"file://user@/tmp/a.txt", true},
        {"file:a.txt", true},  // not absolute: a file of the program's folder
        {"file://", true},
        {"https://example.org/a.txt", false},
        {"smb://server/share/a.txt", false},
        {"/tmp/a.txt", false},  // no scheme: not an address of a file
    };
    for (const auto& c : cases) {
        const QUrl url = QUrl::fromEncoded(c.address);
        EXPECT_EQ(hasFileAddresses({url}), c.fileAddress) << c.address;
        EXPECT_EQ(droppedPaths({url}), std::vector<Text>{}) << c.address;
    }
    // The good ones of a mixed drop are kept, in the order they came.
    EXPECT_EQ(droppedPaths({QUrl::fromEncoded("file://server/b"), QUrl::fromEncoded("file:///b"),
                            QUrl::fromEncoded("file:///a%00"), QUrl::fromEncoded("file:///a")}),
              (std::vector<Text>{u"/b", u"/a"}));
    EXPECT_FALSE(hasFileAddresses({}));
}

}  // namespace
}  // namespace numora
