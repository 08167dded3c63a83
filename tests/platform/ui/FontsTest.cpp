#include "platform/ui/Fonts.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

TEST(Fonts, WindowsFontNamesResolveToInstalledFonts)
{
    struct Case { const char16_t* name; const char* family; };
    const Case cases[] = {
        {u"ＭＳ Ｐゴシック", "IPAPGothic"}, {u"メイリオ", "IPAPGothic"}, {u"Meiryo UI", "IPAPGothic"},
        {u"MS UI Gothic", "IPAPGothic"},   {u"ＭＳ ゴシック", "IPAGothic"}, {u"ＭＳ 明朝", "IPAMincho"},
        {u"Arial", "Liberation Sans"},     {u"Segoe UI", "DejaVu Sans"},
    };
    for (const Case& c : cases) {
        QFont f(QString::fromUtf16(c.name));
        f.setPixelSize(12);
        EXPECT_EQ(QFontInfo(f).family(), QString::fromLatin1(c.family)) << QString::fromUtf16(c.name).toStdString();
        EXPECT_EQ(QFontInfo(f).pixelSize(), 12);
        EXPECT_EQ(substituteFamily(QString::fromUtf16(c.name)), QString::fromLatin1(c.family));
    }
    EXPECT_EQ(substituteFamily(QStringLiteral("MS PMincho")), QStringLiteral("IPAPMincho"));
    EXPECT_EQ(substituteFamily(QStringLiteral("Unmapped")), QStringLiteral("Unmapped"));
}

// The test entry registers the substitutes as aliases, as the program does:
// a mapped family must then draw exactly as its substitute, plain and bold.
TEST(Fonts, MappedFamiliesDrawExactlyAsTheirSubstitutes)
{
    const auto render = [](const QString& family, int pixels, bool bold) {
        QFont font(family);
        font.setPixelSize(pixels);
        font.setBold(bold);
        QImage image(260, 24, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(2, 18, QString::fromUtf16(u"在庫金額 58,494,434 ｿｰﾄ設定 Mirevo"));
        return image;
    };
    struct Case { const char16_t* name; const char* family; int pixels; bool bold; };
    const Case cases[] = {
        {u"ＭＳ Ｐゴシック", "IPAPGothic", 12, false}, {u"メイリオ", "IPAPGothic", 11, true},
        {u"MS UI Gothic", "IPAPGothic", 11, false},   {u"ＭＳ ゴシック", "IPAGothic", 13, true},
        {u"Segoe UI", "DejaVu Sans", 12, false},       {u"Arial", "Liberation Sans", 12, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.name).toStdString());
        EXPECT_EQ(render(QString::fromUtf16(c.name), c.pixels, c.bold),
                  render(QString::fromLatin1(c.family), c.pixels, c.bold));
    }
}

// Half-width text that would have fitted with the face the forms were laid
// out for is condensed to fit; text that needs more, or whose overflow comes
// from full-width characters, keeps the natural font (and is clipped).
TEST(Fonts, FitTextFontCondensesOnlyWhatTheLayoutFaceWouldHaveFitted)
{
    struct Case { int pixels; const char16_t* text; int room; bool condensed; };
    const Case cases[] = {
        {12, u"999,999,999", 54, true}, {12, u"-99,999,999", 54, true}, {12, u"2024/03/15", 60, true},
        {24, u"9,999", 59, true},       {12, u"1,234", 54, false},       {12, u"999,999,999,999", 54, false},
        {12, u"商品名の長い名前", 54, false},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        SCOPED_TRACE(text.toStdString());
        QFont f(QString::fromUtf16(u"ＭＳ Ｐゴシック"));
        f.setPixelSize(c.pixels);
        const QFont fitted = fitTextFont(f, text, c.room);
        EXPECT_EQ(fitted.stretch() != QFont::AnyStretch, c.condensed);
        EXPECT_EQ(fitted.pixelSize(), c.pixels);
        if (c.condensed) {
            EXPECT_LE(QFontMetrics(fitted).horizontalAdvance(text), c.room);
            EXPECT_GE(fitted.stretch(), kHalfWidthMinStretch);
            EXPECT_LT(fitted.stretch(), 100);
        }
    }
    // A stretch left by an earlier fit is undone when the text fits again.
    QFont narrow(QString::fromUtf16(u"ＭＳ Ｐゴシック"));
    narrow.setPixelSize(12);
    narrow.setStretch(75);
    EXPECT_EQ(fitTextFont(narrow, QStringLiteral("12"), 54).stretch(), QFont::AnyStretch);
}
