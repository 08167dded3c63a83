// The stock list's print and PDF commands on a full book: 751 items listed,
// each with its own 1600 x 1200 JPEG photo, once with ordinary texts and once
// with the longest names (126 characters) and descriptions (about 500 units)
// the forms take. Next to them, the floor: libharu alone writing the same
// pages from texts (cut to the lines that show), rectangles and JPEG bytes
// made beforehand.
//
// The label of each PDF run is a hash of the written file, so that a change
// that should only make the command faster can be checked to keep its bytes.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>

#include <hpdf.h>
#include <malloc.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "controls/TBaseEdit.h"
#include "controls/XnsGrid.h"
#include "data/QuorviDef.h"
#include "platform/sys/Clock.h"
#include "platform/sys/ProgramFolder.h"
#include "platform/sys/TempFile.h"
#include "platform/text/Cp932.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/Fonts.h"
#include "report/StockListQRListForm.h"
#include "tests/print/CupsScheduler.h"

#include <cups/cups.h>

namespace {

constexpr int kItems = 751;
constexpr int kPhotoWidth = 1600;
constexpr int kPhotoHeight = 1200;

QString itemNumber(int i) { return QStringLiteral("BK-%1").arg(i, 4, 10, QLatin1Char('0')); }

// Distinct texts of a given length built from Japanese and ASCII pieces.
QString filler(int item, int length, int lineEvery)
{
    static const QString pieces[] = {QStringLiteral("ヴィンテージ"), QStringLiteral("腕時計"),
                                     QStringLiteral(" Cal.1234 "), QStringLiteral("（箱・保証書付き）"),
                                     QStringLiteral("美品"), QStringLiteral("ステンレス"), QStringLiteral("自動巻き"),
                                     QStringLiteral("ABC-987 "), QStringLiteral("限定モデル"), QStringLiteral("動作確認済み")};
    QString text = QStringLiteral("%1番").arg(item);
    int piece = item;
    int sinceBreak = 0;
    while (text.size() < length) {
        const QString& next = pieces[piece++ % 10];
        text += next;
        sinceBreak += int(next.size());
        if (lineEvery > 0 && sinceBreak >= lineEvery && text.size() + 2 < length) {
            text += QStringLiteral("\r\n");
            sinceBreak = 0;
        }
    }
    text.truncate(length);
    return text;
}

// Photos stay beside the benchmark between runs: making them takes longer
// than the runs themselves.
QString photoFolder()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/report_bench_book/PHOTO");
}

bool makePhotos()
{
    if (!QDir().mkpath(photoFolder()))
        return false;
    QList<int> missing;
    for (int i = 0; i < kItems; ++i)
        if (!QFile::exists(photoFolder() + QStringLiteral("/%1.jpg").arg(itemNumber(i))))
            missing << i;
    QtConcurrent::blockingMap(missing, [](int i) {
        QImage photo(kPhotoWidth, kPhotoHeight, QImage::Format_RGB32);
        QPainter painter(&photo);
        QLinearGradient gradient(0, 0, kPhotoWidth, kPhotoHeight);
        gradient.setColorAt(0, QColor::fromHsv((i * 37) % 360, 180, 220));
        gradient.setColorAt(1, QColor::fromHsv((i * 91) % 360, 120, 90));
        painter.fillRect(photo.rect(), gradient);
        uint32_t seed = uint32_t(i) * 2654435761u + 1;
        for (int k = 0; k < 4000; ++k) {
            seed = seed * 1664525u + 1013904223u;
            const int x = int(seed % kPhotoWidth);
            const int y = int((seed >> 11) % kPhotoHeight);
            painter.fillRect(x, y, 3 + int(seed >> 28), 3 + int((seed >> 24) & 15),
                             QColor::fromRgb(seed & 0xFFFFFF));
        }
        painter.end();
        photo.save(photoFolder() + QStringLiteral("/%1.jpg").arg(itemNumber(i)), "JPEG", 85);
    });
    for (int i = 0; i < kItems; ++i)
        if (!QFile::exists(photoFolder() + QStringLiteral("/%1.jpg").arg(itemNumber(i))))
            return false;
    return true;
}

// The book and the main grid as the main window lists it.
struct Book {
    XnsGrid grid;
    QTemporaryDir output;

