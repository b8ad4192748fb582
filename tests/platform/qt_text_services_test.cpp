#include "platform/qt_text_services.h"

#include <gtest/gtest.h>

namespace numora {
namespace {

TEST(QtCaseMapper, MapsEachCodeUnitAndKeepsLength) {
    const QtCaseMapper mapper;
    struct {
        char16_t in, lower, upper;
    } const cases[] = {
        {u'A', u'a', u'A'},
        {u'Ä', u'ä', u'Ä'},
        {u'ω', u'ω', u'Ω'},
        {u'Ａ', u'ａ', u'Ａ'},
        {u'ｚ', u'ｚ', u'Ｚ'},
        {u'あ', u'あ', u'あ'},
        {u'\xD83D', u'\xD83D', u'\xD83D'},  // a lone surrogate has no case
        {u'ß', u'ß', u'ß'},                 // upper case of ß is two letters: the code unit stays
    };
    for (const auto& c : cases) {
        EXPECT_EQ(mapper.toLower(c.in), c.lower) << int(c.in);
        EXPECT_EQ(mapper.toUpper(c.in), c.upper) << int(c.in);
    }
}

TEST(QtCollator, NumericModeOrdersDigitRunsByValue) {
    const QtCollator numeric(true);
    const QtCollator plain(false);
    EXPECT_LT(numeric.compare(u"img2", u"img10"), 0);
    EXPECT_GT(plain.compare(u"img2", u"img10"), 0);
    EXPECT_EQ(plain.compare(u"ABC", u"abc"), 0);
}

}  // namespace
}  // namespace numora
