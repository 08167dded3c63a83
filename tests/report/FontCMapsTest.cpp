// The CMaps of the PDF's fonts: the encoding of the embedded fonts, and the
// map that lets a reader turn the drawn codes back into the list's characters.
#include "report/FontCMaps.h"

#include "platform/text/Cp932.h"
#include "tests/report/PdfTools.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

QByteArray codeBytes(uint16_t code)
{
    const char bytes[] = {char(code >> 8), char(code & 0xFF)};
    return code > 0xFF ? QByteArray(bytes, 2) : QByteArray(1, char(code));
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
TEST(FontCMaps, CodesReadBackAsTheProgramsCharacters)
{
    const ToUnicodeMap map = parseToUnicodeCMap(QString::fromStdString(toUnicodeCMap(everyCode())));
    const std::pair<uint16_t, const char16_t*> cases[] = {
        {0x2D, u"-"},      {0x5F, u"_"},      {0x60, u"`"},      {0x7C, u"|"},      {0x7E, u"~"},
        {0x41, u"A"},      {0x20, u" "},      {0xB1, u"ｱ"},      {0x8140, u"\u3000"}, {0x8794, u"∑"},
        {0x83B0, u"Σ"},   {0x8160, u"～"},   {0x8161, u"∥"},   {0x817C, u"－"},   {0x8165, u"‘"},
        {0x8167, u"“"},   {0x889F, u"亜"},   {0xFA40, u"ⅰ"},
    };
    for (const auto& [code, character] : cases) {
        const auto found = map.find(codeBytes(code));
        ASSERT_NE(found, map.end()) << std::hex << code;
        EXPECT_EQ(found->second, QString::fromUtf16(character)) << std::hex << code;
    }
    // The backslash code reads back as the program decodes it.
    EXPECT_EQ(map.at("\\"), QString::fromStdU16String(cp932ToUtf16("\\")));
}

// Only codes of the font's code space that decode to a character are mapped,
// and only the codes asked for.
TEST(FontCMaps, MapsOnlyTheDrawnCodesThatAreCharacters)
{
    const ToUnicodeMap all = parseToUnicodeCMap(QString::fromStdString(toUnicodeCMap(everyCode())));
    for (uint16_t outside : {0x81, 0x9F, 0xE0, 0xFD, 0xFF, 0x813F, 0x81FD, 0xA040})
        EXPECT_EQ(all.count(codeBytes(outside)), 0u) << std::hex << outside;
    for (const auto& [code, character] : all)
        EXPECT_NE(character, QString(QChar(0xFFFD))) << code.toHex().toStdString();
    EXPECT_GT(all.size(), 7000u);

    CodeSet some;
    some.set(0x41);
    some.set(0x8794);
    some.set(0xFD);
    const ToUnicodeMap few = parseToUnicodeCMap(QString::fromStdString(toUnicodeCMap(some)));
    EXPECT_EQ(few, (ToUnicodeMap{{"A", QStringLiteral("A")}, {"\x87\x94", QStringLiteral("∑")}}));
}

// Both maps are CMaps that readers accept: the code space of the library's
// encoding, and blocks of at most 100 mappings, each announcing its size.
TEST(FontCMaps, AreWellFormedCMaps)
{
    const struct {
        std::string cmap;
        const char* kind;
        const char* line;
        qsizetype entries;
    } cases[] = {
        {toUnicodeCMap(everyCode()), "bfchar", "<[0-9A-F]+> <[0-9A-F]{4}>",
         qsizetype(parseToUnicodeCMap(QString::fromStdString(toUnicodeCMap(everyCode()))).size())},
        {codeAsCidCMap(), "cidrange", "<[0-9A-F]+> <[0-9A-F]+> \\d+", 2 + 31 + 29},
    };
    for (const auto& c : cases) {
        const QString cmap = QString::fromStdString(c.cmap);
        EXPECT_TRUE(cmap.contains(QStringLiteral("4 begincodespacerange\n<00> <80>\n<8140> <9FFC>\n<A0> <DF>\n"
                                                 "<E040> <FCFC>\nendcodespacerange\n")));
        EXPECT_TRUE(cmap.endsWith(QStringLiteral("endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n")));
        const QRegularExpression block(QStringLiteral("(\\d+) begin%1\n((?:%2\n)*)end%1\n").arg(c.kind, c.line));
        qsizetype listed = 0;
        for (auto it = block.globalMatch(cmap); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            const qsizetype lines = m.captured(2).count(QLatin1Char('\n'));
            EXPECT_LE(lines, 100) << c.kind;
            EXPECT_EQ(m.captured(1).toLongLong(), lines) << c.kind;
            listed += lines;
        }
        EXPECT_EQ(listed, c.entries) << c.kind;
        EXPECT_EQ(cmap.count(QStringLiteral("begin") + c.kind), cmap.count(QStringLiteral("end") + c.kind));
    }
}

// The embedded fonts' encoding gives each code of the code space the CID of
// its own value, and only those: each range varies in its last byte only.
TEST(FontCMaps, EncodingMakesEachCodeItsOwnCid)
{
    const QString cmap = QString::fromStdString(codeAsCidCMap());
    static const QRegularExpression range(QStringLiteral("^<([0-9A-F]+)> <([0-9A-F]+)> (\\d+)$"),
                                          QRegularExpression::MultilineOption);
    std::vector<std::pair<unsigned, unsigned>> ranges;
    for (auto it = range.globalMatch(cmap); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const unsigned first = m.captured(1).toUInt(nullptr, 16);
        const unsigned last = m.captured(2).toUInt(nullptr, 16);
        EXPECT_EQ(m.captured(3).toUInt(), first) << m.captured(0).toStdString();
        EXPECT_EQ(m.captured(1).size(), m.captured(2).size());
        if (m.captured(1).size() == 4) {
            EXPECT_EQ(first >> 8, last >> 8);
        }
        ranges.emplace_back(first, last);
    }
    const auto covered = [&](unsigned code) {
        return std::any_of(ranges.begin(), ranges.end(), [&](const auto& r) {
            return r.first <= code && code <= r.second && (code > 0xFF) == (r.first > 0xFF);
        });
    };
    for (unsigned code : {0x00u, 0x20u, 0x41u, 0x80u, 0xA0u, 0xDFu, 0x8140u, 0x81FCu, 0x9F40u, 0xE040u, 0xFCFCu})
        EXPECT_TRUE(covered(code)) << std::hex << code;
    for (unsigned code : {0x81u, 0xE0u, 0xFDu, 0x813Fu, 0x81FDu, 0xA040u, 0xFD40u})
        EXPECT_FALSE(covered(code)) << std::hex << code;
}
