// The PDF carries the glyphs of its texts, so that the desktop's viewers
// (poppler through cairo) draw what the program shows on screen, with the
// text and its layout as libharu writes them, in two-byte codes.

#include "report/InstalledFonts.h"
#include "report/Nspdf.h"
#include "report/PdfGlyphEmbedder.h"
#include "report/RksjCidMap.h"

#include "platform/text/Cp932.h"
#include "tests/report/PdfTools.h"

#include <QFile>
#include <QFont>
#include <QPainter>
#include <QRawFont>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace {

std::string cp932(const char16_t* text) { return utf16ToCp932(text); }

// The standard CMap that viewers apply, as poppler-data ships it.
std::map<unsigned, unsigned> standardCMap()
{
    std::ifstream file("/usr/share/poppler/cMap/Adobe-Japan1/90ms-RKSJ-H");
    std::map<unsigned, unsigned> cids;
    std::string line;
    enum { None, Range, Single, NotDef } section = None;
    while (std::getline(file, line)) {
        if (line.find("begincidrange") != std::string::npos)
            section = Range;
        else if (line.find("begincidchar") != std::string::npos)
            section = Single;
        else if (line.find("beginnotdefrange") != std::string::npos)
            section = NotDef;
        else if (line.find("end") == 0)
            section = None;
        else if (section != None) {
            unsigned from = 0, to = 0, cid = 0;
            if (section == Single && std::sscanf(line.c_str(), " <%x> %u", &from, &cid) == 2)
                cids[from] = cid;
            else if (std::sscanf(line.c_str(), " <%x> <%x> %u", &from, &to, &cid) == 3)
                for (unsigned code = from; code <= to; ++code)
                    cids[code] = section == Range ? cid + code - from : cid;
        }
    }
    return cids;
}

// ---------------------------------------------------------------- ink

bool isInk(QRgb pixel) { return qGray(pixel) < 128; }

