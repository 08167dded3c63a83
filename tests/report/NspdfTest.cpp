/*
 * Tests nsPDFDocument, which turns report drawing calls into a PDF. The call order is Open, then
 * AddPage with a paper code, orientation and millimetre size, then SetLogicalSize to fit report
 * units onto the page, then the Draw calls, and last SaveToFile. Results are read from the saved
 * bytes by collecting the numbers before content operators, and through outside PDF tools called
 * by the PdfTools helpers: text extraction, image and font listings, and rendering.
 */
#include "report/Nspdf.h"

#include "platform/text/Cp932.h"
#include "tests/report/PdfTools.h"

#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// A4 in points: 210 mm and 297 mm at 72 points per 25.4 mm.
constexpr float kA4Short = 595.276f;
constexpr float kA4Long = 841.89f;

std::u16string u16(const QString& s) { return s.toStdU16String(); }

// Every group of numbers that precedes the given operator in the pages' content.
std::vector<std::vector<double>> operands(const QByteArray& pdf, const QString& op, int count)
{
    // Unsigned digits and dots with an optional minus sign. Exponents are not matched.
    QString number = QStringLiteral("(-?[0-9.]+)");
    QStringList parts;
    for (int i = 0; i < count; ++i)
        parts << number;
    // The group must start the text or follow whitespace, and the operator must be followed by
    // whitespace. So "m" never matches the end of "cm", whose operator comes right after a space
    // that "m" needs directly before it.
    const QRegularExpression re(QStringLiteral("(?:^|\\s)") + parts.join(QLatin1Char(' ')) + QStringLiteral(" ") +
                                op + QStringLiteral("(?=\\s)"));
    std::vector<std::vector<double>> found;
    // Latin-1 keeps one character per content byte.
    auto it = re.globalMatch(QString::fromLatin1(pdfContents(pdf)));
    while (it.hasNext()) {
        const auto m = it.next();
        std::vector<double> values;
        for (int i = 1; i <= count; ++i)
            values.push_back(m.captured(i).toDouble());
        found.push_back(values);
    }
    return found;
}

// The A4 landscape page that the report uses: 1123 x 794 report units.
struct ReportPage : ::testing::Test {
    ScopedTempFolder temp;
    nsPDFDocument doc;
    // Members are built in declaration order, so temp exists before its file name is asked for
    // here.
    QString out = temp.file(QStringLiteral("out.pdf"));

    void SetUp() override
    {
        ASSERT_TRUE(doc.Open());
        ASSERT_TRUE(doc.AddPage(pdfPaperA4, 1, 0, 0));
        // The 1123 units of width map onto the 841.89 pt of the landscape page, about 0.7497 pt
        // per unit, and the 794 units of height get nearly the same factor.
        doc.SetLogicalSize(1123, 794);
    }
    QByteArray save()
    {
        // SaveToFile takes an 8-bit path, so the name is encoded for the file system.
        EXPECT_TRUE(doc.SaveToFile(QFile::encodeName(out).constData()));
        return readFileBytes(out);
    }
    // Writes a solid red w x h BMP into the temp folder and returns its path.
    QString bitmap(int w, int h, const char* name = "photo.bmp")
    {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(Qt::red);
        const QString path = temp.file(QString::fromLatin1(name));
        EXPECT_TRUE(image.save(path, "BMP"));
        return path;
    }
    // Left edge in points of the first word pdftotext finds.
    double firstWordLeft()
    {
        // "-bbox" writes word boxes as HTML, and "-" sends it to standard output. Only the first
        // xMin is read, and -1 means no word was found.
        const QString html = runPdfTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), out, QStringLiteral("-")});
        const auto m = QRegularExpression(QStringLiteral("<word xMin=\"([0-9.]+)\"")).match(html);
        return m.hasMatch() ? m.captured(1).toDouble() : -1;
    }
};

} // namespace

