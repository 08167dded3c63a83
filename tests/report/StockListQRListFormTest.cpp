// The stock list report form and its print and PDF commands, driven from a
// main grid filled the way the main window fills it.
#include "tests/report/StockListReportFixture.h"

#include "platform/sys/FileIo.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>

#include <cmath>

namespace {

// ---------------------------------------------------------------- columns and layout

TEST_F(StockListReport, BuildsFifteenColumnsFittedToTheBand)
{
    TStockListQRListForm form(&owner, &grid);
    const QStringList headers{QStringLiteral("写真"),   QStringLiteral("品番"),     QStringLiteral("商品名"),
                              QStringLiteral("商品説明"), QStringLiteral("数"),       QStringLiteral("仕入"),
                              QStringLiteral("仕入税"),  QStringLiteral("経費"),     QStringLiteral("原価"),
                              QStringLiteral("在庫金額"), QStringLiteral("仕入日"),   QStringLiteral("販売価格"),
                              QStringLiteral("振込金額"), QStringLiteral("販売日"),   QStringLiteral("粗利")};
    const std::vector<int> kinds{17, 0, 1, 2, 3, 6, 7, 8, 10, 11, 12, 13, 14, 15, 16};
    const std::vector<int> widths{54, 91, 117, 109, 29, 59, 59, 59, 59, 64, 73, 54, 59, 73, 59};
    ASSERT_EQ(form.Columns.size(), 15u);
    EXPECT_EQ(form.FitMode, 1);
    bool print = true;
    form.StockQuickRepBeforePrint(form.StockQuickRep, print);
    for (size_t i = 0; i < 15; ++i) {
        EXPECT_EQ(form.Columns[i].Header, headers[int(i)]) << i;
        EXPECT_EQ(form.Columns[i].Kind, kinds[i]) << i;
        EXPECT_EQ(form.Columns[i].PrintWidth, widths[i]) << i;
    }
    // The photo cell and the controls' order on the bands.
    auto* photo = dynamic_cast<TQRImage*>(form.DetailControls[0]);
    ASSERT_NE(photo, nullptr);
    EXPECT_EQ(QRect(photo->Left, photo->Top, photo->Width, photo->Height), QRect(3, 2, 50, 56));
    EXPECT_NE(dynamic_cast<TQRMemo*>(form.DetailControls[3]), nullptr);
    EXPECT_EQ(form.DetailBand->controls()[1], form.DetailControls[0]);
    EXPECT_EQ(form.ColumnHeaderBand->controlCount(), 30);
    auto* amount = dynamic_cast<TQRLabel*>(form.DetailControls[5]);
    ASSERT_NE(amount, nullptr);
    EXPECT_EQ(amount->Alignment, TQRAlignment::taRightJustify);
    EXPECT_EQ(amount->Width, 51);
    EXPECT_EQ(dynamic_cast<TQRLabel*>(form.DetailControls[10])->Alignment, TQRAlignment::taLeftJustify);
    EXPECT_EQ(form.HeaderLabel->Caption, QStringLiteral("2026/3/7"));
    form.StockQuickRepAfterPrint(form.StockQuickRep);
    EXPECT_EQ(form.DetailBand->controlCount(), 0);
    EXPECT_EQ(form.DetailControls[0], nullptr);
}

TEST_F(StockListReport, FitsColumnWidthsByMode)
{
    struct Case { int fitMode; std::vector<int> widths; int band; std::vector<int> expected; };
    const Case cases[] = {
        {1, {60, 100, 120}, 200, {42, 71, 85}},
        {1, {60, 100, 40}, 200, {60, 100, 40}},
        {1, {60, 100, 41}, 200, {59, 99, 40}},
        {2, {30, 50, 20}, 200, {60, 100, 40}},
        {0, {60, 100, 120}, 200, {60, 100, 120}},
    };
    for (const Case& c : cases) {
        TStockListQRListForm form(&owner, &grid);
        form.FitMode = c.fitMode;
        form.Columns.clear();
        for (int w : c.widths)
            form.Columns.push_back({true, 0, 2, QString(), QString(), w, 0});
        form.ColumnHeaderBand->Width = c.band;
        bool print = true;
        form.StockQuickRepBeforePrint(form.StockQuickRep, print);
        for (size_t i = 0; i < c.widths.size(); ++i)
            EXPECT_EQ(form.Columns[i].PrintWidth, c.expected[i]) << "mode " << c.fitMode << " column " << i;
        form.StockQuickRepAfterPrint(form.StockQuickRep);
    }
}

// ---------------------------------------------------------------- cell texts

TEST_F(StockListReport, WrapTextBreaksBetweenAnyTwoCharacters)
{
    TStockListQRListForm form(&owner, &grid);
    form.WLabel->setFont(form.StockQuickRep.Font.toQFont());
    const int full = form.WLabel->fontMetrics().horizontalAdvance(QStringLiteral("在"));
    ASSERT_EQ(full, 12); // the report font measures as the PDF's font does
    struct Case { QString text; int width; QStringList lines; };
    const Case cases[] = {
        {QStringLiteral("在庫一覧"), 3 * full + 1, {QStringLiteral("在庫一"), QStringLiteral("覧")}},
        {QStringLiteral("在庫"), 3 * full + 1, {QStringLiteral("在庫")}},
        {QString(), 50, {}},
        {QStringLiteral("1,234,567"), 51, {QStringLiteral("1,234,56"), QStringLiteral("7")}},
        {QStringLiteral("在庫一覧表です"), 2 * full + 1, {QStringLiteral("在庫"), QStringLiteral("一覧"), QStringLiteral("表で"), QStringLiteral("す")}},
        // ∑, which the font lacks, counts as wide as the Σ the PDF draws.
        {QStringLiteral("∑∑∑∑"), 3 * full + 1, {QStringLiteral("∑∑∑"), QStringLiteral("∑")}},
        {QStringLiteral("あ∑い∑"), 3 * full + 1, {QStringLiteral("あ∑い"), QStringLiteral("∑")}},
        // Narrower than one character: one character a line, nothing lost.
        {QStringLiteral("在庫一"), 5, {QStringLiteral("在"), QStringLiteral("庫"), QStringLiteral("一")}},
    };
    for (const Case& c : cases) {
        QStringList lines{QStringLiteral("stale")};
        form.WrapText(lines, c.text, c.width);
        EXPECT_EQ(lines, c.lines) << c.text.toStdString() << " in " << c.width;
    }
}

// The wrapping guesses line ends from single characters' advances; the lines
// must still be those of measuring every prefix, in a fixed-pitch and in a
// proportional font with kerning pairs.
TEST_F(StockListReport, WrapTextGivesTheLinesOfMeasuringEveryPrefix)
{
    TStockListQRListForm form(&owner, &grid);
    auto scanned = [&](const QString& text, int width) {
        const QFontMetrics metrics = form.WLabel->fontMetrics();
        QStringList lines;
        qsizetype start = 0;
        while (start < text.size()) {
            qsizetype end = start + 1;
            while (end < text.size() && metrics.horizontalAdvance(text.mid(start, end + 1 - start)) < width)
                ++end;
            lines << text.mid(start, end - start);
            start = end;
        }
        return lines;
    };
    const QString texts[] = {
        QStringLiteral("AVAWAVATo Ty.Yo fi ffi WAVE LTA"),
        QStringLiteral("ヴィンテージ腕時計 Cal.1234（箱・保証書付き）ｶﾀｶﾅ半角と全角ＡＢＣ、。"),
        QStringLiteral("iiiiiiiiiiWWWWWWWWWW1,234,567-89"),
    };
    for (const char16_t* family : {u"ＭＳ ゴシック", u"ＭＳ Ｐゴシック", u"Arial"}) {
        QFont font(QString::fromUtf16(family));
        font.setPixelSize(12);
        form.WLabel->setFont(font);
        for (const QString& text : texts)
            for (int width : {1, 7, 12, 13, 25, 51, 107, 300}) {
                QStringList lines;
                form.WrapText(lines, text, width);
                EXPECT_EQ(lines, scanned(text, width))
                    << QString::fromUtf16(family).toStdString() << " " << text.toStdString() << " in " << width;
            }
    }
}

TEST(StockListCellNumber, ReadsTheGridsAmountTexts)
{
    struct Case { const char16_t* text; QString printed; };
    const Case cases[] = {
        {u"1,234", QStringLiteral("1,234")},
        {u"-1,234", QStringLiteral("-1,234")},
        {u"-", QStringLiteral("0")},
        {u"", QString()},
        {u"12-3", QString()},
        {u"12a", QString()},
        {u"１２", QString()},
        {u"123456789012345678901234567890123", QString()},
        {u"2,147,483,647", QStringLiteral("2,147,483,647")},
        {u"99,999,999,999", QString()}, // beyond 32 bits: empty, not a clipped amount
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatAmount(StockListCellNumber(QString::fromUtf16(c.text))), c.printed)
            << QString::fromUtf16(c.text).toStdString();
}

// ---------------------------------------------------------------- photo cells

TEST(StockListPhotoPlacement, CentresSmallSidesAndSqueezesLargeOnes)
{
    EXPECT_EQ(StockListPhotoPlacement(QSize(20, 20), QSize(50, 56)), QRect(15, 18, 19, 19));
    EXPECT_EQ(StockListPhotoPlacement(QSize(200, 100), QSize(50, 56)), QRect(0, 0, 49, 55));
    EXPECT_EQ(StockListPhotoPlacement(QSize(20, 300), QSize(50, 56)), QRect(15, 0, 19, 55));
}

TEST_F(StockListReport, PhotoCellsReadByExtensionOrStayWhite)
{
    writePhoto(QStringLiteral("a.JPG"), QSize(20, 20), "JPEG");
    writePhoto(QStringLiteral("b.png"), QSize(200, 100), "PNG");
    writePhoto(QStringLiteral("c.bmp"), QSize(20, 20), "BMP");
    writePhoto(QStringLiteral("d.gif.jpg"), QSize(20, 20), "PNG"); // a PNG under a JPEG name
    writePhoto(QStringLiteral("e.tif"), QSize(20, 20), "PNG");
    writePhoto(QStringLiteral("f.jpg"), QSize(400, 300), "JPEG");
    cutOff(QStringLiteral("f.jpg"));
    writePhoto(QStringLiteral("g.bmp"), QSize(40, 40), "BMP");
    cutOff(QStringLiteral("g.bmp"));
    struct Case { const char* name; bool drawn; QPoint inside; };
    const Case cases[] = {
        {"a.JPG", true, QPoint(20, 25)}, {"b.png", true, QPoint(1, 1)}, {"c.bmp", true, QPoint(20, 25)},
        {"d.gif.jpg", false, {}},       {"e.tif", false, {}},        {"missing.jpg", false, {}},
        {"f.jpg", false, {}},           {"g.bmp", false, {}},
    };
    for (const Case& c : cases) {
        const QImage cell = StockListPhotoCell(photoPath(QLatin1String(c.name)), 50, 56);
        ASSERT_EQ(cell.size(), QSize(50, 56)) << c.name;
        const bool red = c.drawn && qRed(cell.pixel(c.inside)) > 150 && qGreen(cell.pixel(c.inside)) < 100;
        EXPECT_EQ(red, c.drawn) << c.name;
        if (QLatin1String(c.name) == QLatin1String("a.JPG")) {
            EXPECT_EQ(cell.pixel(14, 25), qRgb(255, 255, 255)); // left of the centred photo
            EXPECT_EQ(cell.pixel(34, 25), qRgb(255, 255, 255)); // one short of its right edge
        }
        if (!c.drawn) {
            EXPECT_TRUE(allWhite(cell)) << c.name;
        }
    }
}

TEST_F(StockListReport, PhotoCellsDecodedTogetherMatchOneByOne)
{
    writePhoto(QStringLiteral("a.jpg"), QSize(300, 200), "JPEG");
    writePhoto(QStringLiteral("b.png"), QSize(20, 20), "PNG");
    writePhoto(QStringLiteral("c.jpg"), QSize(20, 20), "PNG"); // unreadable as JPEG
    const QStringList paths{photoPath(QStringLiteral("a.jpg")), photoPath(QStringLiteral("missing.jpg")),
                            photoPath(QStringLiteral("b.png")), photoPath(QStringLiteral("c.jpg")),
                            photoPath(QStringLiteral("a.jpg"))};
    const std::vector<QImage> cells = StockListPhotoCells(paths, 50, 56);
    ASSERT_EQ(cells.size(), size_t(paths.size()));
    for (qsizetype i = 0; i < paths.size(); ++i)
        EXPECT_EQ(cells[size_t(i)], StockListPhotoCell(paths[i], 50, 56)) << i;
    EXPECT_TRUE(StockListPhotoCells({}, 50, 56).empty());
}

// Every row's photo is decoded before the rows are laid out; each row still
// gets its own photo's cell, whether it shares a file or has none.
TEST_F(StockListReport, LaidOutRowsCarryTheirOwnPhotoCells)
{
    const int n = 23;
    fillList(n);
    for (int i = 0; i < n; ++i) {
        StockRecord& record = StockData.Records[size_t(i)];
        if (i % 7 == 6) {
            record.Photo = StockData.Records[0].Photo; // shared with the first row
        } else if (!record.Photo.isEmpty()) {
            QImage photo(QSize(80 + i, 60), QImage::Format_RGB32);
            photo.fill(QColor(10 * i, 255 - 10 * i, 40));
            ASSERT_TRUE(photo.save(photoPath(record.Photo)));
        }
    }
    TStockListQRListForm form(&owner, &grid);
    form.StockQuickRep.Prepare();
    std::vector<QImage> printed;
    for (const auto& page : form.StockQuickRep.QRPrinter().Pages())
        for (const auto& item : page.Items)
            if (auto* image = dynamic_cast<const TQRImage*>(item.get()))
                printed.push_back(image->Picture.graphic());
    ASSERT_EQ(printed.size(), size_t(n));
    for (int i = 0; i < n; ++i) {
        const QString photo = StockData.Records[size_t(i)].Photo;
        if (photo.isEmpty())
            EXPECT_EQ(printed[size_t(i)].pixel(25, 28), qRgb(255, 255, 255)) << i;
        else
            EXPECT_EQ(printed[size_t(i)], StockListPhotoCell(photoPath(photo), 50, 56)) << i;
    }
}

// The frames printed on the first page, in report units.
std::vector<QRect> firstPageFrames(const TQuickRep& report)
{
    std::vector<QRect> frames;
    for (const auto& item : report.QRPrinter().Pages().front().Items)
        if (auto* shape = dynamic_cast<const TQRShape*>(item.get()))
            frames.push_back(QRect(shape->Left, shape->Top, shape->Width, shape->Height));
    return frames;
}

// Share of dark pixels along a line of the picture, the best of the pixel rows
// (or columns) next to where the line should be; 1 for a line too short to
// hold a pixel away from the corners.
double darkShare(const QImage& image, bool horizontal, double at, double from, double to)
{
    double best = 0;
    for (int line = int(at) - 1; line <= int(at) + 1; ++line) {
        int dark = 0, all = 0;
        for (int i = int(std::ceil(from)); i <= int(std::floor(to)); ++i, ++all) {
            const QPoint p = horizontal ? QPoint(i, line) : QPoint(line, i);
            if (image.rect().contains(p) && qGray(image.pixel(p)) < 128)
                ++dark;
        }
        best = std::max(best, all > 0 ? double(dark) / all : 1.0);
    }
    return best;
}

// The first frame edge that does not show in a picture of the page drawn
// at scale pixels a unit from origin; empty when every edge shows. Edges are
// checked away from the corners, through the pixel they cover.
std::string missingFrameEdge(const QImage& page, const std::vector<QRect>& frames, double scale, QPointF origin)
{
    for (const QRect& f : frames) {
        const double left = f.left() * scale + origin.x(), right = (f.left() + f.width()) * scale + origin.x();
        const double top = f.top() * scale + origin.y(), bottom = (f.top() + f.height()) * scale + origin.y();
        const double inset = 3 * scale + 1;
        const struct { bool horizontal; double at, from, to; const char* edge; } edges[] = {
            {true, top + 0.5 * scale, left + inset, right - inset, "top"},
            {true, bottom - 0.5 * scale, left + inset, right - inset, "bottom"},
            {false, left + 0.5 * scale, top + inset, bottom - inset, "left"},
            {false, right - 0.5 * scale, top + inset, bottom - inset, "right"},
        };
        for (const auto& e : edges)
            if (darkShare(page, e.horizontal, e.at, e.from, e.to) < 0.9)
                return QStringLiteral("%1 of the frame at %2,%3").arg(QLatin1String(e.edge)).arg(f.left()).arg(f.top())
                    .toStdString();
    }
    return {};
}

// The preview window's zoom steps.
const double kPreviewZooms[] = {0.125, 0.25, 0.5, 1.0, 1.25, 1.5, 2.0, 4.0};

// The preview shows the pages scaled to its zoom, at whatever fraction of a
// pixel the page lands on: every frame of a full page, down to the last row's
// bottom edge, must stay visible at every zoom step.
TEST_F(StockListReport, EveryFrameShowsAtEveryZoomStep)
{
    fillList(10);
    TStockListQRListForm form(&owner, &grid);
    form.StockQuickRep.Prepare();
    const std::vector<QRect> frames = firstPageFrames(form.StockQuickRep);
    ASSERT_EQ(frames.size(), 15u * 11);
    for (double zoom : kPreviewZooms)
        for (double shift : {0.0, 0.25, 0.5, 0.75}) {
            QImage page(int(1123 * zoom) + 2, int(794 * zoom) + 2, QImage::Format_RGB32);
            page.fill(Qt::white);
            QPainter painter(&page);
            painter.translate(shift, shift);
            painter.scale(zoom, zoom);
            form.StockQuickRep.paintPage(painter, 0);
            painter.end();
            EXPECT_EQ(missingFrameEdge(page, frames, zoom, QPointF(shift, shift)), "")
                << "zoom " << zoom << " shift " << shift;
        }
}

// The same through the preview window itself, which records the pages at the
// printer's resolution and shows them scaled down.
TEST_F(StockListReport, PreviewWindowShowsEveryFrame)
{
    fillList(10);
    int previews = 0;
    TQuickRep::setPreviewHook([&](TQuickRep& report, QPrintPreviewDialog& dialog) {
        ++previews;
        auto* preview = dialog.findChild<QPrintPreviewWidget*>();
        auto* view = preview ? preview->findChild<QGraphicsView*>() : nullptr;
        ASSERT_NE(view, nullptr);
        preview->updatePreview();
        const std::vector<QRect> frames = firstPageFrames(report);
        for (double zoom : kPreviewZooms) {
            preview->setZoomFactor(zoom);
            // The first page's paper in the scene, in the middle of its item
            // (which holds a shadow around it).
            const QSizeF paperSize = dialog.printer()->pageLayout().fullRectPixels(dialog.printer()->resolution()).size();
            QRectF paper;
            for (QGraphicsItem* item : view->scene()->items()) {
                const QRectF r = item->sceneBoundingRect();
                if (r.width() > paperSize.width() && (paper.isNull() || r.top() < paper.top()))
                    paper = QRectF(r.center() - QPointF(paperSize.width(), paperSize.height()) / 2, paperSize);
            }
            ASSERT_FALSE(paper.isNull());
            const QTransform toView = view->viewportTransform();
            const QRectF shown = toView.mapRect(paper);
            const QRect source = shown.toAlignedRect();
            QImage page(source.size(), QImage::Format_RGB32);
            page.fill(Qt::gray);
            QPainter painter(&page);
            view->render(&painter, QRectF(page.rect()), source);
            painter.end();
            EXPECT_EQ(missingFrameEdge(page, frames, shown.width() / 1123, shown.topLeft() - source.topLeft()), "")
                << "zoom " << zoom;
        }
    });
    PrintStockList(&owner, &grid);
    TQuickRep::setPreviewHook({});
    EXPECT_EQ(previews, 1);
}

// ---------------------------------------------------------------- the PDF command

TEST_F(StockListPdf, EmptyListGivesOnePageOfHeaders) { checkList(0); }
TEST_F(StockListPdf, OneRow) { checkList(1); }
TEST_F(StockListPdf, TenRowsFillOnePageExactly) { checkList(10); }
TEST_F(StockListPdf, ElevenRowsStartASecondPage) { checkList(11); }
TEST_F(StockListPdf, TheStoresLimitOf751Items) { checkList(751); }

// The command decodes the photos while the file is being chosen; the file it
// writes is the one a layout with every photo decoded first writes.
TEST_F(StockListPdf, PhotosDecodedWhileTheFileIsChosenAreAllWritten)
{
    const PdfRun run = exportList(23);
    const QString reference = temp.file(QStringLiteral("reference.pdf"));
    {
        TStockListQRListForm form(&owner, &grid);
        form.StockQuickRep.Prepare();
        form.PageCount = form.StockQuickRep.QRPrinter().PageCount();
        form.PDFData.Reset();
        form.StockQuickRep.Prepare();
        ASSERT_TRUE(form.PDFData.SaveToPDF(reference));
    }
    EXPECT_TRUE(run.bytes == readFileBytes(reference));
}

TEST_F(StockListPdf, RowsCarryTheirTextsAndStepSixtyUnitsDownThePage)
{
    const PdfRun run = exportList(11);
    const QString& first = run.pages[0];
    for (const char16_t* text : {u"商品3", u"説明3", u"二行目", u"1,003", u"2026/01/15", u"-250"})
        EXPECT_TRUE(first.contains(QString::fromUtf16(text))) << QString::fromUtf16(text).toStdString();
    auto topOf = [&](int page, const QString& word) { return pdfWordTop(run.file, page, word); };
    const double row0 = topOf(1, itemNumber(0));
    EXPECT_GT(row0, 105 * 0.7497);
    EXPECT_LT(row0, 165 * 0.7497);
    EXPECT_NEAR(topOf(1, itemNumber(9)) - row0, 9 * 60 * 0.74972, 0.05);
    EXPECT_NEAR(topOf(2, itemNumber(10)), row0, 0.05);
}

// Each text box spaces its lines by its own font (12 px, about 9 pt), not by
// the first text of the page (the 11 px date), as the preview does.
TEST_F(StockListPdf, DescriptionLinesAreSpacedByTheirOwnFont)
{
    const PdfRun run = exportList(1);
    const double pointsPerUnit = 595.276 / 794;
    const double first = pdfWordTop(run.file, 1, QStringLiteral("説明0"));
    const double second = pdfWordTop(run.file, 1, QStringLiteral("二行目"));
    ASSERT_GT(first, 105 * pointsPerUnit);
    EXPECT_NEAR(second - first, 12 * pointsPerUnit, 0.05);
}

// Text wrapped by the report's measure must fit the PDF's font too: the PDF
// library draws nothing of a line that is too wide for its box.
TEST_F(StockListPdf, WrappedTextsAppearWholeInThePdf)
{
    fillList(1);
    StockData.Records[0].Description =
        QStringLiteral("説明文は欄の幅で折り返されます\r\nABCDEFGHIJKLMNOPQRSTU");
    grid.SetCellStr(2, 3, QStringLiteral("とても長い商品名の折り返し確認用です"));
    grid.SetCellStr(2, 5, FormatAmount(1234567));
    TStockListQRListForm measure(&owner, &grid);
    measure.WLabel->setFont(measure.StockQuickRep.Font.toQFont());
    QStringList expected;
    for (const QString& line : StockData.Records[0].Description.split(QStringLiteral("\r\n"))) {
        QStringList wrapped;
        measure.WrapText(wrapped, line, 107);
        expected += wrapped;
    }
    QStringList name;
    measure.WrapText(name, grid.GetCellStr(2, 3), 109);
    expected += name;
    expected << QStringLiteral("1,234,56");
    ASSERT_EQ(expected.size(), 7); // four memo lines (as many as its box holds), two name lines

    const QString file = temp.file(QStringLiteral("wrapped.pdf"));
    ScriptedFileDialogs dialogs;
    dialogs.expectSave(file);
    ASSERT_TRUE(SaveStockListPDF(&owner, &grid, dialogs));
    QString text = pdfText(file);
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    for (const QString& line : expected)
        EXPECT_TRUE(text.contains(QString(line).remove(QLatin1Char(' ')))) << line.toStdString();
}

// A photo cut off before its end prints as a white cell in the preview and
// the PDF alike, not half drawn.
TEST_F(StockListPdf, CutOffPhotoPrintsWhite)
{
    fillList(2);
    writePhoto(StockData.Records[0].Photo, QSize(1600, 1200), "JPEG");
    cutOff(StockData.Records[0].Photo);
    {
        TStockListQRListForm form(&owner, &grid);
        form.StockQuickRep.Prepare();
        std::vector<QImage> printed;
        for (const auto& item : form.StockQuickRep.QRPrinter().Pages().front().Items)
            if (auto* image = dynamic_cast<const TQRImage*>(item.get()))
                printed.push_back(image->Picture.graphic());
        ASSERT_EQ(printed.size(), 2u);
        EXPECT_TRUE(allWhite(printed[0]));
        EXPECT_FALSE(allWhite(printed[1]));
    }
    const QString file = temp.file(QStringLiteral("cut.pdf"));
    ScriptedFileDialogs dialogs;
    dialogs.expectSave(file);
    ASSERT_TRUE(SaveStockListPDF(&owner, &grid, dialogs));
    const QString images = temp.file(QStringLiteral("img"));
    runPdfTool(QStringLiteral("pdfimages"), {QStringLiteral("-png"), file, images});
    const QImage first(images + QStringLiteral("-000.png"));
    const QImage second(images + QStringLiteral("-001.png"));
    ASSERT_FALSE(first.isNull());
    ASSERT_FALSE(second.isNull());
    EXPECT_TRUE(allWhite(first, 2)); // JPEG may round white by a step or two
    EXPECT_FALSE(allWhite(second, 2));
}

TEST_F(StockListPdf, HiddenListAndUnknownItemsPrintNoStoredData)
{
    fillList(3);
    grid.hide(); // the main window hides the list when nothing matches
    const QString hidden = temp.file(QStringLiteral("hidden.pdf"));
    ScriptedFileDialogs dialogs;
    dialogs.expectSave(hidden);
    ASSERT_TRUE(SaveStockListPDF(&owner, &grid, dialogs));
    EXPECT_FALSE(pdfText(hidden).contains(QStringLiteral("S-")));
    EXPECT_TRUE(pdfText(hidden).contains(QStringLiteral("(1/1)")));

    grid.show();
    setRow(2, QStringLiteral("X-9999"), QStringLiteral("行方不明"), 5);
    const QString unknown = temp.file(QStringLiteral("unknown.pdf"));
    dialogs.expectSave(unknown);
    ASSERT_TRUE(SaveStockListPDF(&owner, &grid, dialogs));
    const QString text = pdfText(unknown);
    EXPECT_TRUE(text.contains(QStringLiteral("X-9999")));
    EXPECT_TRUE(text.contains(QStringLiteral("行方不明")));
    EXPECT_FALSE(text.contains(QStringLiteral("説明0")));
    EXPECT_EQ(runPdfTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), unknown}).count(QStringLiteral(" jpeg ")), 3);
}

