/*
 * Checks that UTF-16 and native text convert both ways and round-trip characters from the basic
 * and supplementary planes. It also checks that a lone surrogate, an invalid byte, a cut sequence
 * or an overlong form each become one U+FFFD.
 */
#include "platform/sys/NativeText.h"

#include <gtest/gtest.h>

namespace {

TEST(NativeText, RoundTripsEveryPlaneAndReplacesMalformedInput)
{
    const std::u16string text = u"abc 在庫 ｱ 😀 ～";
    EXPECT_EQ(nativeToUtf16(utf16ToNative(text)), text);
    EXPECT_EQ(utf16ToNative(u"😀"), "\xF0\x9F\x98\x80");

    // The high surrogate has no low surrogate after it, so it is replaced instead of paired.
    const std::u16string lone = {u'a', char16_t(0xD800), u'b'};
    EXPECT_EQ(utf16ToNative(lone), "a\xEF\xBF\xBD" "b");
    EXPECT_EQ(nativeToUtf16("a\xFF" "b"), u"a\uFFFDb");
    EXPECT_EQ(nativeToUtf16("a\xE5\x9C" "b"), u"a\uFFFDb");   // cut sequence keeps the next character
    EXPECT_EQ(nativeToUtf16("\xC0\xAF"), u"\uFFFD");           // overlong form
}

} // namespace
