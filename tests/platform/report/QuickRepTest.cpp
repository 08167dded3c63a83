/*
 * Drives a banded report through layout, page recording, preview and PDF printing, and checks the
 * page geometry, the order of the report's events and the items recorded on each page. The
 * StockLikeReport fixture builds four bands and three labels. Its handlers hand out `rows` records
 * through OnNeedData and append each event to `log`, so a test sets `rows`, calls Prepare, then
 * reads the page count, the log or the labels copied onto a page. Separate tests cover font
 * measuring, picture saving, paper dimensions by orientation and fitting an area onto paper at one
 * scale.
 */
#include "platform/report/QuickRep.h"

#include <QFile>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Runs an external tool and returns only its standard output, waiting at most 60 seconds; a tool
// that cannot be started yields an empty string, so the preview test's expectations on pdfinfo and
// pdftotext then fail.
QString runTool(const QString& tool, const QStringList& args)
{
    QProcess p;
    p.start(tool, args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The stock list's layout: A4 landscape, 12.7 mm margins, a 37-unit page
// header, a 20-unit column header, 60-unit detail rows and a 40-unit footer.
struct StockLikeReport : ::testing::Test {
    TQuickRep report;
    TQRBand* header = nullptr;
    TQRBand* columns = nullptr;
    TQRBand* detail = nullptr;
    TQRBand* footer = nullptr;
    TQRLabel* title = nullptr;
    TQRLabel* cell = nullptr;
    TQRLabel* pageLabel = nullptr;
    // Number of records OnNeedData hands out before it reports no more; each test sets it before
    // Prepare.
    int rows = 0;
    // Index of the next record. OnNeedData advances it before the row prints, so the detail band's
    // AfterPrint sees the row just printed as next - 1.
    int next = 0;
    // Events in the order the report raised them, such as "need@1" for a data request on page 1 or
    // "row3@1" for row 3 printed on page 1.
    std::vector<std::string> log;

    void SetUp() override
    {
        report.Page.Orientation = TPrinterOrientation::poLandscape;
        header = report.createBand(TQRBandType::rbPageHeader);
        header->Height = 37;
        columns = report.createBand(TQRBandType::rbColumnHeader);
        columns->Height = 20;
        detail = report.createBand(TQRBandType::rbDetail);
        detail->Height = 60;
        footer = report.createBand(TQRBandType::rbPageFooter);
        footer->Height = 40;
        // Stacks the bands once their heights are set: the page header at the top margin, 48, and
        // each band right under the one before, 48 + 37 = 85, 85 + 20 = 105, 105 + 60 = 165.
        report.arrangeBands();
        title = header->add<TQRLabel>();
        title->Top = 12;
        title->Caption = QStringLiteral("TITLE");
        cell = detail->add<TQRLabel>();
        cell->Left = 4;
        cell->Top = 2;
        cell->Width = 100;
        cell->Height = 57;
        pageLabel = footer->add<TQRLabel>();
        pageLabel->Top = 20;
        pageLabel->Height = 13;

        // Resetting next here lets Prepare run more than once on one fixture and start from row 0
        // each time.
        report.BeforePrint = [this](TQuickRep&, bool&) { next = 0; log.push_back("before"); };
        // The first request comes before any page has started, which the log shows as need@0; a
        // row prints only after its request reported more.
        report.OnNeedData = [this](TQuickRep& r, bool& more) {
            more = next < rows;
            log.push_back("need@" + std::to_string(r.PageNumber()));
            if (more)
                cell->Caption = QStringLiteral("ROW%1").arg(next++);
        };
        // The footer label is captioned at each page start, so the copy recorded on each page
        // carries that page's number.
        report.OnStartPage = [this](TQuickRep& r) {
            pageLabel->Caption = QStringLiteral("PAGE%1").arg(r.PageNumber());
            log.push_back("start" + std::to_string(r.PageNumber()));
        };
        report.OnEndPage = [this](TQuickRep& r) { log.push_back("end" + std::to_string(r.PageNumber())); };
        detail->AfterPrint = [this](TQRBand&, bool) {
            log.push_back("row" + std::to_string(next - 1) + "@" + std::to_string(report.PageNumber()));
        };
        report.AfterPrint = [this](TQuickRep&) { log.push_back("after"); };
    }

    // Captions and tops of the labels printed on a page.
    std::vector<std::pair<QString, int>> labelsOn(int page) const
    {
        // Keeps only TQRLabel items, in recorded order; the column header band holds no label and
        // adds nothing.
        std::vector<std::pair<QString, int>> found;
        for (const auto& item : report.QRPrinter().Pages().at(std::size_t(page)).Items)
            if (auto* label = dynamic_cast<const TQRLabel*>(item.get()))
                found.emplace_back(label->Caption, label->Top);
        return found;
    }
};

} // namespace

// At 96 dpi, A4 landscape is 1123 x 794 and the 12.7 mm margins are 48 units, leaving bands 1123 -
// 2 * 48 = 1027 wide. The page footer prints at 705, near the bottom margin, not at its stacked
// top of 165. Page.Length and Page.Width are in tenths of a millimetre, swapped for landscape.
TEST_F(StockLikeReport, BandsAreStackedInsideTheMargins)
{
    EXPECT_EQ(report.Width(), 1123);
    EXPECT_EQ(report.Height(), 794);
    for (TQRBand* band : {header, columns, detail, footer}) {
        EXPECT_EQ(band->Left, 48);
        EXPECT_EQ(band->Width, 1027);
    }
    EXPECT_EQ(header->Top, 48);
    EXPECT_EQ(columns->Top, 85);
    EXPECT_EQ(detail->Top, 105);
    EXPECT_EQ(footer->Top, 165);
    EXPECT_EQ(report.pageFooterTop(), 705);
    EXPECT_EQ(report.Page.Length(), 2100);
    EXPECT_EQ(report.Page.Width(), 2970);
}

// Detail rows print between 105 and the footer at 705, which is 600 units, so ten 60-unit rows
// fit. 751 rows need ceil(751 / 10) = 76 pages, 20 rows stop at two pages, and zero rows still
// give one page.
TEST_F(StockLikeReport, TenRowsFitOnAPageAndNoPageIsLeftWithoutRows)
{
    const std::pair<int, int> cases[] = {{0, 1}, {1, 1}, {10, 1}, {11, 2}, {20, 2}, {25, 3}, {751, 76}};
    for (auto [n, pages] : cases) {
        rows = n;
        report.Prepare();
        EXPECT_EQ(report.QRPrinter().PageCount(), pages) << n;
        EXPECT_EQ(int(report.QRPrinter().Pages().size()), pages) << n;
    }
}

// Row 10 is already fetched when it turns out not to fit, so page 1 ends and page 2 starts before
// it prints. The last request on page 2 returns no more, and only then do end2 and after follow.
TEST_F(StockLikeReport, RowThatDoesNotFitIsPrintedAfterTheNextPageStarted)
{
    rows = 11;
    report.Prepare();
    std::vector<std::string> expected{"before", "need@0", "start1"};
    for (int r = 0; r < 10; ++r) {
        expected.push_back("row" + std::to_string(r) + "@1");
        expected.push_back("need@1");
    }
    for (const char* step : {"end1", "start2", "row10@2", "need@2", "end2", "after"})
        expected.push_back(step);
    EXPECT_EQ(log, expected);
}

// Recorded items are copies placed in page coordinates: the title at 48 + 12 = 60, row r at 105 +
// 60 r + 2, the footer label at 705 + 20 = 725, and the first row's left at 48 + 4 = 52. Page 2
// starts its rows again at 105 + 2 = 107. A copy belongs to no band.
TEST_F(StockLikeReport, PrintedPagesHoldCopiesAtTheirPagePositions)
{
    rows = 12;
    report.Prepare();
    const auto first = labelsOn(0);
    ASSERT_EQ(first.size(), 12u); // title, ten rows, footer
    EXPECT_EQ(first[0], std::make_pair(QStringLiteral("TITLE"), 60));
    for (int r = 0; r < 10; ++r)
        EXPECT_EQ(first[std::size_t(r) + 1], std::make_pair(QStringLiteral("ROW%1").arg(r), 105 + r * 60 + 2));
    EXPECT_EQ(first[11], std::make_pair(QStringLiteral("PAGE1"), 725));
    const auto second = labelsOn(1);
    ASSERT_EQ(second.size(), 4u);
    EXPECT_EQ(second[1], std::make_pair(QStringLiteral("ROW10"), 107));
    EXPECT_EQ(second[2], std::make_pair(QStringLiteral("ROW11"), 167));
    EXPECT_EQ(second[3].first, QStringLiteral("PAGE2"));
    const auto& item = report.QRPrinter().Pages()[0].Items[1];
    EXPECT_EQ(item->Left, 52);
    EXPECT_EQ(item->parentBand(), nullptr);
}

// Had the earlier pages been kept, a second Prepare would leave four pages. Fifteen rows give two
// pages, each with a title and a footer label: 15 + 2 * 2 = 19 labels.
TEST_F(StockLikeReport, LayingOutAgainStartsFromNoPages)
{
    rows = 15;
    report.Prepare();
    report.Prepare();
    EXPECT_EQ(report.QRPrinter().PageCount(), 2);
    EXPECT_EQ(labelsOn(0).size() + labelsOn(1).size(), 15u + 2 * 2);
}

// The exception from OnStartPage reaches the caller, yet AfterPrint has run by then.
TEST_F(StockLikeReport, AfterPrintFollowsAlsoWhenAHandlerThrows)
{
    rows = 3;
    report.OnStartPage = [](TQuickRep&) { throw std::runtime_error("boom"); };
    EXPECT_THROW(report.Prepare(), std::runtime_error);
    EXPECT_EQ(log.back(), "after");
}

// With PrintIfEmpty off and no rows, nothing is recorded. A BeforePrint that clears its flag
// records nothing either, but AfterPrint still runs. Turning FirstPageHeader and LastPageFooter
// off drops only the title on page 1 and the footer on the last page.
TEST_F(StockLikeReport, OptionsDecideWhatIsPrinted)
{
    report.PrintIfEmpty = false;
    report.Prepare();
    EXPECT_EQ(report.QRPrinter().PageCount(), 0);

    report.PrintIfEmpty = true;
    report.BeforePrint = [](TQuickRep&, bool& print) { print = false; };
    report.Prepare();
    EXPECT_EQ(report.QRPrinter().PageCount(), 0);
    EXPECT_EQ(log.back(), "after");

    report.BeforePrint = [this](TQuickRep&, bool&) { next = 0; };
    report.FirstPageHeader = false;
    report.LastPageFooter = false;
    rows = 11;
    report.Prepare();
    auto has = [this](int page, const QString& caption) {
        for (const auto& [text, top] : labelsOn(page))
            if (text == caption)
                return true;
        return false;
    };
    EXPECT_FALSE(has(0, QStringLiteral("TITLE")));
    EXPECT_TRUE(has(1, QStringLiteral("TITLE")));
    EXPECT_TRUE(has(0, QStringLiteral("PAGE1")));
    EXPECT_FALSE(has(1, QStringLiteral("PAGE2")));
}

// New controls take the report's font, and deleting a control removes it from its band's list. The
// five controls are cell plus the four added; once extra is gone, image is last.
TEST_F(StockLikeReport, DeletedControlsLeaveTheirBand)
{
    report.Font = {QStringLiteral("ＭＳ ゴシック"), -12};
    EXPECT_EQ(detail->add<TQRMemo>()->Font, report.Font);
    EXPECT_EQ(detail->add<TQRLabel>()->Font, report.Font);
    auto* extra = detail->add<TQRShape>();
    auto* image = detail->add<TQRImage>();
    EXPECT_EQ(detail->controlCount(), 5);
    EXPECT_EQ(extra->parentReport(), &report);
    delete extra;
    EXPECT_EQ(detail->controlCount(), 4);
    EXPECT_EQ(detail->controls().back(), image);
}

TEST_F(StockLikeReport, PreviewLaysOutShowsAndPrintsTheRecordedPages)
{
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("preview.pdf"));
    rows = 11;
    report.ReportTitle = QStringLiteral("在庫一覧表");
    report.AfterPreview = [this](TQuickRep&) { log.push_back("afterPreview"); };
    bool shown = false;
    // The hook takes the place of showing the dialog. It receives the dialog after the pages are
    // laid out, so the test can inspect the title, size and zoom and print the recorded pages to a
    // PDF file.
    TQuickRep::setPreviewHook([&](TQuickRep& r, QPrintPreviewDialog& dialog) {
        shown = true;
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("在庫一覧表"));
        EXPECT_EQ(dialog.size(), QSize(1200, 800));
        EXPECT_EQ(r.QRPrinter().PageCount(), 2);
        auto* view = dialog.findChild<QPrintPreviewWidget*>();
        ASSERT_NE(view, nullptr);
        EXPECT_DOUBLE_EQ(view->zoomFactor(), 1.0);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(out);
        r.Print(printer);
    });
    report.Preview();
    // Cleared so that later Preview calls do not reach this lambda, whose captured locals end with
    // the test.
    TQuickRep::setPreviewHook({});
    EXPECT_TRUE(shown);
    EXPECT_EQ(log.back(), "afterPreview");
    const QString info = runTool(QStringLiteral("pdfinfo"), {out});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+2")))) << info.toStdString();
    // 842 x 595 points is A4 in landscape.
    EXPECT_TRUE(info.contains(QStringLiteral("842 x 595 pts"))) << info.toStdString();
    // Extracts text from page 2 onward (-f 2) to standard output (-); the absence of ROW9 shows
    // rows 0 to 9 stayed on page 1.
    const QString text = runTool(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QStringLiteral("2"), out, QStringLiteral("-")});
    EXPECT_TRUE(text.contains(QStringLiteral("ROW10")));
    EXPECT_TRUE(text.contains(QStringLiteral("PAGE2")));
    EXPECT_FALSE(text.contains(QStringLiteral("ROW9")));
}