    // Items beyond the photos made share theirs.
    explicit Book(bool longTexts, int items = kItems)
    {
        if (!makePhotos())
            qFatal("the benchmark's photos could not be made in %s", qPrintable(photoFolder()));
        setProgramFolderOverride(QFile::encodeName(QCoreApplication::applicationDirPath() + "/report_bench_book")
                                     .toStdString());
        setTempDirectoryOverride(QFile::encodeName(output.path()).toStdString());
        setClockOverride([] { return LocalTime{2026, 3, 7, 10, 0, 0, 0}; });
        StockData = StockStore();
        grid.SetColCount(15);
        grid.SetFixedRows(2);
        grid.SetRowCount(2 + items);
        for (int i = 0; i < items; ++i) {
            StockRecord record;
            record.ItemNumber = itemNumber(i);
            record.TradeName = longTexts ? filler(i, 126, 0) : QStringLiteral("腕時計 %1").arg(i);
            record.Description =
                longTexts ? filler(i * 7, 500, 60) : QStringLiteral("美品、動作確認済み\r\n箱付き%1").arg(i);
            record.Photo = itemNumber(i % kItems) + QStringLiteral(".jpg");
            StockData.Records.push_back(record);
            const int row = 2 + i;
            const int fee = 10000 + 137 * i;
            grid.SetCellStr(row, 2, record.ItemNumber);
            grid.SetCellStr(row, 3, record.TradeName);
            grid.SetCellStr(row, 4, QStringLiteral("1"));
            grid.SetCellStr(row, 5, FormatAmount(fee));
            grid.SetCellStr(row, 6, FormatAmount(fee / 10));
            grid.SetCellStr(row, 7, FormatAmount(500));
            grid.SetCellStr(row, 8, FormatAmount(fee + fee / 10 + 500));
            grid.SetCellStr(row, 9, FormatAmount(fee + fee / 10 + 500));
            grid.SetCellStr(row, 10, QStringLiteral("2026/01/15"));
            if (i % 3 == 0) {
                grid.SetCellStr(row, 11, FormatAmount(fee * 2));
                grid.SetCellStr(row, 12, FormatAmount(fee * 2 - 300));
                grid.SetCellStr(row, 13, QStringLiteral("2026/02/20"));
                grid.SetCellStr(row, 14, FormatAmount(fee - 800));
            }
        }
        grid.show();
    }
    ~Book()
    {
        StockData = StockStore();
        setClockOverride({});
        setTempDirectoryOverride({});
        setProgramFolderOverride("");
    }
    QString file(const QString& name) const { return output.filePath(name); }
};

QString fileHash(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("no file");
    return QString::fromLatin1(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1).toHex().left(12)) +
           QStringLiteral(" %1 bytes").arg(file.size());
}

void BM_PdfCommand(benchmark::State& state)
{
    Book book(state.range(0) != 0);
    QWidget owner;
    const QString pdf = book.file(QStringLiteral("list.pdf"));
    for (auto _ : state) {
        ScriptedFileDialogs dialogs;
        dialogs.expectSave(pdf);
        if (!SaveStockListPDF(&owner, &book.grid, dialogs))
            state.SkipWithError("the PDF was not written");
    }
    state.SetLabel(fileHash(pdf).toStdString());
    state.counters["pdf_bytes"] = double(QFileInfo(pdf).size());
}
BENCHMARK(BM_PdfCommand)->ArgName("long_texts")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// The command's steps one by one: the counting layout (photos decoded in the
// background meanwhile), the layout that is written, and the writing.
void BM_PdfCommandSteps(benchmark::State& state)
{
    Book book(state.range(0) != 0);
    QWidget owner;
    const QString pdf = book.file(QStringLiteral("steps.pdf"));
    double counting = 0, writtenLayout = 0, writing = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        TStockListQRListForm form(&owner, &book.grid);
        form.PhotosInBackground = true;
        form.StockQuickRep.Prepare();
        form.PhotosInBackground = false;
        counting += double(clock.nsecsElapsed()) / 1e6;
        clock.restart();
        form.PageCount = form.StockQuickRep.QRPrinter().PageCount();
        form.PDFData.Reset();
        form.StockQuickRep.Prepare();
        writtenLayout += double(clock.nsecsElapsed()) / 1e6;
        clock.restart();
        form.PDFData.SaveToPDF(pdf);
        writing += double(clock.nsecsElapsed()) / 1e6;
    }
    const double n = double(state.iterations());
    state.counters["count_layout_ms"] = counting / n;
    state.counters["write_layout_ms"] = writtenLayout / n;
    state.counters["save_ms"] = writing / n;
}
BENCHMARK(BM_PdfCommandSteps)->ArgName("long_texts")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// The photo cells of every row, decoded side by side as the layouts do.
void BM_PhotoCells(benchmark::State& state)
{
    Book book(false);
    QStringList paths;
    for (int i = 0; i < kItems; ++i)
        paths << photoFolder() + QStringLiteral("/%1.jpg").arg(itemNumber(i));
    for (auto _ : state)
        benchmark::DoNotOptimize(StockListPhotoCells(paths, 50, 56));
    state.counters["threads"] = QThreadPool::globalInstance()->maxThreadCount();
}
BENCHMARK(BM_PhotoCells)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PrintPreview(benchmark::State& state)
{
    Book book(state.range(0) != 0);
    QWidget owner;
    TQuickRep::setPreviewHook([](TQuickRep&, QPrintPreviewDialog&) {});
    for (auto _ : state)
        PrintStockList(&owner, &book.grid);
    TQuickRep::setPreviewHook({});
}
BENCHMARK(BM_PrintPreview)->ArgName("long_texts")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// The print preview's print to a PDF file (the print dialog's "PDF ファイル
// に出力") of the whole list, ten items a page, with copies: each sheet is
// painted once and its copies share its content, so ten copies take about
// the time and size of one.
void BM_PrintToFileCopies(benchmark::State& state)
{
    Book book(false, int(state.range(2)));
    QWidget owner;
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("list.pdf"));
    const int copies = int(state.range(0));
    const bool collate = state.range(1) != 0;
    TQuickRep::setPreviewHook([&](TQuickRep&, QPrintPreviewDialog& preview) {
        preview.printer()->setOutputFileName(file);
        preview.printer()->setCopyCount(copies);
        preview.printer()->setCollateCopies(collate);
        if (auto* pages = preview.findChild<QPrintPreviewWidget*>())
            pages->print();
    });
    for (auto _ : state)
        PrintStockList(&owner, &book.grid);
    TQuickRep::setPreviewHook({});
    state.counters["file_MB"] = double(QFileInfo(file).size()) / 1e6;
    state.counters["pages"] = double((state.range(2) + 9) / 10);
}
BENCHMARK(BM_PrintToFileCopies)
    ->ArgNames({"copies", "collate", "items"})
    ->Args({1, 1, kItems})
    ->Args({10, 1, kItems})
    ->Args({10, 0, kItems})
    ->Args({1, 1, 620})
    ->Args({1, 1, 2060})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// The same print to a printer of a scheduler of the benchmark's own, whose