// Nothing stays after a cancel: neither the form nor its decoded photos, so
// repeated cancels cost no more than the first.
TEST_F(StockListPdf, CancelledDialogWritesNothingAndKeepsNothing)
{
    fillList(12);
    for (int attempt = 0; attempt < 3; ++attempt) {
        ScriptedFileDialogs dialogs;
        ScriptedMessageBoxResponder messages;
        dialogs.expectSave(QString());
        EXPECT_FALSE(SaveStockListPDF(&owner, &grid, dialogs));
        EXPECT_TRUE(dialogs.allAnswered());
        EXPECT_TRUE(messages.shown().isEmpty());
        EXPECT_TRUE(owner.findChildren<TStockListQRListForm*>().isEmpty()) << attempt;
        EXPECT_EQ(StockListQRListForm, nullptr);
    }
    EXPECT_TRUE(QDir(temp.file(QString())).entryList(QDir::Files).isEmpty());
}

const QString kPdfSaveFailed =
    QStringLiteral("PDFファイル[%1]の保存に失敗しました。正しくないパスかアクセス権が存在しない可能性があります。");

TEST_F(StockListPdf, FileThatCannotBeMadeIsReported)
{
    fillList(1);
    const QString tooLong = temp.file(QString(300, QLatin1Char('x')) + QStringLiteral(".pdf"));
    const QString noFolder = temp.file(QStringLiteral("no/such/folder/list.pdf"));
    for (const QString& file : {tooLong, noFolder}) {
        ScriptedFileDialogs dialogs;
        ScriptedMessageBoxResponder messages;
        dialogs.expectSave(file);
        messages.expectError(kPdfSaveFailed.arg(file));
        EXPECT_FALSE(SaveStockListPDF(&owner, &grid, dialogs));
        EXPECT_TRUE(messages.allAnswered());
        EXPECT_TRUE(messages.failures().isEmpty()) << messages.failures().join(u'\n').toStdString();
        EXPECT_FALSE(QFileInfo::exists(file));
        EXPECT_TRUE(owner.findChildren<TStockListQRListForm*>().isEmpty());
    }
    EXPECT_EQ(sbfFileCount(temp.path()), 0);
}

