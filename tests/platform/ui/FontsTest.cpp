#include "platform/ui/Fonts.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QFontInfo>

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
    }
}
