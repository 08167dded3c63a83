// The ToUnicode maps of the PDF's fonts, which let a reader turn the drawn
// codes back into the list's characters.
#include "report/FontCMaps.h"

#include "platform/text/Cp932.h"
#include "tests/report/PdfTools.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// A code as the font's text writes it.
QByteArray codeBytes(uint16_t code, FontCodes form)
{
    const char bytes[] = {char(code >> 8), char(code & 0xFF)};
    return code > 0xFF || form == FontCodes::TwoByte ? QByteArray(bytes, 2) : QByteArray(1, char(code));
}

CodeSet everyCode()
{
    CodeSet codes;
    codes.set();
    return codes;
}

} // namespace

// Each code reads back as the character the program holds for it, whatever
// glyph draws it; half-width forms are not confused with their look-alikes.
// The map is keyed by the codes as the font's text writes them.
TEST(FontCMaps, CodesReadBackAsTheProgramsCharacters)
{
    const std::pair<uint16_t, const char16_t*> cases[] = {
        {0x2D, u"-"},      {0x5F, u"_"},      {0x60, u"`"},      {0x7C, u"|"},      {0x7E, u"~"},
        {0x41, u"A"},      {0x20, u" "},      {0xB1, u"ｱ"},      {0x8140, u"\u3000"}, {0x8794, u"∑"},
        {0x83B0, u"Σ"},   {0x8160, u"～"},   {0x8161, u"∥"},   {0x817C, u"－"},   {0x8165, u"‘"},
        {0x8167, u"“"},   {0x889F, u"亜"},   {0xFA40, u"ⅰ"},
    };
    for (const FontCodes form : {FontCodes::Rksj, FontCodes::TwoByte}) {
        const ToUnicodeMap map = parseToUnicodeCMap(QString::fromStdString(toUnicodeCMap(everyCode(), form)));
        for (const auto& [code, character] : cases) {
            const auto found = map.find(codeBytes(code, form));
            ASSERT_NE(found, map.end()) << std::hex << code;
            EXPECT_EQ(found->second, QString::fromUtf16(character)) << std::hex << code;
        }
        // The backslash code reads back as the program decodes it.
        EXPECT_EQ(map.at(codeBytes('\\', form)), QString::fromStdU16String(cp932ToUtf16("\\")));
    }
}

// Only codes of 90ms-RKSJ-H's code space that decode to a character are
// mapped, and only the codes asked for.
TEST(FontCMaps, MapsOnlyTheDrawnCodesThatAreCharacters)
{
    for (const FontCodes form : {FontCodes::Rksj, FontCodes::TwoByte}) {
        const ToUnicodeMap all = parseToUnicodeCMap(QString::fromStdString(toUnicodeCMap(everyCode(), form)));
        for (uint16_t outside : {0x81, 0x9F, 0xE0, 0xFD, 0xFF, 0x813F, 0x81FD, 0xA040})
            EXPECT_EQ(all.count(codeBytes(outside, form)), 0u) << std::hex << outside;
        for (const auto& [code, character] : all)
            EXPECT_NE(character, QString(QChar(0xFFFD))) << code.toHex().toStdString();
        EXPECT_GT(all.size(), 7000u);

        CodeSet some;
        some.set(0x41);
        some.set(0x8794);
        some.set(0xFD);
        const ToUnicodeMap few = parseToUnicodeCMap(QString::fromStdString(toUnicodeCMap(some, form)));
        EXPECT_EQ(few, (ToUnicodeMap{{codeBytes(0x41, form), QStringLiteral("A")}, {"\x87\x94", QStringLiteral("∑")}}));
    }
}

// Both maps are CMaps that readers accept: the code space of the font's
// encoding, and blocks of at most 100 mappings, each announcing its size.
TEST(FontCMaps, AreWellFormedCMaps)
{
    const struct {
        FontCodes form;
        const char* codeSpace;
        const char* line;
    } cases[] = {
        {FontCodes::Rksj,
         "4 begincodespacerange\n<00> <80>\n<8140> <9FFC>\n<A0> <DF>\n<E040> <FCFC>\nendcodespacerange\n",
         "<(?:[0-9A-F]{2}|[0-9A-F]{4})> <[0-9A-F]{4}>"},
        {FontCodes::TwoByte, "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n", "<[0-9A-F]{4}> <[0-9A-F]{4}>"},
    };
    for (const auto& c : cases) {
        const QString cmap = QString::fromStdString(toUnicodeCMap(everyCode(), c.form));
        EXPECT_TRUE(cmap.contains(QString::fromLatin1(c.codeSpace))) << c.codeSpace;
        EXPECT_TRUE(cmap.endsWith(QStringLiteral("endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n")));
        const QRegularExpression block(QStringLiteral("(\\d+) beginbfchar\n((?:%1\n)*)endbfchar\n").arg(c.line));
        qsizetype listed = 0;
        for (auto it = block.globalMatch(cmap); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            const qsizetype lines = m.captured(2).count(QLatin1Char('\n'));
            EXPECT_LE(lines, 100);
            EXPECT_EQ(m.captured(1).toLongLong(), lines);
            listed += lines;
        }
        EXPECT_EQ(listed, qsizetype(parseToUnicodeCMap(cmap).size())) << c.codeSpace;
        EXPECT_EQ(cmap.count(QStringLiteral("beginbfchar")), cmap.count(QStringLiteral("endbfchar")));
    }
}