// queue takes the document as it comes: the time runs until the scheduler
// took the job.
void BM_PrintToPrinter(benchmark::State& state)
{
    QTemporaryDir folder;
    // The scheduler's helpers run as another user and go through the folder.
    QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                             | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    const QString socket = folder.filePath(QStringLiteral("cups.sock"));
    CupsScheduler scheduler(socket, folder.filePath(QStringLiteral("cups")));
    const QString started = scheduler.start();
    const QString queued = started.isEmpty() ? scheduler.addFileQueue(QStringLiteral("bench")) : started;
    if (!queued.isEmpty()) {
        state.SkipWithError(qPrintable(queued));
        return;
    }
    ::setenv("CUPS_SERVER", QFile::encodeName(socket).constData(), 1);
    cupsSetServer(QFile::encodeName(socket).constData());
    Book book(false, int(state.range(0)));
    QWidget owner;
    TQuickRep::setPreviewHook([&](TQuickRep&, QPrintPreviewDialog& preview) {
        preview.printer()->setPrinterName(QStringLiteral("bench"));
        if (auto* pages = preview.findChild<QPrintPreviewWidget*>())
            pages->print();
    });
    bool printed = true;
    for (auto _ : state)
        printed = PrintStockList(&owner, &book.grid) && printed;
    TQuickRep::setPreviewHook({});
    if (!printed)
        state.SkipWithError("the scheduler did not take the job");
    state.counters["pages"] = double((state.range(0) + 9) / 10);
}
BENCHMARK(BM_PrintToPrinter)->ArgName("items")->Arg(620)->Arg(2060)->Unit(benchmark::kMillisecond)->Iterations(3);

// ---------------------------------------------------------------- the floor

struct FloorElement {
    int kind = 0;
    float x = 0, y = 0, w = 0, h = 0; // points, y up
    std::string font, text;
    float size = 0;
    HPDF_TextAlignment align = HPDF_TALIGN_LEFT;
    QByteArray jpeg;
};

