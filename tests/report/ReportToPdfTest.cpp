// The report pack and the converter together, wired the way the stock list
// report uses them: headers captured when a page starts, each detail row once
// it has been placed on its page, the footer when the page ends.
#include "report/Nsqreppdf.h"

#include "tests/report/PdfTools.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// A report with page header, column header, detail and footer bands, whose band events feed every
// printed control to the converter.
struct CapturedReport : ::testing::Test {
    // Declared first, so the override is set before report and pdf are built and stays until after
    // they are destroyed.
    ScopedTempFolder temp;
    TQuickRep report;
    nsQRepPDFConverter pdf;
    TQRBand* header = report.createBand(TQRBandType::rbPageHeader);
    TQRBand* columns = report.createBand(TQRBandType::rbColumnHeader);
    TQRBand* detail = report.createBand(TQRBandType::rbDetail);
    TQRBand* footer = report.createBand(TQRBandType::rbPageFooter);
    TQRLabel* item = nullptr;
    TQRLabel* amount = nullptr;
    TQRMemo* memo = nullptr;
    TQRImage* photo = nullptr;
    TQRLabel* pageLabel = nullptr;
    // rows is how many detail rows OnNeedData supplies, next is the next row to supply, rowOnPage
    // is the row index passed to AddPrintable, and pageCount comes from the first pass.
    int rows = 0;
    int next = 0;
    int rowOnPage = 0;
    int pageCount = 0;

    template <class T>
    T* place(TQRBand* band, int left, int top, int width, int height)
    {
        T* c = band->add<T>();
        c->Left = left;
        c->Top = top;
        c->Width = width;
        c->Height = height;
        // Only labels get AutoSize, set off here; the other control types keep what add<T> gave
        // them.
        if constexpr (std::is_same_v<T, TQRLabel>)
            c->AutoSize = false;
        return c;
    }
    void captureBand(TQRBand* band, int row)
    {
        for (TQRPrintable* c : band->controls())
            pdf.AddPrintable(std::max(0, report.PageNumber() - 1), c, band, row, 0, 0);
    }

    void SetUp() override
    {
        report.Page.Orientation = TPrinterOrientation::poLandscape;
        report.Font = {QStringLiteral("ＭＳ ゴシック"), -12};
        header->Height = 37;
        columns->Height = 20;
        detail->Height = 60;
        footer->Height = 40;
        report.arrangeBands();
        auto* title = place<TQRLabel>(header, 0, 12, 1027, 22);
        title->Caption = QStringLiteral("在庫一覧表");
        title->Alignment = TQRAlignment::taCenter;
        title->Font = {QStringLiteral("ＭＳ ゴシック"), -21};
        auto* columnTitle = place<TQRLabel>(columns, 1, 4, 100, 13);
        columnTitle->Caption = QStringLiteral("品番");
        // These unfilled shapes are the frames the first test counts as " re" operators: one per
        // page from the column header and one per detail row.
        place<TQRShape>(columns, 0, 0, 102, 20)->BrushClear = true;
        place<TQRShape>(detail, 0, 0, 102, 60)->BrushClear = true;
        item = place<TQRLabel>(detail, 4, 2, 94, 57);
        amount = place<TQRLabel>(detail, 110, 2, 51, 57);
        amount->Alignment = TQRAlignment::taRightJustify;
        memo = place<TQRMemo>(detail, 170, 2, 107, 57);
        photo = place<TQRImage>(detail, 290, 2, 50, 56);
        pageLabel = place<TQRLabel>(footer, 0, 20, 1027, 13);
        pageLabel->Alignment = TQRAlignment::taCenter;
        for (TQRLabel* l : {item, amount, pageLabel, columnTitle})
            l->Font = report.Font;
        memo->Font = report.Font;

        report.BeforePrint = [this](TQuickRep&, bool&) {
            // Gives the converter the report's paper, logical size and zoom. In the tests, 60
            // report units come out as about 44.98 pt.
            pdf.SetPaper(int(report.Page.PaperSize), int(report.Page.Orientation), 0, 0);
            pdf.SetLogicalPageSize(report.Width(), report.Height());
            pdf.SetScale(report.Zoom);
            // exportPdf prepares twice, and the second pass must supply rows from 0 again.
            next = 0;
            rowOnPage = 0;
        };
        report.OnNeedData = [this](TQuickRep&, bool& more) {
            // With rows 0, the first call ends the data, which gives the empty one-page list.
            more = next < rows;
            if (!more)
                return;
            // Zero-padded to four digits, e.g. row 7 gives "ITEM-0007".
            item->Caption = QStringLiteral("ITEM-%1").arg(next, 4, 10, QLatin1Char('0'));
            // Row 0's amount carries CR LF breaks, which the first test reads back as "1,234,56"
            // and "7". Other rows give next*100, e.g. "500" for row 5.
            amount->Caption = next == 0 ? QStringLiteral("1,234,56\r\n7\r\n") : QStringLiteral("%1").arg(next * 100);
            memo->Lines = {QStringLiteral("説明%1").arg(next), QStringLiteral("二行目")};
            // A white bitmap the size of the photo box; the tests expect one JPEG per row in
            // pdfimages' list.
            QImage cell(50, 56, QImage::Format_RGB32);
            cell.fill(Qt::white);
            photo->Picture.assign(cell, TQRPicture::Format::Bitmap);
            ++next;
        };
        // A row is captured once it has been placed on its page; rowOnPage counts the rows on that
        // page.
        detail->AfterPrint = [this](TQRBand& band, bool) { captureBand(&band, rowOnPage++); };
        report.OnStartPage = [this](TQuickRep& r) {
            // The footer is captured at page end and so shows this caption. In the first pass
            // pageCount is still 0, giving "(n/0)".
            pageLabel->Caption = QStringLiteral("(%1/%2)").arg(r.PageNumber()).arg(pageCount);
            if (r.PageNumber() != 1)
                rowOnPage = 0;
            captureBand(header, 0);
            captureBand(columns, 0);
        };
        report.OnEndPage = [this](TQuickRep&) { captureBand(footer, 0); };
    }

