// The window's Update in replacement mode goes by canonical equivalence: a search text typed
// composed finds the same text in a name written decomposed, and the rest of the name keeps
// its own code units.
#include <QLineEdit>
#include <QPushButton>

#include "ui/page_control.h"
#include "window_fixture.h"

namespace numora::testing {
namespace {

class CanonicalReplaceWindowTest : public WindowTest {};

TEST_F(CanonicalReplaceWindowTest, ComposedSearchTextFindsItsDecomposedForm) {
    open({u"/p/か\u3099っこう_ハ\u309Aン.jpg", u"/q/がっこう.jpg", u"/r/か.jpg"});
    child<PageControl>("PageControl1")->setCurrentIndex(1);
    child<QLineEdit>("ReplacingStr")->setText(QStringLiteral("がっこう"));
    child<QLineEdit>("ReplacedStr")->setText(QStringLiteral("school"));
    child<QPushButton>("Button1")->click();
    EXPECT_EQ(column(1), (QStringList{QString::fromUtf16(u"school_ハ\u309Aン.jpg"),
                                      QStringLiteral("school.jpg"), QStringLiteral("か.jpg")}));
    EXPECT_TRUE(shown.empty());
}

}  // namespace
}  // namespace numora::testing
