#include "platform/ui/Fonts.h"

#include <QFont>
#include <QString>

void installFontSubstitutions()
{
    struct Mapping { const char16_t* family; const char* substitute; };
    static const Mapping mappings[] = {
        {u"ＭＳ Ｐゴシック", "IPAPGothic"},
        {u"メイリオ", "IPAPGothic"},
        {u"Meiryo", "IPAPGothic"},
        {u"Meiryo UI", "IPAPGothic"},
        {u"MS PGothic", "IPAPGothic"},
        {u"MS UI Gothic", "IPAPGothic"},
        {u"MS Gothic", "IPAGothic"},
        {u"MS Mincho", "IPAMincho"},
        {u"ＭＳ ゴシック", "IPAGothic"},
        {u"ＭＳ 明朝", "IPAMincho"},
        {u"ＭＳ Ｐ明朝", "IPAPMincho"},
        {u"MS PMincho", "IPAPMincho"},
        {u"Arial", "Liberation Sans"},
        {u"Segoe UI", "DejaVu Sans"},
    };
    for (const Mapping& m : mappings)
        QFont::insertSubstitution(QString::fromUtf16(m.family), QString::fromLatin1(m.substitute));
}