    // Count the pages, then capture the layout that knows the count, then save.
    bool exportPdf(const QString& file)
    {
        report.Prepare();
        pageCount = report.QRPrinter().PageCount();
        // Drops the first pass's captures, whose footers read "(n/0)".
        pdf.Reset();
        report.Prepare();
        return pdf.SaveToPDF(file);
    }
};

} // namespace

TEST_F(CapturedReport, EveryRowLandsOnceOnThePageItIsPrintedOn)
{
    // 10 rows fit a page, so 25 rows give 3 pages; row r lands on page r/10+1, e.g. row 13 on page
    // 2.
    rows = 25;
    const QString out = temp.file(QStringLiteral("list.pdf"));
    ASSERT_TRUE(exportPdf(out));
    ASSERT_EQ(pdfPageCount(out), 3);
    for (int page = 1; page <= 3; ++page) {
        const QString text = pdfText(out, page);
        EXPECT_TRUE(text.contains(QStringLiteral("在庫一覧表"))) << page;
        EXPECT_TRUE(text.contains(QStringLiteral("品番"))) << page;
        EXPECT_TRUE(text.contains(QStringLiteral("(%1/3)").arg(page))) << text.toStdString();
        // Shows that no capture from the counting pass reached the file.
        EXPECT_FALSE(text.contains(QStringLiteral("/0)")));
        for (int r = 0; r < rows; ++r) {
            const QString id = QStringLiteral("ITEM-%1").arg(r, 4, 10, QLatin1Char('0'));
            EXPECT_EQ(text.count(id), r / 10 + 1 == page ? 1 : 0) << id.toStdString() << " page " << page;
        }
    }
    const QString first = pdfText(out, 1);
    EXPECT_TRUE(first.contains(QStringLiteral("1,234,56")));
    // The "7" after the CR LF break stands as a word of its own.
    EXPECT_TRUE(first.contains(QRegularExpression(QStringLiteral("(^|\\s)7(\\s|$)"))));
    EXPECT_TRUE(first.contains(QStringLiteral("説明3")));
    EXPECT_TRUE(first.contains(QStringLiteral("二行目")));
    // Rows follow each other 60 report units (44.98 pt) apart from the detail
    // band's top, on every page alike.
    const QString boxes = runPdfTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), out, QStringLiteral("-")})
                              .replace(QChar(0x2011), QLatin1Char('-'));
    auto topOf = [&](const QString& word) {
        const auto m = QRegularExpression(QStringLiteral("yMin=\"([0-9.]+)\"[^>]*>%1<").arg(word)).match(boxes);
        return m.hasMatch() ? m.captured(1).toDouble() : -1.0;
    };
    const double row0 = topOf(QStringLiteral("ITEM-0000"));
    // Bounds for the first row's top, in report units converted at 0.7497 pt each.
    EXPECT_GT(row0, 105 * 0.7497);
    EXPECT_LT(row0, 165 * 0.7497);
    // Rows 3 and 13 both sit 180 units (about 134.95 pt) below row 0, so page 2's fourth row lies
    // where page 1's does.
    EXPECT_NEAR(topOf(QStringLiteral("ITEM-0003")) - row0, 3 * 60 * 0.74972, 0.05);
    EXPECT_NEAR(topOf(QStringLiteral("ITEM-0013")) - row0, 3 * 60 * 0.74972, 0.05);
    const QString images = runPdfTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), out});
    EXPECT_EQ(images.count(QStringLiteral(" jpeg ")), 25);
    // Frames: the column header's and one per row.
    EXPECT_EQ(pdfContents(readFileBytes(out)).count(" re\n"), 3 + 25);
    // No "sbf" file is left in the test's temporary folder.
    EXPECT_EQ(sbfFileCount(temp.path()), 0);
}