TEST(NsPdfPages, PaperCodesGiveTheirSizesInBothOrientations)
{
    struct Case { int code; double wMm, hMm; float width, height; };
    // Codes without a paper of their own (0, 1, 7, 8, 10, 12, 250) fall back to A4. The B sizes
    // are 257 x 364 mm and 182 x 257 mm.
    const Case cases[] = {
        {pdfPaperA3, 0, 0, 841.8898f, 1190.5511f},  {pdfPaperA4, 0, 0, kA4Short, kA4Long},
        {pdfPaperA5, 0, 0, 419.528f, kA4Short},     {pdfPaperB4, 0, 0, 728.50397f, 1031.811f},
        {pdfPaperB5, 0, 0, 515.9055f, 728.50397f},  {0, 0, 0, kA4Short, kA4Long},
        {1, 0, 0, kA4Short, kA4Long},               {7, 0, 0, kA4Short, kA4Long},
        {8, 0, 0, kA4Short, kA4Long},               {10, 0, 0, kA4Short, kA4Long},
        {12, 0, 0, kA4Short, kA4Long},              {250, 0, 0, kA4Short, kA4Long},
    };
    for (const Case& c : cases) {
        for (int landscape : {0, 1}) {
            nsPDFDocument doc;
            ASSERT_TRUE(doc.Open());
            ASSERT_TRUE(doc.AddPage(c.code, landscape, c.wMm, c.hMm)) << c.code;
            // Landscape swaps width and height.
            EXPECT_NEAR(doc.pageWidth(), landscape ? c.height : c.width, 0.01) << c.code << " " << landscape;
            EXPECT_NEAR(doc.pageHeight(), landscape ? c.width : c.height, 0.01) << c.code << " " << landscape;
        }
    }
}

TEST(NsPdfPages, CustomSizeIsInMillimetresAndNotTurned)
{
    for (int landscape : {0, 1}) {
        nsPDFDocument doc;
        ASSERT_TRUE(doc.Open());
        ASSERT_TRUE(doc.AddPage(pdfPaperCustom, landscape, 100, 50));
        // 100 mm is 283.46 pt and 50 mm is 141.73 pt, whatever the orientation flag says.
        EXPECT_NEAR(doc.pageWidth(), 283.4646, 0.01);
        EXPECT_NEAR(doc.pageHeight(), 141.7323, 0.01);
    }
}

TEST(NsPdfPages, RefusedSizeKeepsThePreviousPageSizeAndTheSaveFails)
{
    ScopedTempFolder temp;
    nsPDFDocument doc;
    ASSERT_TRUE(doc.Open());
    ASSERT_TRUE(doc.AddPage(pdfPaperA4, 1, 0, 0));
    // A custom size of zero is refused. The landscape A4 size stays, but the document is then left
    // unsaveable and writes no file.
    EXPECT_FALSE(doc.AddPage(pdfPaperCustom, 0, 0, 0));
    EXPECT_NEAR(doc.pageWidth(), kA4Long, 0.01);
    EXPECT_NEAR(doc.pageHeight(), kA4Short, 0.01);
    const QString out = temp.file(QStringLiteral("refused.pdf"));
    EXPECT_FALSE(doc.SaveToFile(QFile::encodeName(out).constData()));
    EXPECT_FALSE(QFile::exists(out));
}

TEST_F(ReportPage, ReportUnitsMapOntoThePageWithYGrowingUpwards)
{
    const float in[4] = {0, 0, 1123, 794};
    float mapped[4];
    // The top-left corner (0, 0) maps to (0, 595.276) because PDF y grows upwards. The
    // bottom-right corner (1123, 794) maps to (841.89, 0).
    doc.MapRect(in, mapped);
    EXPECT_NEAR(mapped[0], 0, 1e-3);
    EXPECT_NEAR(mapped[1], kA4Short, 1e-3);
    EXPECT_NEAR(mapped[2], kA4Long, 1e-3);
    EXPECT_NEAR(mapped[3], 0, 1e-3);
    EXPECT_NEAR(nsPDFDocument::MmToPoints(25.4), 72.0, 1e-4);
    // Right and bottom are inclusive: 10 + 30 - 1 = 39 and 20 + 40 - 1 = 59.
    const nsPDFRect r = nsPDFDocument::BoundsToRect(10, 20, 30, 40);
    EXPECT_EQ(r.Right, 39);
    EXPECT_EQ(r.Bottom, 59);
}

