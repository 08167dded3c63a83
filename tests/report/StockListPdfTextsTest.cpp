// Every text that the stock list lays out reaches its PDF whole, line for
// line as the report broke it, whatever its characters.
#include "tests/report/StockListReportFixture.h"

#include "platform/text/Cp932.h"

#include <QFontMetrics>
#include <QLabel>

namespace {

// A text line clipped at its box's edge, as the content stream has it.
constexpr const char* kLineCutOff = " re\nW\nn\nBT\n";

struct ListedTexts {
    QString name;
    QString description;
};

// The text of every page, as Python programs extract it.
constexpr const char* kPdfminerText = "import sys\n"
                                      "from pdfminer.high_level import extract_text\n"
                                      "sys.stdout.buffer.write(extract_text(sys.argv[1]).encode())\n";
constexpr const char* kPypdfText = "import sys\n"
                                   "from pypdf import PdfReader\n"
                                   "pages = PdfReader(sys.argv[1]).pages\n"
                                   "sys.stdout.buffer.write('\\n'.join(p.extract_text() for p in pages).encode())\n";

// Fills the shown list's rows with the given names and descriptions.
void setTexts(XnsGrid& grid, const std::vector<ListedTexts>& rows)
{
    for (std::size_t i = 0; i < rows.size(); ++i) {
        grid.SetCellStr(2 + int(i), 3, rows[i].name);
        StockData.Records[i].Description = rows[i].description;
    }
}

// The number of consecutive drawn texts, from position `from` on, that make up
// text exactly (0 when none do); `from` moves past them.
int linesDrawnFor(const QStringList& drawn, qsizetype& from, const QString& text)
{
    for (qsizetype start = from; start < drawn.size(); ++start) {
        QString joined;
        for (qsizetype end = start; end < drawn.size() && text.startsWith(joined + drawn[end]); ++end) {
            joined += drawn[end];
            if (joined == text) {
                from = end + 1;
                return int(end - start + 1);
            }
        }
    }
    return 0;
}

// Every character that CP932 gives the program, once: the codes that decode to
// one character and back to themselves, without the control codes and the
// user-defined area.
QString everyCp932Character()
{
    QString characters;
    auto add = [&](const std::string& bytes) {
        const std::u16string decoded = cp932ToUtf16(bytes);
        if (decoded.size() == 1 && decoded[0] != u'\uFFFD' && decoded[0] > u' ' && decoded[0] != u'\x7F' &&
            !(decoded[0] >= u'\uE000' && decoded[0] <= u'\uF8FF') && utf16ToCp932(decoded) == bytes)
            characters += QChar(decoded[0]);
    };
    for (int code = 0x21; code <= 0xDF; ++code)
        if (!isCp932LeadByte(static_cast<unsigned char>(code)))
            add(std::string(1, char(code)));
    for (int lead = 0x81; lead <= 0xFC; ++lead)
        if (isCp932LeadByte(static_cast<unsigned char>(lead)))
            for (int trail = 0x40; trail <= 0xFC; ++trail)
                add(std::string{char(lead), char(trail)});
    return characters;
}

} // namespace

// The fonts of the screen lack ∑, so it is measured as the PDF draws it, with
// its full-width look-alike: the PDF's lines are the report's lines, each
// drawn whole and none of them wider than its box.
TEST_F(StockListPdf, TextsWithTheSummationSignAreDrawnLineForLine)
{
    const QString sums16(16, QChar(u'∑'));
    const QString sums20(20, QChar(u'∑'));
    struct Case {
        ListedTexts texts;
        int nameLines;
        int descriptionLines;
    };
    const std::vector<Case> cases = {
        {{sums16, sums20}, 2, 3},
        {{QStringLiteral("∑"), QStringLiteral("あいうえおかき∑さしすせそたちつてとなにぬねの")}, 1, 3},
        {{QStringLiteral("あ∑い"), QStringLiteral("あいうえおかき≒≡∫∮∑√⊥∠∟⊿∵∩∪さしすせそたちつてとなに")}, 1, 4},
        {{QStringLiteral("x∑"), QStringLiteral("∑")}, 1, 1},
        {{QStringLiteral("商品名"), QStringLiteral("x∑")}, 1, 1},
    };
    fillList(int(cases.size()), false);
    std::vector<ListedTexts> rows;
    for (const Case& c : cases)
        rows.push_back(c.texts);
    setTexts(grid, rows);

    const PdfRun run = exportShownList();
    const QStringList drawn = pdfDrawnTexts(run.bytes);
    qsizetype from = 0;
    for (const Case& c : cases) {
        EXPECT_EQ(linesDrawnFor(drawn, from, c.texts.name), c.nameLines) << c.texts.name.toStdString();
        EXPECT_EQ(linesDrawnFor(drawn, from, c.texts.description), c.descriptionLines)
            << c.texts.description.toStdString();
    }
    EXPECT_FALSE(pdfContents(run.bytes).contains(kLineCutOff)) << "a line was cut off at its box";
    // The summation sign is a CP932 code that pdftotext reads back.
    QString text = pdfText(run.file);
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    qsizetype sums = 0;
    for (const Case& c : cases)
        sums += c.texts.name.count(QChar(u'∑')) + c.texts.description.count(QChar(u'∑'));
    EXPECT_EQ(text.count(QChar(u'∑')), sums);
}