// The captured pages of the command's second layout, in points, with the
// texts in Shift-JIS and the photo cells as JPEG bytes.
std::vector<std::vector<FloorElement>> floorPages(Book& book)
{
    QWidget owner;
    TStockListQRListForm form(&owner, &book.grid);
    form.StockQuickRep.Prepare();
    form.PageCount = form.StockQuickRep.QRPrinter().PageCount();
    form.PDFData.Reset();
    form.StockQuickRep.Prepare();
    const double kx = 841.89 / 1123.0;
    const double ky = 595.276 / 794.0;
    auto toCp932 = [](const QString& s) {
        return utf16ToCp932(std::u16string_view(reinterpret_cast<const char16_t*>(s.utf16()), size_t(s.size())));
    };
    std::vector<std::vector<FloorElement>> pages;
    for (const auto& page : form.PDFData.pages()) {
        auto& out = pages.emplace_back();
        for (const typQRepPDFData& e : page) {
            FloorElement f;
            f.kind = e.Kind;
            f.x = float(e.Rect.Left * kx);
            f.w = float((e.Rect.Right - e.Rect.Left) * kx);
            f.y = float(595.276 - e.Rect.Bottom * ky);
            f.h = float((e.Rect.Bottom - e.Rect.Top) * ky);
            f.font = toCp932(e.FontName);
            f.size = float(std::abs(e.FontSize) * ky);
            // Only the lines that can show (and one more): the library reads
            // a text to its end even when the box is full.
            const QStringList lines = QString(e.Text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(u'\n');
            const int shown = f.size > 0 ? int(f.h / f.size) + 2 : 1;
            f.text = toCp932(lines.mid(0, shown).join(u'\n'));
            f.align = e.Alignment == 1 ? HPDF_TALIGN_RIGHT : e.Alignment == 2 ? HPDF_TALIGN_CENTER : HPDF_TALIGN_LEFT;
            if (e.Kind == pekImage) {
                QBuffer buffer(&f.jpeg);
                buffer.open(QIODevice::WriteOnly);
                QImageWriter(&buffer, "jpeg").write(e.Picture.graphic());
            }
            out.push_back(std::move(f));
        }
    }
    return pages;
}

void BM_LibharuFloor(benchmark::State& state)
{
    Book book(state.range(0) != 0);
    const auto pages = floorPages(book);
    const std::string pdf = QFile::encodeName(book.file(QStringLiteral("floor.pdf"))).toStdString();
    for (auto _ : state) {
        HPDF_Doc doc = HPDF_New(nullptr, nullptr);
        HPDF_UseJPFonts(doc);
        HPDF_UseJPEncodings(doc);
        for (const auto& elements : pages) {
            HPDF_Page page = HPDF_AddPage(doc);
            HPDF_Page_SetSize(page, HPDF_PAGE_SIZE_A4, HPDF_PAGE_LANDSCAPE);
            for (const FloorElement& e : elements) {
                switch (e.kind) {
                case pekLabel:
                case pekMemo:
                    HPDF_Page_BeginText(page);
                    HPDF_Page_SetFontAndSize(page, HPDF_GetFont(doc, e.font.c_str(), "90ms-RKSJ-H"), e.size);
                    HPDF_Page_SetTextLeading(page, e.size);
                    HPDF_Page_TextRect(page, e.x, e.y + e.h, e.x + e.w, e.y, e.text.c_str(), e.align, nullptr);
                    HPDF_Page_EndText(page);
                    break;
                case pekRect:
                    HPDF_Page_SetLineWidth(page, 0.5f);
                    HPDF_Page_Rectangle(page, e.x, e.y, e.w, e.h);
                    HPDF_Page_Stroke(page);
                    break;
                case pekImage: {
                    HPDF_Image image = HPDF_LoadJpegImageFromMem(
                        doc, reinterpret_cast<const HPDF_BYTE*>(e.jpeg.constData()), HPDF_UINT(e.jpeg.size()));
                    HPDF_Page_DrawImage(page, image, e.x, e.y, e.w, e.h);
                    break;
                }
                default: break;
                }
            }
        }
        HPDF_SaveToFile(doc, pdf.c_str());
        HPDF_Free(doc);
    }
    state.SetLabel(fileHash(QFile::decodeName(pdf.c_str())).toStdString());
}
BENCHMARK(BM_LibharuFloor)->ArgName("long_texts")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// ---------------------------------------------------------------- memory after cancels

long residentKilobytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return 0;
}

// Resident memory after the first cancelled PDF command and after ten more.
void BM_CancelledPdfMemory(benchmark::State& state)
{
    Book book(true);
    QWidget owner;
    auto cancel = [&] {
        ScriptedFileDialogs dialogs;
        dialogs.expectSave(QString());
        SaveStockListPDF(&owner, &book.grid, dialogs);
        malloc_trim(0);
    };
    for (auto _ : state) {
        cancel();
        const long afterFirst = residentKilobytes();
        for (int i = 0; i < 10; ++i)
            cancel();
        state.counters["rss_after_1_MB"] = double(afterFirst) / 1024;
        state.counters["rss_after_11_MB"] = double(residentKilobytes()) / 1024;
    }
}
BENCHMARK(BM_CancelledPdfMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