TEST_F(ReportPage, LinesAndRectanglesAreStrokedAtTheMappedPlaces)
{
    // Rects are given as left, top, right, bottom in report units.
    EXPECT_TRUE(doc.DrawLine({100, 200, 300, 200}));
    EXPECT_TRUE(doc.DrawLine({100, 200, 100, 400}));
    EXPECT_TRUE(doc.DrawRect({100, 100, 200, 150}));
    const QByteArray pdf = save();
    const double k = kA4Long / 1123.0;
    const auto moves = operands(pdf, QStringLiteral("m"), 2);
    const auto lines = operands(pdf, QStringLiteral("l"), 2);
    ASSERT_EQ(moves.size(), 2u);
    ASSERT_EQ(lines.size(), 2u);
    // The first line keeps one y, so it is horizontal. Its end x is 300 units, or about 224.9 pt.
    EXPECT_NEAR(moves[0][1], lines[0][1], 1e-3); // horizontal
    EXPECT_NEAR(lines[0][0], 300 * k, 0.01);
    EXPECT_NEAR(moves[1][0], lines[1][0], 1e-3); // vertical
    EXPECT_NEAR(lines[1][1], kA4Short - 400 * (kA4Short / 794.0), 0.01);
    const auto rects = operands(pdf, QStringLiteral("re"), 4);
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_NEAR(rects[0][0], 100 * k, 0.01);
    // "re" takes the bottom-left corner, then width and height. The bottom edge at 150 units
    // becomes y = 595.276 - 150k.
    EXPECT_NEAR(rects[0][1], kA4Short - 150 * k, 0.01);
    EXPECT_NEAR(rects[0][2], 100 * k, 0.01);
    EXPECT_NEAR(rects[0][3], 50 * k, 0.01);
    EXPECT_EQ(operands(pdf, QStringLiteral("w"), 1).at(0).at(0), 0.5);
    // The content is written uncompressed, which is what lets operands() read it.
    EXPECT_FALSE(pdf.contains("/FlateDecode"));
}

TEST_F(ReportPage, BitmapIsCentredAtItsScaledSize)
{
    const QString photo = bitmap(100, 50);
    EXPECT_TRUE(doc.DrawImage({0, 0, 200, 100}, u16(photo), 100));
    EXPECT_TRUE(doc.DrawImage({0, 0, 200, 100}, u16(photo), 50));
    const QByteArray pdf = save();
    const auto placements = operands(pdf, QStringLiteral("cm"), 6);
    ASSERT_EQ(placements.size(), 2u);
    // The box's bottom edge, 100 units down, in PDF points.
    const double bottom = kA4Short - 100 * (kA4Short / 794.0);
    // 100 x 50 px -> 74 x 37 pt in a box 149 x 74 pt: 37 and 18 pt to spare.
    EXPECT_EQ(placements[0][0], 74);
    EXPECT_EQ(placements[0][3], 37);
    // x = (149 - 74) / 2 = 37.5, so 37, and y is raised by (74 - 37) / 2 = 18. Sizes are compared
    // exactly, so they are whole points.
    EXPECT_NEAR(placements[0][4], 37, 1e-3);
    EXPECT_NEAR(placements[0][5], bottom + 18, 0.01);
    // Half the size: 37 x 18 pt.
    EXPECT_EQ(placements[1][0], 37);
    EXPECT_EQ(placements[1][3], 18);
    // At half size: x = (149 - 37) / 2 = 56 and y = bottom + (74 - 18) / 2 = bottom + 28.
    EXPECT_NEAR(placements[1][4], 56, 1e-3);
    EXPECT_NEAR(placements[1][5], bottom + 28, 0.01);
    const QString list = runPdfTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), out});
    // The image is listed at its 100 x 50 pixel size as 8-bit RGB with a JPEG filter.
    EXPECT_TRUE(list.contains(QRegularExpression(QStringLiteral("\\s100\\s+50\\s+rgb\\s+3\\s+8\\s+jpeg")))) << list.toStdString();
    // Drawing leaves nothing in the temp folder for sbfFileCount to count.
    EXPECT_EQ(sbfFileCount(temp.path()), 0);
}