// Each of CP932's characters, in names and descriptions of a long list, is
// drawn in its place: measured as the PDF draws it, no line of the list is too
// wide for the PDF's box.
TEST_F(StockListPdf, EveryCp932CharacterReachesThePdfInOrder)
{
    const QString characters = everyCp932Character();
    ASSERT_GT(characters.size(), 7400);
    constexpr int kNameLength = 20;
    constexpr int kDescriptionLength = 28;
    std::vector<ListedTexts> rows;
    for (qsizetype at = 0; at < characters.size(); at += kNameLength + kDescriptionLength)
        rows.push_back({characters.mid(at, kNameLength), characters.mid(at + kNameLength, kDescriptionLength)});
    fillList(int(rows.size()), false);
    setTexts(grid, rows);

    const PdfRun run = exportShownList();
    const QStringList drawn = pdfDrawnTexts(run.bytes);
    // Blanks at the ends of lines are not drawn, and a blank text draws nothing.
    QStringList drawnWithoutBlanks;
    for (const QString& line : drawn) {
        const QString withoutBlanks = QString(line).remove(QLatin1Char(' '));
        if (!withoutBlanks.isEmpty())
            drawnWithoutBlanks << withoutBlanks;
    }
    qsizetype from = 0;
    for (const ListedTexts& row : rows)
        for (const QString& text : {row.name, row.description}) {
            const QString expected = QString(text).remove(QLatin1Char(' '));
            if (!expected.isEmpty()) {
                EXPECT_GT(linesDrawnFor(drawnWithoutBlanks, from, expected), 0) << text.toStdString();
            }
        }
    EXPECT_FALSE(pdfContents(run.bytes).contains(kLineCutOff)) << "a line was cut off at its box";

    // Through the font's ToUnicode map, each character's two-byte code (its
    // CP932 code, a single byte b as 00 b) comes back as the character, and
    // each line drawn reads back as the text it shows.
    const std::vector<ToUnicodeMap> maps = pdfToUnicodeMaps(run.bytes);
    ASSERT_EQ(maps.size(), 1u);
    const ToUnicodeMap& map = maps.front();
    for (const QChar c : characters) {
        const std::string code = utf16ToCp932(std::u16string(1, c.unicode()));
        const auto found = map.find(QByteArray::fromStdString(code.size() == 1 ? '\0' + code : code));
        ASSERT_NE(found, map.end()) << QString(c).toStdString();
        EXPECT_EQ(found->second, QString(c));
    }
    const QList<QByteArray> codes = pdfDrawnCodes(run.bytes);
    ASSERT_EQ(codes.size(), drawn.size());
    for (qsizetype i = 0; i < codes.size(); ++i)
        EXPECT_EQ(readThroughMap(codes[i], map, true), drawn[i]) << i;
}

// What a reader extracts, searches and copies is the list's own text: names
// with characters that have look-alikes among CP932's codes, an item number,
// a negative amount and the title, in poppler, MuPDF, Ghostscript, and the
// Python world's pdfminer.six (under pdfplumber) and pypdf.
TEST_F(StockListPdf, ListedTextsReadBackAsTheListHoldsThem)
{
    const QString names[] = {
        QStringLiteral("a-b_c|d`e~f"), QStringLiteral("‘A’“B”"), QStringLiteral("全角　空白"),
        QStringLiteral("C:\\tmp"),    QStringLiteral("～∥－"),     QStringLiteral("x y"),
    };
    fillList(int(std::size(names)), false);
    for (int i = 0; i < int(std::size(names)); ++i)
        grid.SetCellStr(2 + i, 3, names[i]);
    grid.SetCellStr(2, 5, FormatAmount(-12345));
    const PdfRun run = exportShownList();

    struct Reader {
        const char* tool;
        QStringList arguments;
        bool blanksAsAscii; // writes every blank, the full-width one too, as an ASCII blank
    };
    const Reader readers[] = {
        {"pdftotext", {QStringLiteral("-raw"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), run.file,
                       QStringLiteral("-")}, true},
        {"mutool", {QStringLiteral("draw"), QStringLiteral("-F"), QStringLiteral("txt"), run.file}, true},
        {"gs", {QStringLiteral("-q"), QStringLiteral("-dNOPAUSE"), QStringLiteral("-dBATCH"),
                QStringLiteral("-sDEVICE=txtwrite"), QStringLiteral("-sOutputFile=-"), run.file}, false},
        {"pdfminer.six", {QStringLiteral("-c"), QString::fromLatin1(kPdfminerText), run.file}, false},
        {"pypdf", {QStringLiteral("-c"), QString::fromLatin1(kPypdfText), run.file}, false},
    };
    for (const Reader& reader : readers) {
        const bool python = reader.arguments.front() == QStringLiteral("-c");
        const QString text = runPdfTool(python ? QStringLiteral("/usr/bin/python3") : QString::fromLatin1(reader.tool),
                                        reader.arguments);
        ASSERT_FALSE(text.isEmpty()) << reader.tool;
        QStringList expected(std::begin(names), std::end(names));
        if (reader.blanksAsAscii)
            expected[2].replace(QChar(0x3000), QLatin1Char(' '));
        expected << itemNumber(0) << QStringLiteral("-12,345") << QStringLiteral("在庫一覧表");
        for (const QString& held : expected)
            EXPECT_TRUE(text.contains(held)) << reader.tool << ": " << held.toStdString() << " in\n" << text.toStdString();
    }
}
