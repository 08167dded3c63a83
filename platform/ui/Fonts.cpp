#include "platform/ui/Fonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QString>
#include <QStringList>
#include <qpa/qplatformfontdatabase.h>

namespace {

struct FamilyMapping {
    const char16_t* family;
    const char* substitute;
};

constexpr FamilyMapping kFamilyMappings[] = {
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

} // namespace

void installFontSubstitutions()
{
    for (const FamilyMapping& m : kFamilyMappings)
        QFont::insertSubstitution(QString::fromUtf16(m.family), QString::fromLatin1(m.substitute));
}

QString substituteFamily(const QString& family)
{
    for (const FamilyMapping& m : kFamilyMappings)
        if (family == QStringView(m.family))
            return QString::fromLatin1(m.substitute);
    return family;
}

void registerSubstitutesAsAliases()
{
    // Qt has no public call for this; the platform font database's (Qt 6.4
    // private API, qt6-base-private-dev) keeps the alias in the populated
    // database, so populate it now: the first font loaded would anyway. Should
    // Qt drop the aliases, the substitutions still give the same fonts.
    const QStringList installed = QFontDatabase::families();
    for (const FamilyMapping& m : kFamilyMappings) {
        const QString substitute = QString::fromLatin1(m.substitute);
        if (installed.contains(substitute))
            QPlatformFontDatabase::registerAliasToFontFamily(substitute, QString::fromUtf16(m.family));
    }
}

namespace {

bool isHalfWidth(QChar c)
{
    return c.unicode() >= 0x20 && c.unicode() < 0x7F;
}

// The narrowest width the text may take: its half-width characters condensed
// as far as allowed, the others at their own width.
qreal narrowestFittingWidth(const QFontMetricsF& metrics, const QString& text)
{
    qreal half = 0;
    qreal other = 0;
    for (QChar c : text)
        (isHalfWidth(c) ? half : other) += metrics.horizontalAdvance(c);
    return other + half * kHalfWidthMinStretch / 100.0;
}

QFont withStretch(QFont font, int stretch)
{
    font.setStretch(stretch);
    return font;
}

} // namespace

QFont fitTextFont(const QFont& font, const QString& text, int room)
{
    // Not Unstretched: Qt draws both alike, but caches the engines apart, and
    // each engine costs a face load and a fontconfig match.
    const QFont natural = withStretch(font, QFont::AnyStretch);
    const int width = QFontMetrics(natural).horizontalAdvance(text);
    if (width <= room || room <= 0)
        return natural;
    if (narrowestFittingWidth(QFontMetricsF(natural), text) > room)
        return natural;
    // Glyph advances are rounded per stretch: step down until it fits.
    for (int stretch = 100 * room / width; stretch >= kHalfWidthMinStretch / 2; --stretch) {
        QFont condensed = withStretch(natural, stretch);
        if (QFontMetrics(condensed).horizontalAdvance(text) <= room)
            return condensed;
    }
    return natural;
}
