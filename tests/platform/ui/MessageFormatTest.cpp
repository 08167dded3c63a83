/*
 * Checks that FormatMessageText formats printf-style conversions (%s, %d, %i, %ld, %u, %%) into a
 * QString, with flags, width and precision. Any conversion without a fitting argument is left as
 * written. The second test shows that long arguments are not cut short.
 */
#include "platform/ui/MessageFormat.h"

#include <gtest/gtest.h>

#include <climits>

TEST(MessageFormat, ConversionsOfTheProgramsMessages)
{
    const QString name = QStringLiteral("腕時計");
    struct Case { QString got; QString want; };
    // %u of -1 gives 4294967295, the 32-bit unsigned value. The sign counts toward the width, so
    // %04d of -7 gives "-007". %.4s cuts "ABCDE" to four characters.
    const Case cases[] = {
        {FormatMessageText(u"項目[%s]を削除してもよろしいですか。", name), QStringLiteral("項目[腕時計]を削除してもよろしいですか。")},
        {FormatMessageText(u"%d件", 751), QStringLiteral("751件")},
        {FormatMessageText(u"%i/%ld/%u", -5, 7, -1), QStringLiteral("-5/7/4294967295")},
        {FormatMessageText(u"%d", INT_MIN), QStringLiteral("-2147483648")},
        {FormatMessageText(u"100%%"), QStringLiteral("100%")},
        {FormatMessageText(u"%04d|%-4d|%4d|%04d", 7, 7, 7, -7), QStringLiteral("0007|7   |   7|-007")},
        {FormatMessageText(u"%.4s-%04.4d", QStringLiteral("ABCDE"), 12), QStringLiteral("ABCD-0012")},
        {FormatMessageText(u"%s\n%s", u"一行目", "second"), QStringLiteral("一行目\nsecond")},
        // A missing or mismatched argument leaves the conversion as written.
        {FormatMessageText(u"[%s][%d]", 5), QStringLiteral("[%s][%d]")},
        {FormatMessageText(u"[%d]"), QStringLiteral("[%d]")},
        {FormatMessageText(u"trailing %"), QStringLiteral("trailing %")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.want);
}

TEST(MessageFormat, HasNoLengthLimit)
{
    const QString path = QStringLiteral("/home/user/") + QString(4000, u'あ') + QStringLiteral(".csv");
    const QString text = FormatMessageText(u"ファイル[%s]に書き込めません。", path);
    // The format adds 15 characters besides the path: 5 in "ファイル[" and 10 in "]に書き込めません。".
    EXPECT_EQ(text.size(), path.size() + 15);
    EXPECT_TRUE(text.endsWith(QStringLiteral(".csv]に書き込めません。")));
}
