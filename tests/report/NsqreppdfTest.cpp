/*
 * Tests nsQRepPDFConverter on a fixed report. The fixture builds a landscape report with four
 * bands, stacks them, then gives the converter paper 9 and the report's logical size before any
 * control is captured. Each test captures controls with AddPrintable(page, control, band, row,
 * gap, column) and checks the element appended to a page. Some tests instead write the file with
 * SaveToPDF and read it back through the PdfTools helpers.
 */
#include "report/Nsqreppdf.h"

#include "tests/report/PdfTools.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// A control the converter does not know.
class OtherPrintable : public TQRPrintable {
public:
    // Only the two pure virtuals are filled in, so the class is concrete but matches no control
    // kind; AddPrintable must refuse it.
    std::unique_ptr<TQRPrintable> clone() const override { return std::make_unique<OtherPrintable>(*this); }
    void paint(QPainter&) const override {}
};

// The stock list's report: A4 landscape, bands at 48/85/105/165, footer top 705.
struct ConverterTest : ::testing::Test {
    // Members initialise in declaration order: temp must precede out, and report must precede the
    // bands it creates.
    ScopedTempFolder temp;
    TQuickRep report;
    TQRBand* header = report.createBand(TQRBandType::rbPageHeader);
    TQRBand* columns = report.createBand(TQRBandType::rbColumnHeader);
    TQRBand* detail = report.createBand(TQRBandType::rbDetail);
    TQRBand* footer = report.createBand(TQRBandType::rbPageFooter);
    nsQRepPDFConverter pdf;
    QString out = temp.file(QStringLiteral("list.pdf"));

    void SetUp() override
    {
        report.Page.Orientation = TPrinterOrientation::poLandscape;
        header->Height = 37;
        columns->Height = 20;
        detail->Height = 60;
        footer->Height = 40;
        // Stacking gives the band tops named above: the page header at 48, then 48 + 37 = 85, 85 +
        // 20 = 105, and 105 + 60 = 165 where detail row 1 starts.
        report.arrangeBands();
        // Paper 9 with orientation 1 is written as an 841.89 x 595.276 point page, as the
        // later-page test checks.
        pdf.SetPaper(9, 1, 0, 0);
        pdf.SetLogicalPageSize(report.Width(), report.Height());
    }
    // Every label is 200 x 20 units, so a captured rectangle spans left..left + 200 and top..top +
    // 20.
    TQRLabel* label(TQRBand* band, const QString& caption, int left = 0, int top = 0)
    {
        auto* l = band->add<TQRLabel>();
        l->Caption = caption;
        l->Left = left;
        l->Top = top;
        l->Width = 200;
        l->Height = 20;
        l->Font = {QStringLiteral("ＭＳ ゴシック"), -12};
        return l;
    }
    // Reads the element appended last to a page; at() throws if that page was never created.
    const typQRepPDFData& last(int page = 0) const { return pdf.pages().at(std::size_t(page)).back(); }
};

} // namespace

TEST_F(ConverterTest, FontNamesAreMappedWithTheirStyle)
{
    // Full-width names map to their ASCII names, with ",Bold", ",Italic" or ",BoldItalic" added.
    // Names that are not recognised, including a lowercase spelling, fall back to MS-PGothic.
    struct Case { const char16_t* name; bool bold, italic; const char* expected; };
    const Case cases[] = {
        {u"ＭＳ ゴシック", true, true, "MS-Gothic,BoldItalic"}, {u"Arial", false, false, "MS-PGothic"},
        {u"MS-Gothic", false, false, "MS-Gothic"},              {u"ＭＳ 明朝", true, false, "MS-Mincho,Bold"},
        {u"ＭＳ Ｐ明朝", false, true, "MS-PMincho,Italic"},     {u"ＭＳ Ｐゴシック", false, false, "MS-PGothic"},
        {u"ms-gothic", false, false, "MS-PGothic"},             {u"MS-PMincho", true, false, "MS-PMincho,Bold"},
    };
    for (const Case& c : cases) {
        TQRLabel* l = label(header, QStringLiteral("x"));
        l->Font.Name = QString::fromUtf16(c.name);
        l->Font.Bold = c.bold;
        l->Font.Italic = c.italic;
        ASSERT_TRUE(pdf.AddPrintable(0, l, header, 0, 0, 0));
        EXPECT_EQ(last().FontName, QString::fromLatin1(c.expected)) << QString::fromUtf16(c.name).toStdString();
    }
}

