// A drop and the command line bring their items in in the order 整列 sorts the list in.
#include <QTreeView>

#include "drop_urls.h"
#include "window_fixture.h"

namespace numora::testing {
namespace {

class IntakeOrderTest : public WindowTest {
protected:
    void drop(const QList<QUrl>& urls) {
        dropUrls(child<QTreeView>("ListView1")->viewport(), urls);
    }

    void sortList() { window->findChild<QAction*>(QStringLiteral("S1"))->trigger(); }
};

const QStringList kNaturalOrder{"img_2.jpg", "IMG_9.jpg", "IMG_10.jpg", "IMG_100.jpg"};

TEST_F(IntakeOrderTest, CommandLineTakesNumbersByValueIgnoringCase) {
    open({u"/p/IMG_10.jpg", u"/p/IMG_100.jpg", u"/p/img_2.jpg", u"/p/IMG_9.jpg"});
    EXPECT_EQ(column(0), kNaturalOrder);
    sortList();
    EXPECT_EQ(column(0), kNaturalOrder);
}

TEST_F(IntakeOrderTest, DropTakesNumbersByValueIgnoringCase) {
    open({u"/q/写真1.jpg"});
    drop({QUrl::fromLocalFile(QStringLiteral("/p/IMG_10.jpg")),
          QUrl::fromLocalFile(QStringLiteral("/p/IMG_100.jpg")),
          QUrl::fromLocalFile(QStringLiteral("/p/img_2.jpg")),
          QUrl::fromLocalFile(QStringLiteral("/p/IMG_9.jpg"))});
    // After the entry listed before, which keeps its place.
    EXPECT_EQ(column(0), QStringList{"写真1.jpg"} + kNaturalOrder);
    // Numbering right after the drop follows the names' numbers.
    child<QAbstractButton>("Button1")->click();
    EXPECT_EQ(column(1), (QStringList{"1.jpg", "2.jpg", "3.jpg", "4.jpg", "5.jpg"}));
}

}  // namespace
}  // namespace numora::testing