TEST_F(ReportPage, FilesThatAreNoBitmapAreNotDrawnAndTheDocumentStillSaves)
{
    QImage png(10, 10, QImage::Format_RGB32);
    png.fill(Qt::blue);
    const QString pngNamedBmp = temp.file(QStringLiteral("fake.bmp"));
    ASSERT_TRUE(png.save(pngNamedBmp, "PNG"));
    QFile text(temp.file(QStringLiteral("text.bmp")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a picture");
    text.close();

    // A PNG named .bmp, a text file and a missing file are all refused. None of them leaves a
    // placement or a file behind.
    EXPECT_FALSE(doc.DrawImage({0, 0, 100, 100}, u16(pngNamedBmp), 100));
    EXPECT_FALSE(doc.DrawImage({0, 0, 100, 100}, u16(text.fileName()), 100));
    EXPECT_FALSE(doc.DrawImage({0, 0, 100, 100}, u16(temp.file(QStringLiteral("missing.bmp"))), 100));
    EXPECT_EQ(sbfFileCount(temp.path()), 0);
    const QByteArray pdf = save();
    EXPECT_TRUE(operands(pdf, QStringLiteral("cm"), 6).empty());
}

TEST_F(ReportPage, CentredTextKeepsEveryLineOfItsText)
{
    // Two wrapped lines in a 57-unit high cell: both lines are written.
    EXPECT_TRUE(doc.DrawText({100, 100, 160, 157}, "MS-Gothic", -12, 1, 1, "1,234,56\r\n7", 0));
    // A box lower than the font keeps its full height and the text shows.
    EXPECT_TRUE(doc.DrawText({300, 100, 400, 105}, "MS-Gothic", -12, 0, 1, "LOW", 0));
    // DrawText takes the box, the font name, the size, the horizontal alignment, a
    // vertical-centring flag, the text and a margin.
    save();
    const QString text = pdfText(out);
    EXPECT_TRUE(text.contains(QStringLiteral("1,234,56"))) << text.toStdString();
    // "7" must appear as a line of its own.
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("(^|\\n)7\\s")))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("LOW")));
}

// A memo far longer than its box shows the lines that fit, however much text
// follows them.
TEST_F(ReportPage, LongMemoShowsTheLinesThatFitItsBox)
{
    // 300 lines, "L1" to "L300", each ended by CR LF.
    std::string text;
    for (int line = 1; line <= 300; ++line) {
        text += 'L';
        text += std::to_string(line);
        text += "\r\n";
    }
    // 57 units hold four lines of 12 units.
    EXPECT_TRUE(doc.DrawText({100, 100, 300, 157}, "MS-Gothic", -12, 0, 0, text.c_str(), 0));
    save();
    const QStringList shown = pdfText(out).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    EXPECT_EQ(shown, (QStringList{QStringLiteral("L1"), QStringLiteral("L2"), QStringLiteral("L3"), QStringLiteral("L4")}));
}

