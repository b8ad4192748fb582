// The replacing step's worked rows, all in composed text: the literal search gives them, and
// so must the search by canonical equivalence.
#pragma once

#include "core/text.h"

namespace numora::testing {

struct WorkedReplacement {
    const char16_t* base;
    const char16_t* search;
    const char16_t* replacement;
    bool ignoreCase;
    const char16_t* expected;
};

inline constexpr WorkedReplacement kWorkedReplacements[] = {
    {u"ABC", u"b", u"x", true, u"AxC"},
    {u"ABC", u"b", u"x", false, u"ABC"},
    {u"aaa", u"aa", u"b", true, u"ba"},
    {u"aaa", u"aa", u"b", false, u"ba"},
    {u"ab", u"a", u"aa", true, u"aab"},
    {u"ab", u"a", u"aa", false, u"aab"},
    {u"a_b_c", u"_", u"", true, u"abc"},
    {u"Ａb", u"ａ", u"x", true, u"Ａb"},  // full-width letters do not fold
    {u"FooBarFOObar", u"foo", u"Q", true, u"QBarQbar"},
    {u"FooBarFOObar", u"Foo", u"q", false, u"qBarFOObar"},
    {u"abc", u"abcd", u"x", true, u"abc"},
    {u"abc", u"abc", u"", true, u""},
    {u"a b  c", u" ", u"_", true, u"a_b__c"},
    {u"a*b", u"*", u"x", true, u"axb"},  // taken literally, no wildcards
    {u"旅行の写真", u"写真", u"しゃしん", true, u"旅行のしゃしん"},
    {u"カメラカメラ", u"カメラ", u"Ｃａｍ", false, u"ＣａｍＣａｍ"},
    {u"", u"a", u"b", true, u""},
    {u"😀a😀", u"😀", u"x", true, u"xax"},  // two code units each
    {u"がっこうのパンとヴァイオリン", u"パン", u"ぱん", false, u"がっこうのぱんとヴァイオリン"},
    {u"Café Crème", u"CAFÉ", u"x", true, u"Café Crème"},  // É is not A to Z
};

}  // namespace numora::testing