// A height of -12 gives a pixel size of 12. The widths show 6 units per half-width character (7
// characters, 42) and 12 per full-width character (2 characters, 24).
TEST(QRTypes, FontsMeasureWithTheSubstitutedFamilies)
{
    TQRFont gothic{QStringLiteral("ＭＳ ゴシック"), -12};
    EXPECT_EQ(gothic.textWidth(QStringLiteral("123,456")), 42);
    EXPECT_EQ(gothic.textWidth(QStringLiteral("在庫")), 24);
    EXPECT_EQ(gothic.toQFont().pixelSize(), 12);
}

// saveToFile writes the picture's own format, checked by its leading signature bytes, while
// saveAsBitmap writes a bitmap whatever the format. A picture without an image refuses to save and
// reports itself empty.
TEST(QRTypes, PicturesAreWrittenInTheirOwnFormatOrAsBitmap)
{
    QTemporaryDir dir;
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::green);
    const std::pair<TQRPicture::Format, QByteArray> cases[] = {
        {TQRPicture::Format::Bitmap, "BM"}, {TQRPicture::Format::Jpeg, "\xFF\xD8"}, {TQRPicture::Format::Png, "\x89PNG"}};
    for (const auto& [format, magic] : cases) {
        const TQRPicture picture(image, format);
        const QString path = dir.filePath(QStringLiteral("p"));
        ASSERT_TRUE(picture.saveToFile(path));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_TRUE(f.readAll().startsWith(magic));
        f.close();
        ASSERT_TRUE(picture.saveAsBitmap(path));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_TRUE(f.readAll().startsWith("BM"));
    }
    EXPECT_FALSE(TQRPicture().saveToFile(dir.filePath(QStringLiteral("none"))));
    EXPECT_TRUE(TQRPicture(QImage(), TQRPicture::Format::Png).isEmpty());
}