TEST_F(ConverterTest, TextFontSizeAndAlignmentAreTakenFromTheControl)
{
    // The trailing blank, tab and CR LF are trimmed from the caption, leaving "abc".
    TQRLabel* l = label(header, QStringLiteral("abc \t \r\n"));
    l->Alignment = TQRAlignment::taCenter;
    ASSERT_TRUE(pdf.AddPrintable(0, l, header, 0, 0, 0));
    EXPECT_EQ(last().Kind, pekLabel);
    EXPECT_EQ(last().Text, QStringLiteral("abc"));
    // The expected codes are taCenter as 2 here and taRightJustify as 1 below.
    EXPECT_EQ(last().Alignment, 2);
    EXPECT_EQ(last().FontSize, -12);

    // The scale is a percentage applied to font sizes: -12 × 150 / 100 = -18.
    pdf.SetScale(150);
    auto* memo = detail->add<TQRMemo>();
    memo->Lines = {QStringLiteral("first"), QStringLiteral("second")};
    memo->Alignment = TQRAlignment::taRightJustify;
    memo->Font = {QStringLiteral("ＭＳ ゴシック"), -12};
    ASSERT_TRUE(pdf.AddPrintable(0, memo, detail, 0, 0, 0));
    EXPECT_EQ(last().Kind, pekMemo);
    // Memo lines are joined with CR LF.
    EXPECT_EQ(last().Text, QStringLiteral("first\r\nsecond"));
    EXPECT_EQ(last().Alignment, 1);
    EXPECT_EQ(last().FontSize, -18);
}

TEST_F(ConverterTest, PositionsFollowTheBandKind)
{
    // Each expected position is the band's top plus the control's offset of (10, 5), after a
    // 48-unit left margin. The page header and column header ignore the row. A detail row adds 60
    // per row, so row 3 is at 105 + 180 = 285. Column 2 moves right by 2 × (gap 10 + 1027). The
    // footer sits at 794 − 48.02 − 40 = 705.98, truncated to 705, whatever the row.
    struct Case { TQRBand* band; int row, gap, column; int left, top; };
    const Case cases[] = {
        {header, 0, 0, 0, 48 + 10, 48 + 5},
        {columns, 7, 0, 0, 48 + 10, 85 + 5},
        {detail, 0, 0, 0, 48 + 10, 105 + 5},
        {detail, 3, 0, 0, 48 + 10, 285 + 5},
        {detail, 1, 10, 2, 48 + 2 * (10 + 1027) + 10, 165 + 5},
        {footer, 4, 0, 0, 48 + 10, 705 + 5}, // 794 - 127 * 794 / 2100 - 40, truncated
    };
    for (const Case& c : cases) {
        TQRLabel* l = label(c.band, QStringLiteral("x"), 10, 5);
        ASSERT_TRUE(pdf.AddPrintable(0, l, c.band, c.row, c.gap, c.column));
        const nsPDFRect r = last().Rect;
        EXPECT_EQ(r.Left, c.left);
        EXPECT_EQ(r.Top, c.top);
        EXPECT_EQ(r.Right, c.left + 200);
        EXPECT_EQ(r.Bottom, c.top + 20);
    }
}

TEST_F(ConverterTest, ControlsAreClassifiedIntoElementKinds)
{
    // Circles have no kind of their own and become rectangles.
    const std::pair<TQRShapeType, int> shapes[] = {{TQRShapeType::qrsHorLine, pekHLine},
                                                   {TQRShapeType::qrsVertLine, pekVLine},
                                                   {TQRShapeType::qrsRectangle, pekRect},
                                                   {TQRShapeType::qrsCircle, pekRect}};
    for (auto [type, kind] : shapes) {
        auto* shape = detail->add<TQRShape>();
        shape->Shape = type;
        ASSERT_TRUE(pdf.AddPrintable(0, shape, detail, 0, 0, 0));
        EXPECT_EQ(last().Kind, kind);
        EXPECT_EQ(last().Text, QString());
        // Shapes carry no text but still get the fallback font name.
        EXPECT_EQ(last().FontName, QStringLiteral("MS-PGothic"));
    }
    auto* image = detail->add<TQRImage>();
    QImage pixels(50, 56, QImage::Format_RGB32);
    pixels.fill(Qt::white);
    image->Picture.assign(pixels, TQRPicture::Format::Bitmap);
    ASSERT_TRUE(pdf.AddPrintable(0, image, detail, 0, 0, 0));
    EXPECT_EQ(last().Kind, pekImage);
    EXPECT_EQ(last().Picture.width(), 50);
    image->Picture.clear();
    EXPECT_EQ(last().Picture.width(), 50); // the element keeps its own copy

    // None of the refused calls below may create a page or append an element.
    const std::size_t before = pdf.pages().at(0).size();
    auto* other = detail->add<OtherPrintable>();
    EXPECT_FALSE(pdf.AddPrintable(0, other, detail, 0, 0, 0));
    EXPECT_FALSE(pdf.AddPrintable(-1, image, detail, 0, 0, 0));
    EXPECT_FALSE(pdf.AddPrintable(0, nullptr, detail, 0, 0, 0));
    EXPECT_EQ(pdf.pages().size(), 1u);
    EXPECT_EQ(pdf.pages().at(0).size(), before);
}