// A line wider than its box, which the library would neither break (no blank)
// nor draw, or would break at a blank, is drawn whole from the box's left edge
// and cut off at its right edge, and the lines after it keep their places.
TEST_F(ReportPage, LineTooWideForItsBoxIsDrawnCutOffAtTheBoxEdge)
{
    // Ten full-width kana at 12 units each, about 120 units, in a box 60 units wide.
    const QString wide = QStringLiteral("あいうえおかきくけこ");
    const QString next = QStringLiteral("さしす");
    // DrawText takes CP932 bytes, so the text is converted first.
    const std::string text = utf16ToCp932(u16(wide + QStringLiteral("\r\n") + next));
    struct Case { int left; int top; uint8_t alignment; uint8_t verticalCentre; };
    const Case cases[] = {{100, 100, 0, 0}, {100, 200, 1, 0}, {100, 300, 2, 0}, {500, 100, 0, 1}};
    // The cases cover left, centre and right alignment, plus vertical centring. Each must still
    // begin at the box's left edge.
    for (const Case& c : cases)
        EXPECT_TRUE(doc.DrawText({c.left, c.top, c.left + 60, c.top + 24}, "MS-Gothic", -12, c.alignment,
                                 c.verticalCentre, text.c_str(), 0));
    // A Latin line with blanks must not be broken at them.
    EXPECT_TRUE(doc.DrawText({100, 400, 160, 424}, "MS-Gothic", -12, 0, 0, "AB CD EF GH IJ KL\r\nOP", 0));
    const QByteArray pdf = save();

    QStringList expected;
    for (int i = 0; i < 4; ++i)
        expected << wide << next;
    expected << QStringLiteral("AB CD EF GH IJ KL") << QStringLiteral("OP");
    // Each line is drawn as one string, in order, in all five boxes.
    EXPECT_EQ(pdfDrawnTexts(pdf), expected);
    EXPECT_TRUE(pdfText(out).contains(wide));

    const QImage page = renderPdfPage(out, 1, 144);
    ASSERT_FALSE(page.isNull());
    // The page is rendered at 144 dpi. Scale turns report units into pixels.
    const double scale = page.width() / 1123.0;
    // True when any pixel in the report-unit rectangle is darker than mid-grey.
    auto inkIn = [&](double left, double top, double right, double bottom) {
        for (int y = int(top * scale); y < int(bottom * scale); ++y)
            for (int x = int(left * scale); x < int(right * scale); ++x)
                if (qGray(page.pixel(x, y)) < 128)
                    return true;
        return false;
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(inkIn(c.left, c.top, c.left + 6, c.top + 12)) << "starts at the left edge " << c.top;
        EXPECT_TRUE(inkIn(c.left + 50, c.top, c.left + 60, c.top + 12)) << "reaches the right edge " << c.top;
        // From 2 units past the right edge, and from a line above to a line below the text, there
        // must be no ink, so the cut is at the box edge.
        EXPECT_FALSE(inkIn(c.left + 62, c.top - 12, c.left + 200, c.top + 36)) << "nothing beyond it " << c.top;
        // The second line keeps its place 12 units down.
        EXPECT_TRUE(inkIn(c.left, c.top + 12, c.left + 60, c.top + 24)) << "the next line " << c.top;
    }
    EXPECT_TRUE(inkIn(100, 400, 160, 412));
    EXPECT_FALSE(inkIn(162, 390, 300, 436));
    EXPECT_TRUE(inkIn(100, 412, 160, 424));
}

TEST_F(ReportPage, NegativeFontSizeDrawsAtItsAbsoluteValue)
{
    doc.DrawText({0, 0, 500, 100}, "MS-PGothic", -12, 0, 0, "A", 0);
    doc.DrawText({0, 200, 500, 300}, "MS-PGothic", 12, 0, 0, "B", 0);
    const auto sizes = operands(save(), QStringLiteral("Tf"), 1);
    ASSERT_EQ(sizes.size(), 2u);
    // Both sizes become 12 x 595.276 / 794, about 9.0 pt.
    EXPECT_NEAR(sizes[0][0], 12 * kA4Short / 794.0, 1e-3);
    EXPECT_EQ(sizes[0][0], sizes[1][0]);
}