// Sizes are in tenths of a millimetre: B4 is 2570 x 3640, and landscape swaps the two. A custom
// paper uses CustomWidth and CustomLength as given, and an id outside the listed sizes gives A4's
// length of 2970.
TEST(QRTypes, PaperTurnsWithTheOrientation)
{
    TQRPage page;
    page.PaperSize = TQRPaperSize::B4;
    page.Orientation = TPrinterOrientation::poLandscape;
    EXPECT_EQ(page.Width(), 3640);
    EXPECT_EQ(page.Length(), 2570);
    page.PaperSize = TQRPaperSize::Custom;
    page.CustomWidth = 1000;
    page.CustomLength = 500;
    page.Orientation = TPrinterOrientation::poPortrait;
    EXPECT_EQ(page.Width(), 1000);
    EXPECT_EQ(page.Length(), 500);
    page.PaperSize = TQRPaperSize(200);
    EXPECT_EQ(page.Length(), 2970);
}

// The list goes onto any paper whole and undistorted: one scale across and
// down, centred in the area the margins leave; the report's own margins on
// its own paper leave the page as designed.
TEST(QRTypes, AnAreaFitsOntoPaperOfAnyProportionsByOneScale)
{
    struct Case {
        const char* name;
        QRectF area;
        QRectF target;
        double scale;
        QPointF offset;
    };
    const QSizeF page(1123, 794); // A4 landscape at 96 dpi
    const QRectF whole(QPointF(), page);
    const QRectF list(48, 48, 1027, 698); // inside margins of 12.7 mm
    const Case cases[] = {
        {"the same paper", whole, whole, 1.0, {0, 0}},
        {"the same paper at 1200 dpi", whole, QRectF(0, 0, 14034, 9922), 9922 / 794.0,
         {(14034 - 1123 * 9922 / 794.0) / 2, 0}},
        {"A4 portrait", whole, QRectF(0, 0, 794, 1123), 794 / 1123.0, {0, (1123 - 794 * 794 / 1123.0) / 2}},
        {"Letter landscape", whole, QRectF(0, 0, 1056, 816), 1056 / 1123.0, {0, (816 - 794 * 1056 / 1123.0) / 2}},
        {"a long strip", whole, QRectF(0, 0, 4000, 100), 100 / 794.0, {(4000 - 1123 * 100 / 794.0) / 2, 0}},
        {"no paper", whole, QRectF(), 1.0, {0, 0}},
        {"the list inside the same margins", list, list, 1.0, {0, 0}},
        {"the list inside wider margins at the left", list, QRectF(148, 48, 927, 698), 927 / 1027.0,
         {148 - 48 * 927 / 1027.0, 48 + (698 - 698 * 927 / 1027.0) / 2 - 48 * 927 / 1027.0}},
    };
    // The expected scale is the smaller of the two target/area ratios, and the spare length on the
    // other axis is split evenly. For A4 portrait the scale is 794 / 1123 ≈ 0.707, the placed
    // height ≈ 561 and the y offset ≈ (1123 - 561) / 2 ≈ 281. The offset also subtracts the area's
    // top-left times the scale, so the list's corner at 48 lands at the target's left of 148.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TQRPageFit fit = fitAreaOnto(c.area, c.target);
        EXPECT_NEAR(fit.scale, c.scale, 1e-9);
        EXPECT_NEAR(fit.offset.x(), c.offset.x(), 1e-6);
        EXPECT_NEAR(fit.offset.y(), c.offset.y(), 1e-6);
        // An empty target gives scale 1 and no offset, and it has no inside to place anything in.
        if (c.target.isEmpty())
            continue;
        // Never beyond the target, and touching it on one axis.
        const QRectF placed(fit.offset + c.area.topLeft() * fit.scale, c.area.size() * fit.scale);
        // Widened by 1e-6 so that rounding on an edge the area touches does not fail the
        // containment check.
        EXPECT_TRUE(c.target.adjusted(-1e-6, -1e-6, 1e-6, 1e-6).contains(placed));
        EXPECT_TRUE(std::abs(placed.width() - c.target.width()) < 1e-6
                    || std::abs(placed.height() - c.target.height()) < 1e-6);
    }
}