// Capturing for page index 2 first creates empty pages 0 and 1, and the saved file keeps all
// three.
TEST_F(ConverterTest, CapturingForALaterPageAddsEmptyPagesBeforeIt)
{
    ASSERT_TRUE(pdf.AddPrintable(2, label(header, QStringLiteral("THIRD")), header, 0, 0, 0));
    ASSERT_EQ(pdf.pages().size(), 3u);
    EXPECT_TRUE(pdf.pages()[0].empty());
    EXPECT_TRUE(pdf.pages()[1].empty());
    ASSERT_TRUE(pdf.SaveToPDF(out));
    EXPECT_EQ(pdfPageCount(out), 3);
    EXPECT_TRUE(pdfText(out, 3).contains(QStringLiteral("THIRD")));
    EXPECT_EQ(pdfPageSize(out, 1), QStringLiteral("841.89 x 595.276"));
}

TEST_F(ConverterTest, PaperSizesMapToPageCodes)
{
    label(header, QStringLiteral("x"));
    // One element is captured, then the same capture is saved under each paper code in turn.
    ASSERT_TRUE(pdf.AddPrintable(0, header->controls().back(), header, 0, 0, 0));
    // With orientation 1, paper 8 gives 1190.55 x 841.89 points, and both 10 and 1 give the same
    // size as 9.
    const std::pair<int, const char*> cases[] = {{8, "1190.55 x 841.89"}, {12, "1031.81 x 728.504"},
                                                 {13, "728.504 x 515.906"}, {11, "595.276 x 419.528"},
                                                 {10, "841.89 x 595.276"},  {1, "841.89 x 595.276"}};
    for (auto [paper, size] : cases) {
        pdf.SetPaper(paper, 1, 0, 0);
        ASSERT_TRUE(pdf.SaveToPDF(out)) << paper;
        EXPECT_EQ(pdfPageSize(out, 1), QString::fromLatin1(size)) << paper;
    }
    // Paper 69 takes its size in millimetres: 100 × 72 / 25.4 ≈ 283.465 by 50 mm ≈ 141.732 points.
    pdf.SetPaper(69, 0, 100, 50);
    ASSERT_TRUE(pdf.SaveToPDF(out));
    EXPECT_EQ(pdfPageSize(out, 1), QStringLiteral("283.465 x 141.732"));
    // A custom paper of 0 x 0 mm is refused by the library: no file at all.
    QFile::remove(out);
    pdf.SetPaper(69, 1, 0, 0);
    EXPECT_FALSE(pdf.SaveToPDF(out));
    EXPECT_FALSE(QFile::exists(out));
}