TEST_F(ReportPage, MarginNarrowsTheBoxOnlyWhenTheTextStillFits)
{
    struct Case { nsPDFRect rect; double margin; double left; };
    const double k = kA4Long / 1123.0;
    // The margin is in points: the word moves 20 pt right of 100k.
    const Case cases[] = {
        {{100, 100, 600, 130}, 0, 100 * k},
        {{100, 100, 600, 130}, 20, 100 * k + 20},
        {{100, 100, 140, 130}, 20, 100 * k}, // 40 units are too narrow for "AB" and 2 x 20 pt
    };
    for (const Case& c : cases) {
        // Each case gets its own document and folder. out is reassigned because firstWordLeft
        // reads it.
        ScopedTempFolder temp2;
        nsPDFDocument d;
        ASSERT_TRUE(d.Open());
        ASSERT_TRUE(d.AddPage(pdfPaperA4, 1, 0, 0));
        d.SetLogicalSize(1123, 794);
        d.DrawText(c.rect, "MS-Gothic", -12, 0, 1, "AB", c.margin);
        out = temp2.file(QStringLiteral("m.pdf"));
        ASSERT_TRUE(d.SaveToFile(QFile::encodeName(out).constData()));
        EXPECT_NEAR(firstWordLeft(), c.left, 0.5) << c.margin;
    }
}

TEST_F(ReportPage, JapaneseTextAndFontsComeOutAsShiftJis)
{
    doc.DrawText({0, 0, 600, 40}, "MS-Mincho", -12, 0, 1, "\x8d\xdd\x8c\xc9\x88\xea\x97\x97", 0); // 在庫一覧 in CP932
    doc.DrawText({0, 100, 600, 140}, "MS-Gothic,BoldItalic", -12, 2, 1, "ABC", 0);
    save();
    EXPECT_TRUE(pdfText(out).contains(QStringLiteral("在庫一覧")));
    // pdffonts lists name, type, encoding and embedding. Six capitals and '+' mark a subset font.
    const QString fonts = runPdfTool(QStringLiteral("pdffonts"), {out});
    // Each library font carries the glyphs of the font the screen shows it with.
    EXPECT_TRUE(fonts.contains(QRegularExpression(QStringLiteral("[A-Z]{6}\\+IPAMincho-Identity-H\\s+CID TrueType\\s+Identity-H\\s+yes"))))
        << fonts.toStdString();
    // The BoldItalic suffix still gives the Gothic glyph font.
    EXPECT_TRUE(fonts.contains(QRegularExpression(QStringLiteral("[A-Z]{6}\\+IPAGothic-Identity-H\\s+CID TrueType\\s+Identity-H\\s+yes"))));
}

TEST_F(ReportPage, TextsTheLibraryWouldRefuseDoNotSpoilTheDocument)
{
    // 70000 characters, an unknown font and a size of 0 must each leave a one-page document that
    // saves. Text in the unknown font is still drawn.
    const std::string huge(70000, 'x');
    doc.DrawText({0, 0, 600, 400}, "MS-Gothic", -12, 0, 0, huge.c_str(), 0);
    doc.DrawText({0, 500, 600, 540}, "No-Such-Font", -12, 0, 1, "FALLBACK", 0);
    doc.DrawText({0, 600, 600, 640}, "MS-Gothic", 0, 0, 1, "ZERO", 0);
    save();
    EXPECT_EQ(pdfPageCount(out), 1);
    EXPECT_TRUE(pdfText(out).contains(QStringLiteral("FALLBACK")));
}

TEST(NsPdfSave, FailedSaveLeavesNoFileAndKeepsAnOldOne)
{
    ScopedTempFolder temp;
    nsPDFDocument doc;
    ASSERT_TRUE(doc.Open());
    ASSERT_TRUE(doc.AddPage(pdfPaperA4, 1, 0, 0));
    const QString missing = temp.file(QStringLiteral("no/such/folder/x.pdf"));
    // A folder that does not exist makes the save fail without creating a file.
    EXPECT_FALSE(doc.SaveToFile(QFile::encodeName(missing).constData()));
    EXPECT_FALSE(QFile::exists(missing));

    const QString old = temp.file(QStringLiteral("old.pdf"));
    QFile f(old);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("old bytes");
    f.close();
    doc.AddPage(pdfPaperCustom, 0, 0, 0); // refused: the document can no longer be saved
    // After a refused page the save fails, and an existing file keeps its old bytes.
    EXPECT_FALSE(doc.SaveToFile(QFile::encodeName(old).constData()));
    EXPECT_EQ(readFileBytes(old), QByteArray("old bytes"));
}
