/*
 * Checks UTF-8 conversion both ways with U+FFFD for broken input, and C-library-style number
 * readers. The readers skip leading blanks, stop at the first unusable character, give 0 when no
 * number starts the text and ignore the locale. The file also checks fixed-point and hex
 * formatting.
 */
#include "platform/text/NumberText.h"
#include "platform/text/Utf8.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>

namespace {

TEST(Utf8, ConvertsBothWaysAndReplacesBrokenSequences)
{
    EXPECT_EQ(utf16ToUtf8(u"aé品😀"), "a\xC3\xA9\xE5\x93\x81\xF0\x9F\x98\x80");
    EXPECT_EQ(utf8ToUtf16("a\xC3\xA9\xE5\x93\x81\xF0\x9F\x98\x80"), u"aé品😀");
    // A lone surrogate becomes one replacement character, and the x after it survives.
    EXPECT_EQ(utf16ToUtf8(std::u16string(1, char16_t(0xD800)) + u"x"), "\xEF\xBF\xBDx");
    EXPECT_EQ(utf8ToUtf16("\xFFx"), u"\uFFFDx");
    // A sequence cut off at the end of the input gives one replacement character.
    EXPECT_EQ(utf8ToUtf16("\xE5\x93"), u"\uFFFD");
    EXPECT_EQ(utf8ToUtf16("\xC0\xAF"), u"\uFFFD"); // overlong
}

TEST(NumberReaders, ReadTheLeadingNumberInTheCLocale)
{
    std::setlocale(LC_ALL, "de_DE.UTF-8"); // a decimal comma must change nothing
    EXPECT_EQ(parseLeadingInt32("  -42xyz"), -42);
    EXPECT_EQ(parseLeadingInt32("x1"), 0);
    // A sign must be followed directly by a digit.
    EXPECT_EQ(parseLeadingInt32("- 1"), 0);
    // A value too large for int32 clamps to the maximum instead of wrapping.
    EXPECT_EQ(parseLeadingInt32("4294967296"), std::numeric_limits<int32_t>::max());
    EXPECT_DOUBLE_EQ(parseLeadingDouble("1.5"), 1.5);
    EXPECT_DOUBLE_EQ(parseLeadingDouble(" -2.5e2abc"), -250.0);
    // The comma ends the number even under a decimal-comma locale.
    EXPECT_DOUBLE_EQ(parseLeadingDouble("1,5"), 1.0);
    // Hex forms are read as well, as strtod reads them.
    EXPECT_DOUBLE_EQ(parseLeadingDouble("0x10"), 16.0);
    EXPECT_EQ(parseLeadingDouble("none"), 0.0);
    EXPECT_TRUE(std::isinf(parseLeadingDouble("inf")));
    EXPECT_EQ(formatFixed(1.5, 3), "1.500");
    // The minus sign stays even when the value rounds to zero.
    EXPECT_EQ(formatFixed(-0.0001, 2), "-0.00");
    // A negative precision falls back to six digits.
    EXPECT_EQ(formatFixed(2.5, -1), "2.500000");
    EXPECT_EQ(formatFixed(0.125, 2), "0.12"); // exact binary value, rounded to even as printf does
    EXPECT_EQ(formatFixed(1e22, 0), "10000000000000000000000");
    EXPECT_EQ(formatFixed(std::numeric_limits<double>::infinity(), 2), "inf");
    std::setlocale(LC_ALL, "C");
}

TEST(NumberReaders, HexReadsAndWritesLikeThe32BitCLibrary)
{
    EXPECT_EQ(parseLeadingHex32("ff"), 0xFFu);
    EXPECT_EQ(parseLeadingHex32(" 0XaBg"), 0xABu);
    // A negative value wraps modulo 2^32, so -1 gives all ones and -2 gives all ones minus one.
    EXPECT_EQ(parseLeadingHex32("-1"), 0xFFFFFFFFu);
    EXPECT_EQ(parseLeadingHex32("-2"), 0xFFFFFFFEu);
    // A value past 32 bits saturates to the maximum.
    EXPECT_EQ(parseLeadingHex32("1FFFFFFFF"), 0xFFFFFFFFu);
    EXPECT_EQ(parseLeadingHex32("0x"), 0u);
    EXPECT_EQ(parseLeadingHex32(""), 0u);
    // The width pads with leading zeros. A width shorter than the digits does not truncate them,
    // and a negative width left-aligns with trailing blanks.
    EXPECT_EQ(formatHex(0xA56110, 8), "00a56110");
    EXPECT_EQ(formatHex(0, 0), "0");
    EXPECT_EQ(formatHex(0xABC, 2), "abc");
    EXPECT_EQ(formatHex(0xAB, -4), "ab  ");
}

} // namespace