QRect inkBounds(const QImage& image, const QRect& area)
{
    QRect bounds;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (isInk(image.pixel(x, y)))
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

// The ink of a glyph, cut to its bounds.
QImage glyphInk(const QImage& image, const QRect& area)
{
    const QRect bounds = inkBounds(image, area.intersected(image.rect()));
    return bounds.isEmpty() ? QImage() : image.copy(bounds);
}

// The ink of a character as Qt draws it on screen in a family.
QImage screenInk(const char* family, const QString& text, int pixelSize)
{
    QImage image(pixelSize * 3, pixelSize * 3, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QFont font(QString::fromLatin1(family));
    font.setPixelSize(pixelSize);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(pixelSize / 2, pixelSize * 2, text);
    painter.end();
    return glyphInk(image, image.rect());
}

// Two inks show the same glyph: the same size and mostly the same pixels.
bool sameGlyph(const QImage& a, const QImage& b)
{
    if (a.isNull() || b.isNull() || std::abs(a.width() - b.width()) > 4 || std::abs(a.height() - b.height()) > 4)
        return false;
    int both = 0, either = 0;
    for (int y = 0; y < std::max(a.height(), b.height()); ++y)
        for (int x = 0; x < std::max(a.width(), b.width()); ++x) {
            const bool inA = a.valid(x, y) && isInk(a.pixel(x, y));
            const bool inB = b.valid(x, y) && isInk(b.pixel(x, y));
            both += inA && inB;
            either += inA || inB;
        }
    return either > 0 && both >= 0.6 * either;
}

// Runs of columns with ink in an area, left to right.
std::vector<std::pair<int, int>> inkRuns(const QImage& image, const QRect& area)
{
    std::vector<std::pair<int, int>> runs;
    for (int x = area.left(); x <= area.right(); ++x) {
        bool ink = false;
        for (int y = area.top(); y <= area.bottom() && !ink; ++y)
            ink = isInk(image.pixel(x, y));
        if (ink && (runs.empty() || runs.back().second != x - 1))
            runs.push_back({x, x});
        else if (ink)
            runs.back().second = x;
    }
    return runs;
}

// A landscape A4 page of report units drawn at 144 dpi: a report unit is
// 1.5 pixels, and the font size of 80 units is 120 pixels.
constexpr int kDpi = 144;
constexpr int kFontSize = 80;
constexpr int kPixelSize = 120;
constexpr double kPixelsPerUnit = 1.5;

QRect pixels(const nsPDFRect& r)
{
    return QRect(QPoint(int(r.Left * kPixelsPerUnit), int(r.Top * kPixelsPerUnit)),
                 QPoint(int(r.Right * kPixelsPerUnit), int(r.Bottom * kPixelsPerUnit)));
}

// A document of texts in boxes, written with the fonts found as installed
// or with the given font files.
struct TextPage {
    struct Text {
        nsPDFRect box;
        std::string font;
        std::string cp932;
        int size = kFontSize;
    };
    ScopedTempFolder temp;
    std::vector<Text> texts;

    QString write(const QString& name, FontFileLookup lookup = {}) const
    {
        nsPDFDocument doc;
        EXPECT_TRUE(doc.Open());
        EXPECT_TRUE(doc.AddPage(pdfPaperA4, 1, 0, 0));
        doc.SetLogicalSize(1123, 794);
        for (const Text& text : texts)
            doc.DrawText(text.box, text.font.c_str(), -text.size, 0, 1, text.cp932.c_str(), 0);
        const QString file = temp.file(name);
        setFontFileLookupOverride(std::move(lookup));
        EXPECT_TRUE(doc.SaveToFile(QFile::encodeName(file).constData()));
        setFontFileLookupOverride({});
        return file;
    }
};

} // namespace

// Every character comes out with the glyph that the screen shows for it:
// the list's own font where the report's half-width quotes would be curly,
// the IPA font of the report's font for all others, never a look-alike
// such as the closing quotation mark for the ASCII quote.
TEST(PdfGlyphs, EachCharacterIsDrawnWithTheGlyphTheScreenShows)
{
    struct Case {
        const char* font;
        const char16_t* text;
        const char* family; // as the screen draws the text
        const char16_t* decoy = nullptr;
        const char16_t* lookAlike = nullptr; // drawn in place of a character the font lacks
    };
    const Case cases[] = {
        {"MS-Gothic", u"\"", "IPAPGothic", u"”"}, {"MS-Gothic", u"'", "IPAPGothic", u"’"},
        {"MS-PGothic", u"\"", "IPAPGothic", u"”"}, {"MS-Mincho", u"\"", "IPAPMincho", u"”"},
        {"MS-Gothic", u"`", "IPAGothic", u"‘"},   {"MS-Gothic", u"~", "IPAGothic", u"‾"},
        {"MS-Gothic", u"-", "IPAGothic", u"‐"},   {"MS-Gothic", u"_", "IPAGothic"},
        {"MS-Gothic", u"\\", "IPAGothic", u"＼"}, // shown as ¥, as on screen
        {"MS-Gothic", u"ｶ", "IPAGothic"},        {"MS-Gothic", u"ﾞ", "IPAGothic"},
        {"MS-Gothic", u"ﾟ", "IPAGothic"},        {"MS-Gothic", u"①", "IPAGothic"},
        {"MS-Mincho", u"⑳", "IPAMincho"},        {"MS-Gothic", u"㈱", "IPAGothic"},
        {"MS-Gothic", u"纊", "IPAGothic"},       {"MS-Gothic", u"﨑", "IPAGothic"},
        {"MS-PMincho", u"髙", "IPAPMincho"},     {"MS-Gothic", u"A", "IPAGothic"},
        {"MS-PGothic", u"在", "IPAPGothic"},     {"MS-Gothic", u"∑", "IPAGothic", nullptr, u"Σ"},
    };
    TextPage page;
    int i = 0;
    for (const Case& c : cases) {
        const nsPDFRect box{20 + (i % 10) * 110, 20 + (i / 10) * 110, 120 + (i % 10) * 110, 120 + (i / 10) * 110};
        page.texts.push_back({box, c.font, cp932(c.text)});
        ++i;
    }
    // The NEC-selected IBM extension of 纊 as well (ED40; FA5C above).
    page.texts.push_back({{20, 460, 120, 560}, "MS-Gothic", "\xED\x40"});
    const QImage rendered = renderPdfPage(page.write(QStringLiteral("glyphs.pdf")), 1, kDpi);
    ASSERT_FALSE(rendered.isNull());
    i = 0;
    for (const Case& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        const QImage ink = glyphInk(rendered, pixels(page.texts[std::size_t(i++)].box));
        const QString shown = c.lookAlike ? QString::fromUtf16(c.lookAlike) : text;
        EXPECT_TRUE(sameGlyph(ink, screenInk(c.family, shown, kPixelSize))) << c.font << " " << text.toStdString();
        if (c.decoy) {
            EXPECT_FALSE(sameGlyph(ink, screenInk(c.family, QString::fromUtf16(c.decoy), kPixelSize)))
                << c.font << " " << text.toStdString();
        }
    }
    EXPECT_TRUE(sameGlyph(glyphInk(rendered, pixels(page.texts.back().box)),
                          screenInk("IPAGothic", QStringLiteral("纊"), kPixelSize)));
}

// The blank between two characters holds no ink: the viewers' own stand-in
// fonts draw it as a box.
TEST(PdfGlyphs, BlanksBetweenCharactersStayBlank)
{
    struct Case {
        const char* font;
        const char16_t* text;
        int blankPixels; // the blank's width
    };
    const Case cases[] = {
        {"MS-Gothic", u"A B", kPixelSize / 2}, {"MS-PGothic", u"A B", kPixelSize * 304 / 1000},
        {"MS-Mincho", u"ｶ ｷ", kPixelSize / 2}, {"MS-Gothic", u"在　庫", kPixelSize},
        {"MS-PMincho", u"a b", kPixelSize / 4},
    };
    TextPage page;
    int i = 0;
    for (const Case& c : cases) {
        page.texts.push_back({{20, 20 + i * 110, 600, 120 + i * 110}, c.font, cp932(c.text)});
        ++i;
    }
    const QImage rendered = renderPdfPage(page.write(QStringLiteral("blanks.pdf")), 1, kDpi);
    ASSERT_FALSE(rendered.isNull());
    i = 0;
    for (const Case& c : cases) {
        const auto runs = inkRuns(rendered, pixels(page.texts[std::size_t(i++)].box));
        const std::string what = std::string(c.font) + " " + QString::fromUtf16(c.text).toStdString();
        ASSERT_EQ(runs.size(), 2u) << what;
        EXPECT_GE(runs[1].first - runs[0].second, c.blankPixels) << what;
    }
}

// The viewer takes each two-byte code as its CID (Identity-H), and finds the
// glyph through the document's CIDToGIDMap: the glyph the screen's font has
// for the character. The code is the CP932 code, a single byte b as 00 b. The
// widths stay those of the CIDs of the standard CMap, which the library lays
// the text out with.
TEST(PdfGlyphs, GlyphOfEachCodeIsTheFontsGlyphForItsCharacter)
{
    const std::map<unsigned, unsigned> standard = standardCMap();
    ASSERT_GT(standard.size(), 7000u);
    for (unsigned code = 0; code < 0x10000; ++code) {
        const auto found = standard.find(code);
        ASSERT_EQ(RksjCidMap::instance().cidFor(uint16_t(code)), found == standard.end() ? 0 : found->second) << code;
    }

    // Every single-byte character (but the quotes, drawn straight), the
    // circled numbers, Roman numerals, IBM extensions and common kanji.
    std::u16string text;
    for (char16_t c = 0x20; c < 0x7F; ++c)
        if (c != u'"' && c != u'\'')
            text += c;
    for (char16_t c = 0xFF61; c <= 0xFF9F; ++c)
        text += c;
    // 昂 and 昻 share a CID in the standard CMap, but not their glyphs.
    text += u"①②⑳ⅠⅩ㈱㍉纊﨑髙在庫一覧表　昂昻";
    TextPage page;
    page.texts.push_back({{0, 0, 1123, 794}, "MS-Gothic", cp932(text.c_str()), 12});
    const QByteArray pdf = readFileBytes(page.write(QStringLiteral("map.pdf")));
    const QByteArray map = pdfReferencedStream(pdf, QStringLiteral("CIDToGIDMap"));
    ASSERT_FALSE(map.isEmpty());

    QFont ipaGothic(QStringLiteral("IPAGothic"));
    const QRawFont screenFont = QRawFont::fromFont(ipaGothic);
    for (char16_t c : text) {
        const std::string code = cp932(std::u16string(1, c).c_str());
        const unsigned value = code.size() == 2 ? (uint8_t(code[0]) << 8 | uint8_t(code[1])) : uint8_t(code[0]);
        ASSERT_LT(2 * value + 1, unsigned(map.size())) << value;
        const unsigned glyph = uint8_t(map[2 * value]) << 8 | uint8_t(map[2 * value + 1]);
        const QList<quint32> screen = screenFont.glyphIndexesForString(QString(QChar(c)));
        ASSERT_EQ(screen.size(), 1);
        EXPECT_EQ(glyph, screen[0]) << "code " << std::hex << value;
    }
}

// Embedding changes only the fonts and the codes of the text shown in them:
// the content that libharu wrote (and writes when a font cannot be had) stays
// as it is, its texts in two-byte codes, and so do the texts that pdftotext
// reads and their places. The file holds one version of each object.
TEST(PdfGlyphs, FontThatCannotBeHadLeavesTheDocumentAsTheLibraryWroteIt)
{
    TextPage page;
    page.texts.push_back({{20, 20, 1100, 120}, "MS-Gothic", cp932(u"カメラ \"EOS\", 中古 ①")});
    page.texts.push_back({{20, 200, 1100, 300}, "MS-PGothic", cp932(u"ｶﾞｷﾞ 'a' `b` ~c_ \\d")});
    page.texts.push_back({{20, 400, 1100, 500}, "MS-Mincho,Bold", cp932(u"纊﨑 在庫一覧表")});
    const QString embedded = page.write(QStringLiteral("embedded.pdf"));
    const QByteArray embeddedBytes = readFileBytes(embedded);
    const QString fonts = runPdfTool(QStringLiteral("pdffonts"), {embedded});
    EXPECT_EQ(fonts.count(QRegularExpression(QStringLiteral("CID TrueType\\s+Identity-H\\s+yes\\s+yes\\s+yes"))), 3)
        << fonts.toStdString();
    EXPECT_EQ(embeddedBytes.count("%%EOF"), 1);
    std::set<int> objects;
    static const QRegularExpression object(QStringLiteral("\\n(\\d+) 0 obj\\n"));
    for (auto it = object.globalMatch(QString::fromLatin1(embeddedBytes)); it.hasNext();)
        EXPECT_TRUE(objects.insert(it.next().captured(1).toInt()).second);
    const QList<QByteArray> embeddedCodes = pdfDrawnCodes(embeddedBytes);
    ASSERT_EQ(embeddedCodes.size(), qsizetype(page.texts.size()));
    static const QRegularExpression shownString(QStringLiteral("<[0-9A-F]*>"));
    const QString embeddedContent = QString::fromLatin1(pdfContents(embeddedBytes)).replace(shownString, QString());

    const QString notAFont = page.temp.file(QStringLiteral("not-a-font.ttf"));
    QFile junk(notAFont);
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a font");
    junk.close();
    const std::pair<const char*, FontFileLookup> cases[] = {
        {"no file", [](const std::string&) { return FontFileLocation{}; }},
        {"not a font", [&](const std::string&) { return FontFileLocation{QFile::encodeName(notAFont).toStdString()}; }},
    };
    for (const auto& [what, lookup] : cases) {
        const QString plain = page.write(QStringLiteral("plain.pdf"), lookup);
        const QByteArray plainBytes = readFileBytes(plain);
        EXPECT_FALSE(plainBytes.contains("/FontFile")) << what;
        // Without its glyphs, each font still reads back through its ToUnicode map.
        EXPECT_EQ(runPdfTool(QStringLiteral("pdffonts"), {plain})
                      .count(QRegularExpression(QStringLiteral("CID Type 0\\s+90ms-RKSJ-H\\s+no\\s+no\\s+yes"))),
                  3)
            << what;
        const QList<QByteArray> plainCodes = pdfDrawnCodes(plainBytes);
        ASSERT_EQ(plainCodes.size(), embeddedCodes.size()) << what;
        for (qsizetype i = 0; i < plainCodes.size(); ++i) {
            EXPECT_EQ(plainCodes[i].toStdString(), page.texts[std::size_t(i)].cp932) << what;
            EXPECT_EQ(cp932FromTwoByteCodes(embeddedCodes[i]), plainCodes[i]) << what;
            EXPECT_EQ(embeddedCodes[i].size(), 2 * qsizetype(cp932ToUtf16(page.texts[std::size_t(i)].cp932).size()));
        }
        EXPECT_EQ(QString::fromLatin1(pdfContents(plainBytes)).replace(shownString, QString()), embeddedContent) << what;
        EXPECT_GT(embeddedBytes.size(), plainBytes.size()) << what;
        EXPECT_EQ(pdfText(embedded), pdfText(plain)) << what;
        EXPECT_EQ(runPdfTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), embedded, QStringLiteral("-")}),
                  runPdfTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), plain, QStringLiteral("-")}))
            << what;
    }
}