TEST_F(CapturedReport, AnEmptyListStillGivesOnePageWithItsHeaders)
{
    const QString out = temp.file(QStringLiteral("在庫一覧.pdf")); // a native (UTF-8) path
    ASSERT_TRUE(exportPdf(out));
    ASSERT_TRUE(QFileInfo::exists(out));
    // Zero rows still print one page with its headers and a footer of "(1/1)".
    EXPECT_EQ(pdfPageCount(out), 1);
    EXPECT_TRUE(pdfText(out).contains(QStringLiteral("(1/1)")));
    EXPECT_FALSE(pdfText(out).contains(QStringLiteral("ITEM")));
}

TEST_F(CapturedReport, ExactlyFullPagesGetNoTrailingEmptyPage)
{
    rows = 20;
    const QString out = temp.file(QStringLiteral("full.pdf"));
    ASSERT_TRUE(exportPdf(out));
    // 20 rows fill exactly two pages, with no third, empty page.
    EXPECT_EQ(pdfPageCount(out), 2);
    EXPECT_TRUE(pdfText(out, 2).contains(QStringLiteral("ITEM-0019")));
    EXPECT_TRUE(pdfText(out, 2).contains(QStringLiteral("(2/2)")));
}

TEST(ConverterWithoutPages, SavesADocumentWithoutPages)
{
    ScopedTempFolder temp;
    nsQRepPDFConverter pdf;
    const QString out = temp.file(QStringLiteral("none.pdf"));
    // With nothing captured, the file is still written, with a page count of 0.
    EXPECT_TRUE(pdf.SaveToPDF(out));
    EXPECT_TRUE(readFileBytes(out).contains("/Count 0"));
}

// The store's limit of 751 items: 76 pages, every row once, one picture per
// row, and nothing left in the temporary folder.
TEST_F(CapturedReport, TheLargestListFillsSeventySixPages)
{
    rows = 751;
    const QString out = temp.file(QStringLiteral("large.pdf"));
    ASSERT_TRUE(exportPdf(out));
    // 751 rows at 10 a page give 75 full pages plus one page holding row 750 alone.
    ASSERT_EQ(pdfPageCount(out), 76);
    const QString last = pdfText(out, 76);
    EXPECT_TRUE(last.contains(QStringLiteral("(76/76)")));
    EXPECT_TRUE(last.contains(QStringLiteral("ITEM-0750")));
    EXPECT_FALSE(last.contains(QStringLiteral("ITEM-0749")));
    const QString all = pdfText(out);
    // Every row appears exactly once across the document.
    EXPECT_EQ(all.count(QStringLiteral("ITEM-")), 751);
    EXPECT_EQ(runPdfTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), out}).count(QStringLiteral(" jpeg ")), 751);
    EXPECT_EQ(sbfFileCount(temp.path()), 0);
}
