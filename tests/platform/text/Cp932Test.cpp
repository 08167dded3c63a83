#include "platform/text/Cp932.h"

#include <gtest/gtest.h>

namespace {

std::string bytes(std::initializer_list<int> values)
{
    std::string s;
    for (int v : values)
        s.push_back(static_cast<char>(v));
    return s;
}

TEST(Cp932, RoundTripsJapaneseTextWithBackslashTrailBytes)
{
    const std::u16string text = u"ソ表能 在庫一覧 ABC-0001 ｱｲｳ ①";
    const std::string encoded = utf16ToCp932(text);
    EXPECT_EQ(encoded.substr(0, 6), bytes({0x83, 0x5C, 0x95, 0x5C, 0x94, 0x5C}));
    EXPECT_EQ(cp932ToUtf16(encoded), text);
}

TEST(Cp932, WaveDashIsWrittenAs8160AndReadsBackFullWidthTilde)
{
    EXPECT_EQ(utf16ToCp932(u"\u301C"), bytes({0x81, 0x60}));
    EXPECT_EQ(cp932ToUtf16(bytes({0x81, 0x60})), u"\uFF5E");
}

TEST(Cp932, UnmappableCharacterBecomesQuestionMarkWithoutTruncating)
{
    EXPECT_EQ(utf16ToCp932(u"a\u00E9b\U0001F600c"), "a?b?c");
}

TEST(Cp932, UndecodableBytesBecomeReplacementCharacter)
{
    // A lead byte at the end, and a lead byte with an invalid trail byte.
    EXPECT_EQ(cp932ToUtf16(bytes({'a', 0x82})), u"a\uFFFD");
    EXPECT_EQ(cp932ToUtf16(bytes({0x82, 0x20, 'b'})), u"\uFFFD b");
}

TEST(Cp932, AsciiIsUnchanged)
{
    EXPECT_EQ(utf16ToCp932(u"\\~\"\r\n\t"), "\\~\"\r\n\t");
    EXPECT_EQ(cp932ToUtf16("\\~\"\r\n\t"), u"\\~\"\r\n\t");
}

} // namespace