// The replacing rename fails at the last step: the old file keeps its bytes.
TEST_F(StockListPdf, FailedReplaceIsReportedAndKeepsTheOldFile)
{
    fillList(1);
    const QString file = temp.file(QStringLiteral("old.pdf"));
    const QByteArray old("%PDF-old contents\n");
    {
        QFile existing(file);
        ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
        existing.write(old);
    }
    FileIoFunctions failingRename = systemFileIo();
    failingRename.rename = [](const char*, const char*) {
        errno = EACCES;
        return -1;
    };
    ScriptedFileDialogs dialogs;
    ScriptedMessageBoxResponder messages;
    dialogs.expectSave(file);
    messages.expectError(kPdfSaveFailed.arg(file));
    {
        ScopedFileIo io(failingRename);
        EXPECT_FALSE(SaveStockListPDF(&owner, &grid, dialogs));
    }
    EXPECT_TRUE(messages.allAnswered());
    EXPECT_EQ(readFileBytes(file), old);
    EXPECT_EQ(QDir(temp.file(QString())).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("old.pdf")});
}

// ---------------------------------------------------------------- the print command

TEST_F(StockListReport, PrintShowsThePreviewOfTheCountedPagesAndEnds)
{
    fillList(11);
    int previews = 0;
    TQuickRep::setPreviewHook([&](TQuickRep& report, QPrintPreviewDialog& dialog) {
        ++previews;
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Mirevo Freeware Edition(在庫一覧表)"));
        EXPECT_EQ(dialog.size(), QSize(1200, 800));
        ASSERT_EQ(report.QRPrinter().PageCount(), 2);
        ASSERT_NE(StockListQRListForm, nullptr);
        EXPECT_EQ(StockListQRListForm->PageCount, 2);
        EXPECT_EQ(StockListQRListForm->parentWidget(), &owner);
        // The footer of the first page shows the total.
        bool footer = false;
        for (const auto& item : report.QRPrinter().Pages().front().Items)
            if (auto* label = dynamic_cast<const TQRLabel*>(item.get()))
                footer = footer || label->Caption == QStringLiteral("(1/2)");
        EXPECT_TRUE(footer);
    });
    PrintStockList(&owner, &grid);
    TQuickRep::setPreviewHook({});
    EXPECT_EQ(previews, 1);
    EXPECT_EQ(StockListQRListForm, nullptr);
    EXPECT_TRUE(owner.findChildren<TStockListQRListForm*>().isEmpty());
}

} // namespace