TEST_F(ConverterTest, LinesAreDrawnAlongTheTopAndLeftEdges)
{
    auto* hor = detail->add<TQRShape>();
    hor->Shape = TQRShapeType::qrsHorLine;
    hor->Width = 100;
    hor->Height = 10;
    auto* vert = detail->add<TQRShape>();
    vert->Shape = TQRShapeType::qrsVertLine;
    vert->Width = 10;
    vert->Height = 100;
    pdf.AddPrintable(0, hor, detail, 0, 0, 0);
    pdf.AddPrintable(0, vert, detail, 0, 0, 0);
    ASSERT_TRUE(pdf.SaveToPDF(out));
    // A horizontal line's rectangle collapses onto its top edge, and a vertical line's onto its
    // left edge.
    EXPECT_EQ(pdf.pages()[0][0].Rect.Bottom, pdf.pages()[0][0].Rect.Top);
    EXPECT_EQ(pdf.pages()[0][1].Rect.Right, pdf.pages()[0][1].Rect.Left);
    const QString content = QString::fromLatin1(readFileBytes(out));
    // Matches "x1 y1 m x2 y2 l" path segments. Capture groups 1 to 4 are x1, y1, x2, y2, so the
    // horizontal line has equal y values and the vertical line equal x values.
    const auto m = QRegularExpression(QStringLiteral("([0-9.]+) ([0-9.]+) m\\s+([0-9.]+) ([0-9.]+) l")).globalMatch(content);
    std::vector<QStringList> segments;
    for (auto it = m; it.hasNext();)
        segments.push_back(it.next().capturedTexts());
    // Exactly two segments means no other control draws a move-line path.
    ASSERT_EQ(segments.size(), 2u);
    EXPECT_EQ(segments[0][2], segments[0][4]);
    EXPECT_EQ(segments[1][1], segments[1][3]);
}

TEST_F(ConverterTest, ImagesAreDrawnWhateverFormatTheyCameFromAndLeaveNoTemporaryFiles)
{
    QImage pixels(50, 56, QImage::Format_RGB32);
    pixels.fill(Qt::blue);
    for (auto format : {TQRPicture::Format::Bitmap, TQRPicture::Format::Jpeg}) {
        auto* image = detail->add<TQRImage>();
        image->Left = 3;
        image->Width = 50;
        image->Height = 56;
        image->Picture.assign(pixels, format);
        ASSERT_TRUE(pdf.AddPrintable(0, image, detail, 0, 0, 0));
        EXPECT_TRUE(pdf.DrawImageElement(*std::make_unique<nsPDFDocument>(), last())); // no document: nothing drawn
    }
    ASSERT_TRUE(pdf.SaveToPDF(out));
    const QString list = runPdfTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), out});
    // Both the bitmap and the JPEG source end up embedded as 50 x 56 RGB JPEG images with 8 bits
    // per component.
    EXPECT_EQ(list.count(QRegularExpression(QStringLiteral("\\s50\\s+56\\s+rgb\\s+3\\s+8\\s+jpeg"))), 2) << list.toStdString();
    EXPECT_EQ(sbfFileCount(temp.path()), 0);
}

TEST_F(ConverterTest, ResetDropsPagesAndSettings)
{
    pdf.SetScale(150);
    pdf.SetPaper(12, 1, 3, 4);
    pdf.AddPrintable(1, label(header, QStringLiteral("x")), header, 0, 0, 0);
    // ResetSettings restores scale 100, paper 9, orientation 0 and a zero logical size, but keeps
    // the two captured pages. Only Reset drops them.
    pdf.ResetSettings();
    EXPECT_EQ(pdf.pages().size(), 2u);
    EXPECT_EQ(pdf.scale(), 100.0);
    EXPECT_EQ(pdf.paperSize(), 9);
    EXPECT_EQ(pdf.orientation(), 0);
    EXPECT_EQ(pdf.logicalWidth(), 0);
    pdf.Reset();
    EXPECT_TRUE(pdf.pages().empty());
}

TEST_F(ConverterTest, FooterGeometryHelpersAgreeWithTheLayout)
{
    // With the footer at 705.98, (705.98 − 105) / 60 ≈ 10.02 gives 10 rows.
    EXPECT_EQ(pdf.DetailRowsPerPage(report, *detail, footer), 10);
    // The footer top is not truncated here: 705.98.
    EXPECT_FALSE(pdf.DetailRowReachesFooter(report, *detail, 9, footer));
    // Row 9 ends at 105 + 10 × 60 = 705, short of 705.98. Row 10 ends at 765, past it.
    EXPECT_TRUE(pdf.DetailRowReachesFooter(report, *detail, 10, footer));
    EXPECT_EQ(pdf.DetailRowsPerPage(report, *detail, nullptr), 10); // (746 - 105) / 60
    // The first value converts along the 2100 → 794 axis: 127 × 794 / 2100 ≈ 48.02. The second
    // converts along the 2970 → 1123 axis.
    EXPECT_NEAR(pdf.PageValueToReport(report, 127, true), 48.02, 0.01);
    EXPECT_NEAR(pdf.PageValueToReport(report, 2970, false), 1123, 1e-9);
}
