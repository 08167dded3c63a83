/*
 * Checks that UTF-8 and UTF-16 round-trip characters from the basic and supplementary planes, and
 * that a lone surrogate, an invalid byte, a cut sequence or an overlong form each become one
 * U+FFFD.
 */
#include "platform/text/Utf8.h"

#include <gtest/gtest.h>

namespace {

TEST(Utf8, RoundTripsEveryPlaneAndReplacesMalformedInput)
{
    const std::u16string text = u"abc 在庫 ｱ 😀 ～";
    EXPECT_EQ(utf8ToUtf16(utf16ToUtf8(text)), text);
    EXPECT_EQ(utf16ToUtf8(u"😀"), "\xF0\x9F\x98\x80");

    const std::u16string lone = {u'a', char16_t(0xD800), u'b'};
    EXPECT_EQ(utf16ToUtf8(lone), "a\xEF\xBF\xBD" "b");
    EXPECT_EQ(utf8ToUtf16("a\xFF" "b"), u"a\uFFFDb");
    EXPECT_EQ(utf8ToUtf16("a\xE5\x9C" "b"), u"a\uFFFDb");   // cut sequence keeps the next character
    EXPECT_EQ(utf8ToUtf16("\xC0\xAF"), u"\uFFFD");           // overlong form
}

} // namespace
