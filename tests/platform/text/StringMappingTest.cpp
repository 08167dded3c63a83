/*
 * Checks mapString, which under three independent flags turns text into full-width form, katakana
 * and upper case. A half-width kana followed by a voiced or semi-voiced mark combines into one
 * character when the base takes that mark; otherwise the mark becomes its spacing form. Characters
 * outside these rules, such as kanji and surrogate pairs, pass through unchanged.
 */
#include "platform/text/StringMapping.h"

#include <gtest/gtest.h>

namespace {

// All three flags together, as every parameterised case expects.
constexpr unsigned AllFlags = MapFullWidth | MapKatakana | MapUpperCase;

struct MapCase {
    const char* name;
    std::u16string in;
    std::u16string out;
};

// Each MapCase is one instance, and its name is printed on failure.
class SearchMapping : public ::testing::TestWithParam<MapCase> {};

TEST_P(SearchMapping, MapsToFullWidthKatakanaUpperCase)
{
    EXPECT_EQ(mapString(GetParam().in, AllFlags), GetParam().out) << GetParam().name;
}

// The names hold spaces and hyphens, which gtest does not accept in test names, so each instance
// is named by its index.
INSTANTIATE_TEST_SUITE_P(
    Cases, SearchMapping,
    ::testing::Values(
        MapCase{"half-width katakana", u"ｱｲｳ", u"アイウ"},
        MapCase{"hiragana", u"あいう", u"アイウ"},
        MapCase{"katakana stays", u"アイウ", u"アイウ"},
        MapCase{"voiced mark composes", u"ｶﾞ", u"ガ"},
        MapCase{"semi-voiced mark composes", u"ﾊﾟ", u"パ"},
        MapCase{"vu composes", u"ｳﾞ", u"ヴ"},
        MapCase{"several compositions", u"ｶﾞﾊﾟｳﾞﾎﾞ", u"ガパヴボ"},
        MapCase{"lone voiced mark is the spacing mark", u"ﾞ", u"\u309B"},
        MapCase{"lone semi-voiced mark", u"ﾟ", u"\u309C"},
        MapCase{"mark after a base that takes none", u"ｱﾞ", u"ア\u309B"},
        MapCase{"semi-voiced after ka stays apart", u"ｶﾟ", u"カ\u309C"},
        MapCase{"half-width signs", u"｡｢｣､･ｰ", u"。「」、・ー"},
        MapCase{"small kana", u"ｧｯｬ", u"ァッャ"},
        MapCase{"ASCII letters and digits", u"abc123", u"ＡＢＣ１２３"},
        MapCase{"full-width lower case", u"ａｂｃ", u"ＡＢＣ"},
        MapCase{"blank and signs", u"a b-~", u"Ａ\u3000Ｂ－～"},
        MapCase{"iteration marks", u"ゝゞ", u"ヽヾ"},
        MapCase{"small ka ke", u"ゕゖ", u"ヵヶ"},
        MapCase{"simple upper case keeps length", u"ßàÿ", u"ßÀŸ"},
        MapCase{"Greek and Cyrillic", u"αςжё", u"ΑΣЖЁ"},
        MapCase{"Roman numerals", u"ⅰⅹ", u"ⅠⅩ"},
        MapCase{"kanji untouched", u"商品", u"商品"},
        MapCase{"yen sign", u"¥", u"￥"},
        MapCase{"empty", u"", u""}),
    [](const auto& info) { return std::to_string(info.index); });

TEST(StringMapping, FlagsApplyIndependently)
{
    // Each flag alone changes only its own class. Only MapFullWidth widens a and composes the
    // half-width pair, and only MapKatakana turns the hiragana into katakana.
    EXPECT_EQ(mapString(u"aｶﾞあ", MapFullWidth), u"ａガあ");
    EXPECT_EQ(mapString(u"aｶﾞあ", MapKatakana), u"aｶﾞア");
    EXPECT_EQ(mapString(u"aｶﾞあ", MapUpperCase), u"Aｶﾞあ");
}

TEST(StringMapping, SurrogatePairsPassThrough)
{
    // The supplementary character is two code units, which stay as they are while their neighbours
    // are mapped.
    const std::u16string text = u"a\U00020BB7b";
    EXPECT_EQ(mapString(text, AllFlags), u"Ａ\U00020BB7Ｂ");
}

} // namespace