// A document the embedder cannot follow is written as it is, never spoilt.
TEST(PdfGlyphs, DocumentThatCannotBeReadStaysAsItIs)
{
    // With nothing drawn, the document is as libharu writes it, with its
    // default font.
    const TextPage page;
    const std::string pdf = readFileBytes(page.write(QStringLiteral("whole.pdf"))).toStdString();
    const std::size_t xref = pdf.rfind("xref\n0 ");
    ASSERT_NE(xref, std::string::npos);
    const std::size_t startxref = pdf.rfind("startxref\n");
    ASSERT_NE(startxref, std::string::npos);
    std::string wrongPlace = pdf;
    wrongPlace[startxref + 10] = '9';
    const std::string cases[] = {
        "not a PDF", pdf.substr(0, pdf.size() / 2), pdf.substr(0, xref + 30), wrongPlace,
        pdf.substr(0, pdf.find("/DescendantFonts")) + pdf.substr(pdf.find("startxref")),
    };
    PdfGlyphEmbedder embedder;
    embedder.addText("MS-PGothic", "A B");
    for (const std::string& bytes : cases)
        EXPECT_EQ(embedder.embedInto(bytes), bytes) << bytes.substr(0, 40);
    EXPECT_NE(embedder.embedInto(pdf), pdf);
}
