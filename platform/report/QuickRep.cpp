#include "platform/report/QuickRep.h"

#include "platform/report/PdfPageRepeats.h"
#include "platform/report/PrintSubmission.h"
#include "platform/report/QRPageSetup.h"
#include "platform/report/QRPrintDialog.h"
#include "platform/sys/AtomicFile.h"
#include "platform/sys/TempFile.h"
#include "platform/ui/DecoratedWindowPlacement.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QPageLayout>
#include <QPaintEngine>
#include <QPageSize>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPdfWriter>
#include <QPrinter>
#include <QTransform>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numeric>

namespace {

// How long a print system may take to answer before the print is reported as
// unconfirmed.
constexpr std::chrono::seconds kPrintSystemPatience{15};

const TQRBandType kStackOrder[] = {TQRBandType::rbPageHeader, TQRBandType::rbColumnHeader, TQRBandType::rbDetail,
                                   TQRBandType::rbPageFooter};

TQuickRep::PreviewHook& previewHook()
{
    static TQuickRep::PreviewHook hook;
    return hook;
}

// The printer last printed with from a preview; empty for none.
QString& printerPrintedWith()
{
    static QString printer;
    return printer;
}

void fire(const std::function<void(TQuickRep&)>& event, TQuickRep& sender)
{
    if (event)
        event(sender);
}

// The preview window paints the pages on its printer for itself too, through
// an engine that records pictures; only a paint through the printer's own
// engine is a print.
bool isPreviewPainting(QPrinter& printer)
{
    const QPaintEngine* engine = printer.paintEngine();
    return engine && engine->type() == QPaintEngine::Picture;
}

std::vector<int> everyPage(int pageCount)
{
    std::vector<int> every(std::size_t(std::max(0, pageCount)));
    std::iota(every.begin(), every.end(), 0);
    return every;
}

QMarginsF marginsOf(const QPageLayout& page) { return page.margins(QPageLayout::Millimeter); }

bool printedToFile(const QPrinter& printer) { return printer.outputFormat() == QPrinter::PdfFormat; }

// The job options but the copies, for a document that holds its copies.
QList<QPair<QByteArray, QByteArray>> withoutCopies(QList<QPair<QByteArray, QByteArray>> options)
{
    static const QList<QByteArray> copies = {"copies", "Collate", "multiple-document-handling"};
    options.removeIf([](const QPair<QByteArray, QByteArray>& option) { return copies.contains(option.first); });
    return options;
}

// The sheets the print dialog and the set-up chose: the pages, how many on
// a sheet and in what order the sheets print, on the page of the set-up.
// A file has no sides: a viewer shows its sheets one by one.
TQRSheets sheetsChosen(const QPrinter& printer, const TQRPrintSetUp& setUp, int pageCount)
{
    TQRPageChoice choice;
    choice.ranges = printer.pageRanges();
    choice.set = setUp.pageSet;
    TQRSheets sheets;
    sheets.pages = pagesChosen(pageCount, choice);
    sheets.perSheet = setUp.pagesPerSheet;
    sheets.lastSheetFirst = printer.pageOrder() == QPrinter::LastPageFirst;
    sheets.twoSided = !printedToFile(printer) && printer.duplex() != QPrinter::DuplexNone;
    sheets.margins = marginsOf(setUp.page);
    return sheets;
}

// A PDF file that its writer finished: a file cut short lacks its end.
bool isWholePdf(const QByteArray& pdf)
{
    return pdf.startsWith("%PDF-") && pdf.trimmed().endsWith("%%EOF");
}

// The file holds the bytes given, whole, or is as it was.
bool replaceWhole(const QString& path, const QByteArray& bytes)
{
    AtomicFileWriter file(std::filesystem::path(QFile::encodeName(path).toStdString()));
    return file.open() && file.write(std::string_view(bytes.constData(), std::size_t(bytes.size()))) && file.commit();
}

QPageSize pageSizeOf(const TQRPage& page)
{
    switch (page.PaperSize) {
    case TQRPaperSize::Letter:
    case TQRPaperSize::LetterSmall: return QPageSize(QPageSize::Letter);
    case TQRPaperSize::Tabloid: return QPageSize(QPageSize::Tabloid);
    case TQRPaperSize::Ledger: return QPageSize(QPageSize::Ledger);
    case TQRPaperSize::Legal: return QPageSize(QPageSize::Legal);
    case TQRPaperSize::Statement: return QPageSize(QPageSize::Statement);
    case TQRPaperSize::Executive: return QPageSize(QPageSize::Executive);
    case TQRPaperSize::A3: return QPageSize(QPageSize::A3);
    case TQRPaperSize::A5: return QPageSize(QPageSize::A5);
    case TQRPaperSize::B4: return QPageSize(QPageSize::JisB4);
    case TQRPaperSize::B5: return QPageSize(QPageSize::JisB5);
    case TQRPaperSize::Custom:
        if (page.CustomWidth > 0 && page.CustomLength > 0)
            return QPageSize(QSizeF(page.CustomWidth / 10.0, page.CustomLength / 10.0), QPageSize::Millimeter);
        break;
    default: break;
    }
    return QPageSize(QPageSize::A4);
}

} // namespace

double TQRPage::Width() const
{
    const TQRPaperDimensions paper = PaperSize == TQRPaperSize::Custom ? TQRPaperDimensions{CustomWidth, CustomLength}
                                                                       : paperDimensions(PaperSize);
    return Orientation == TPrinterOrientation::poLandscape ? paper.Length : paper.Width;
}

double TQRPage::Length() const
{
    const TQRPaperDimensions paper = PaperSize == TQRPaperSize::Custom ? TQRPaperDimensions{CustomWidth, CustomLength}
                                                                       : paperDimensions(PaperSize);
    return Orientation == TPrinterOrientation::poLandscape ? paper.Width : paper.Length;
}

void TQRPrinter::clear()
{
    pageCount_ = 0;
    pageNumber_ = 0;
    pages_.clear();
}

TQuickRep::TQuickRep() = default;
TQuickRep::~TQuickRep() = default;

int TQuickRep::reportUnits(double tenthsOfMm) const
{
    return int(std::lround(tenthsOfMm / 254.0 * 96.0 * Zoom / 100.0));
}

int TQuickRep::Width() const { return reportUnits(Page.Width()); }
int TQuickRep::Height() const { return reportUnits(Page.Length()); }

int TQuickRep::pageFooterTop() const
{
    const double height = Height();
    const double length = Page.Length();
    const double margin = length > 0 ? Page.BottomMargin * height / length : 0.0;
    const TQRBand* footer = band(TQRBandType::rbPageFooter);
    return int(height - margin - (footer ? footer->Height : 0));
}

TQRBand* TQuickRep::createBand(TQRBandType type)
{
    if (TQRBand* existing = band(type))
        return existing;
    bands_.push_back(std::make_unique<TQRBand>(this, type));
    arrangeBands();
    return bands_.back().get();
}

TQRBand* TQuickRep::band(TQRBandType type) const
{
    for (const auto& b : bands_)
        if (b->BandType == type)
            return b.get();
    return nullptr;
}

void TQuickRep::arrangeBands()
{
    const int left = reportUnits(Page.LeftMargin);
    const int width = Width() - left - reportUnits(Page.RightMargin);
    int top = reportUnits(Page.TopMargin);
    for (TQRBandType type : kStackOrder) {
        if (TQRBand* b = band(type)) {
            b->Left = left;
            b->Width = width;
            b->Top = top;
            top += b->Height;
        }
    }
}

void TQuickRep::Prepare()
{
    try {
        layOut();
    } catch (...) {
        fire(AfterPrint, *this);
        throw;
    }
    fire(AfterPrint, *this);
}

TQRPrintResult TQuickRep::Preview()
{
    TQRPrintResult result;
    try {
        layOut();
        // Qt asks the print system for the default printer on this thread
        // while it makes the preview's printer, and for the printer printed
        // with as it is set, without a limit.
        const QString printedWith = printerPrintedWith();
        if (!printSystemAnswers(printedWith, kPrintSystemPatience)) {
            fire(AfterPreview, *this);
            return {TQRPrintStatus::PrinterUnconfirmed,
                    printedWith.isEmpty() ? defaultPrinterKnownLocally() : printedWith};
        }
        QPrinter printer(QPrinter::HighResolution);
        // A printer gone by now is not taken: the default one stays.
        if (!printedWith.isEmpty())
            printer.setPrinterName(printedWith);
        const PrinterPapers papers = askPrinterPapers(printer.printerName(), kPrintSystemPatience);
        if (papers.status == PrintSubmissionStatus::NoAnswer) {
            fire(AfterPreview, *this);
            return {TQRPrintStatus::PrinterUnconfirmed, printer.printerName()};
        }
        // The page the list goes on and how it prints, which the user may
        // change in the preview's and the print dialog's page set-up.
        TQRPrintSetUp setUp{ownPage(), {}, TQRPageSet::All};
        setUpPrinter(printer, papers, setUp.page);
        QPrintPreviewDialog dialog(&printer);
        dialog.setWindowTitle(ReportTitle);
        placeDecoratedWindow(dialog, QSize(PreviewWidth, PreviewHeight));
        if (auto* view = dialog.findChild<QPrintPreviewWidget*>()) {
            view->setZoomMode(QPrintPreviewWidget::CustomZoom);
            view->setZoomFactor(PreviewInitialZoom / 100.0);
        }
        QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                         [this, &result, &setUp, &papers](QPrinter* target) {
                             if (isPreviewPainting(*target)) {
                                 paintPreview(*target, setUp, papers);
                                 return;
                             }
                             if (!printedToFile(*target))
                                 printerPrintedWith() = target->printerName();
                             result = printChecked(*target, setUp);
                         });
        printPreviewThroughAnsweringDialog(dialog, kPrintSystemPatience, setUp, papers, printer_.PageCount(),
                                           [&result](const QString& printer) {
                                               result = {TQRPrintStatus::PrinterUnconfirmed, printer};
                                           });
        if (previewHook())
            previewHook()(*this, dialog);
        else
            dialog.exec();
    } catch (...) {
        fire(AfterPreview, *this);
        throw;
    }
    fire(AfterPreview, *this);
    return result;
}

// The print engine would hand the job to the print system itself, on this
// thread, and keep the scheduler's answer to itself. The pages therefore go
// into a document of the program's own, which is handed over on a thread of
// its own with the options the print dialog set. The document holds the
// sheets as a PDF file does: the pages chosen in print order, as many on a
// sheet as chosen, placed by the program. A print system placing them itself
// lays its grid on the paper as it stands and turns landscape pages into it,
// sideways and in another order. Printed on both sides, the document holds
// whole papers (a blank back included), reversed paper by paper. The print
// system makes the copies, but two-sided ones not collated. Nothing is
// painted within the printer's unprintable edges.
TQRPrintResult TQuickRep::printChecked(QPrinter& printer, const TQRPrintSetUp& setUp) const
{
    if (printedToFile(printer))
        return printToFile(printer, setUp);
    const QString name = printer.printerName();
    TQRSheets sheets = sheetsChosen(printer, setUp, printer_.PageCount());
    if (sheets.pages.empty())
        return {TQRPrintStatus::NotPrinted, name};
    // The page keeps its paper wherever the printer has it.
    const PrinterPapers papers = askPrinterPapers(name, kPrintSystemPatience);
    if (papers.status == PrintSubmissionStatus::NoAnswer)
        return {TQRPrintStatus::PrinterUnconfirmed, name};
    setUpPrinter(printer, papers, setUp.page);
    sheets.paperEdges = unprintableEdges(papers, printer.pageLayout().pageSize());
    QByteArray document;
    std::size_t sheetCount = 0;
    if (!paintDocument(printer, sheets, document, &sheetCount))
        return {TQRPrintStatus::PrinterFailed, name};
    QList<QPair<QByteArray, QByteArray>> options = printJobOptions(printer);
    // A print system makes two-sided copies collated whatever it is asked:
    // copies not collated are the document's, each paper as often as asked.
    if (sheets.twoSided && printer.copyCount() > 1 && !printer.collateCopies()) {
        document = repeatPdfPages(document, copiesInPrintOrder(sheetCount, printer.copyCount(), false, true));
        if (document.isEmpty())
            return {TQRPrintStatus::PrinterFailed, name};
        options = withoutCopies(options);
    }
    const PrintJob job{name, document, printer.docName(), options};
    switch (handOverPrintJob(job, kPrintSystemPatience).status) {
    case PrintSubmissionStatus::Taken: return {TQRPrintStatus::Printed, name};
    case PrintSubmissionStatus::NoAnswer: return {TQRPrintStatus::PrinterUnconfirmed, name};
    case PrintSubmissionStatus::Refused: break;
    }
    return {TQRPrintStatus::PrinterFailed, name};
}

// The preview shows the sheets as they print on its printer: every page,
// as many on a sheet as chosen, the sheet turned where it lies otherwise
// than the page, clear of the printer's unprintable edges.
void TQuickRep::paintPreview(QPrinter& printer, const TQRPrintSetUp& setUp, const PrinterPapers& papers) const
{
    printer.setPageOrientation(setUp.page.orientation());
    TQRSheets sheets;
    sheets.pages = everyPage(printer_.PageCount());
    sheets.perSheet = setUp.pagesPerSheet;
    sheets.margins = marginsOf(setUp.page);
    sheets.paperEdges = unprintableEdges(papers, printer.pageLayout().pageSize());
    paintPages(printer, sheets);
}

// A PDF file makes no copies and puts no pages per sheet of its own: the
// file holds every sheet as a printer would put it out. Each sheet is
// painted once; the copies show it again. The file is written whole or not
// at all: one that was there stays as it was when the new one cannot be
// written (a full disk, a folder that takes no new file).
TQRPrintResult TQuickRep::printToFile(QPrinter& printer, const TQRPrintSetUp& setUp) const
{
    const QString file = printer.outputFileName();
    const TQRSheets sheets = sheetsChosen(printer, setUp, printer_.PageCount());
    if (sheets.pages.empty())
        return {TQRPrintStatus::NotPrinted, file};
    setUpPrinter(printer, {}, setUp.page);
    const QByteArray pdf = paintFile(printer, sheets);
    printer.setOutputFileName(file);
    const bool written = !pdf.isEmpty() && replaceWhole(file, pdf);
    return {written ? TQRPrintStatus::Printed : TQRPrintStatus::FileFailed, file};
}

// The sheets painted through the printer, in the colours it was set to,
// into a file of no name, with the copies asked for; empty when the file
// could not be made whole.
QByteArray TQuickRep::paintFile(QPrinter& printer, const TQRSheets& sheets) const
{
    TempFile painted;
    if (!painted.createUnnamed())
        return {};
    const QString path = QFile::decodeName(QByteArray::fromStdString(painted.openPath().string()));
    printer.setOutputFileName(path);
    std::size_t sheetCount = 0;
    if (!paintPages(printer, sheets, &sheetCount))
        return {};
    QFile file(path);
    QByteArray pdf = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    if (!isWholePdf(pdf))
        return {};
    if (printer.copyCount() > 1)
        pdf = repeatPdfPages(pdf, copiesInPrintOrder(sheetCount, printer.copyCount(), printer.collateCopies()));
    return pdf;
}

// The document that goes to the printer: its paper and resolution, and the
// sheets of the pages given. The printer's orientation becomes the sheets',
// which the sides of a two-sided print follow.
bool TQuickRep::paintDocument(QPrinter& printer, const TQRSheets& sheets, QByteArray& document,
                              std::size_t* sheetsPainted) const
{
    QBuffer buffer(&document);
    if (!buffer.open(QIODevice::WriteOnly))
        return false;
    QPdfWriter writer(&buffer);
    writer.setTitle(printer.docName());
    writer.setCreator(printer.creator());
    writer.setResolution(printer.resolution());
    QPageLayout layout = printer.pageLayout();
    layout.setMode(QPageLayout::FullPageMode);
    if (!writer.setPageLayout(layout) || !paintPages(writer, sheets, sheetsPainted))
        return false;
    printer.setPageOrientation(writer.pageLayout().orientation());
    return true;
}

void TQuickRep::setPreviewHook(PreviewHook hook) { previewHook() = std::move(hook); }

void TQuickRep::forgetPrinterPrintedWith() { printerPrintedWith().clear(); }

void TQuickRep::layOut()
{
    printer_.clear();
    arrangeBands();
    bool printReport = true;
    if (BeforePrint)
        BeforePrint(*this, printReport);
    if (!printReport)
        return;
    arrangeBands();

    bool more = requestData();
    if (!more && !PrintIfEmpty)
        return;
    TQRBand* detail = band(TQRBandType::rbDetail);
    const int footerTop = pageFooterTop();
    startPage();
    int top = detail ? detail->Top : 0;
    int rowsOnPage = 0;
    while (more) {
        if (detail && detail->Enabled) {
            if (rowsOnPage > 0 && top + detail->Height > footerTop) {
                endPage(false);
                startPage();
                top = detail->Top;
                rowsOnPage = 0;
            }
            printBand(detail, top);
            top += detail->Height;
            ++rowsOnPage;
        }
        more = requestData();
    }
    endPage(true);
    printer_.pageCount_ = printer_.pageNumber_;
}

bool TQuickRep::requestData()
{
    bool more = false;
    if (OnNeedData)
        OnNeedData(*this, more);
    return more;
}

void TQuickRep::startPage()
{
    ++printer_.pageNumber_;
    printer_.pages_.emplace_back();
    fire(OnStartPage, *this);
    if (printer_.pageNumber_ > 1 || FirstPageHeader)
        if (TQRBand* header = band(TQRBandType::rbPageHeader))
            printBand(header, header->Top);
    if (TQRBand* columnHeader = band(TQRBandType::rbColumnHeader))
        printBand(columnHeader, columnHeader->Top);
}

// The footer of the last page prints only with LastPageFooter.
void TQuickRep::endPage(bool lastPage)
{
    TQRBand* footer = band(TQRBandType::rbPageFooter);
    if (footer && (!lastPage || LastPageFooter))
        printBand(footer, pageFooterTop());
    fire(OnEndPage, *this);
}

void TQuickRep::printBand(TQRBand* band, int top)
{
    if (!band->Enabled)
        return;
    bool print = true;
    if (band->BeforePrint)
        band->BeforePrint(*band, print);
    if (print) {
        TQRPrintedPage& page = printer_.pages_.back();
        for (TQRPrintable* control : band->controls()) {
            control->prepareForPrint();
            if (!control->Enabled)
                continue;
            std::unique_ptr<TQRPrintable> copy = control->clone();
            copy->Left += band->Left;
            copy->Top += top;
            page.Items.push_back(std::move(copy));
        }
    }
    if (band->AfterPrint)
        band->AfterPrint(*band, print);
}

QPageLayout TQuickRep::ownPage() const
{
    const QPageLayout::Orientation orientation =
        Page.Orientation == TPrinterOrientation::poLandscape ? QPageLayout::Landscape : QPageLayout::Portrait;
    const QMarginsF margins(Page.LeftMargin / 10.0, Page.TopMargin / 10.0, Page.RightMargin / 10.0,
                            Page.BottomMargin / 10.0);
    QPageLayout page(pageSizeOf(Page), orientation, QMarginsF(), QPageLayout::Millimeter);
    page.setMode(QPageLayout::FullPageMode);
    page.setMargins(margins);
    return page;
}

// The page's paper among the printer's, turned as the page is, with the
// page's margins where the printer takes them. The pages are painted on
// the whole paper, so the printer's coordinates start at its corner.
void TQuickRep::setUpPrinter(QPrinter& printer, const PrinterPapers& papers, const QPageLayout& page) const
{
    printer.setDocName(ReportTitle);
    QPageLayout layout = page;
    layout.setPageSize(paperAmong(papers, page.pageSize()));
    putPageOnPrinter(printer, layout);
}

void TQuickRep::Print(QPrinter& printer) const
{
    const QPageLayout page = ownPage();
    setUpPrinter(printer, {}, page);
    paintPages(printer, marginsOf(page));
}

TQRPageFit fitAreaOnto(QRectF area, QRectF target)
{
    if (area.width() <= 0 || area.height() <= 0 || target.width() <= 0 || target.height() <= 0)
        return {};
    const double scale = std::min(target.width() / area.width(), target.height() / area.height());
    const QPointF centred(target.left() + (target.width() - area.width() * scale) / 2,
                          target.top() + (target.height() - area.height() * scale) / 2);
    return {scale, centred - area.topLeft() * scale};
}

// The list's area on the report's page: inside its own margins.
QRectF TQuickRep::listArea() const
{
    const int left = reportUnits(Page.LeftMargin);
    const int top = reportUnits(Page.TopMargin);
    return QRectF(left, top, Width() - left - reportUnits(Page.RightMargin),
                  Height() - top - reportUnits(Page.BottomMargin));
}

bool TQuickRep::paintPages(QPagedPaintDevice& device, const QMarginsF& margins) const
{
    TQRSheets sheets;
    sheets.pages = everyPage(int(printer_.Pages().size()));
    sheets.margins = margins;
    return paintPages(device, sheets);
}

bool TQuickRep::paintPages(QPagedPaintDevice& device, const TQRSheets& sheets, std::size_t* sheetsPainted) const
{
    // Lengths in device units from here: the page as it lies on its paper,
    // and the sheet the pages go on.
    const QPageLayout layout = device.pageLayout();
    const QRectF pageMm = layout.fullRect(QPageLayout::Millimeter);
    const double perMm = device.width() / pageMm.width();
    const QRectF page(0, 0, pageMm.width() * perMm, pageMm.height() * perMm);
    // The page's margins, held to what the paper allows and wider where the
    // paper cannot be printed on; a paper whose edges leave no room takes the
    // whole page onto the whole paper.
    const QMarginsF margins = widerMargins(marginsHeldTo(sheets.margins, pageMm.size()),
                                           edgesAsSheetLies(sheets.paperEdges, layout.orientation()));
    const QRectF inside = page.marginsRemoved(margins * perMm);
    const bool roomy = inside.isValid() && !inside.isEmpty() && listArea().isValid() && !listArea().isEmpty();
    const TQRPageFit onPage =
        roomy ? fitAreaOnto(listArea(), inside) : fitAreaOnto(QRectF(0, 0, Width(), Height()), page);
    const TQRSheetLayout sheet =
        sheetLayout(sheets.perSheet, pageMm.size(), layout.pageSize().size(QPageSize::Millimeter),
                    roomy ? margins : QMarginsF(), roomy ? sheets.paperEdges : QMarginsF());
    if (sheet.orientation != layout.orientation())
        device.setPageOrientation(sheet.orientation);
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    // From report units to the device, for each place on the sheet.
    std::vector<QTransform> places;
    for (const QRectF& at : sheet.places) {
        const TQRPageFit onSheet = fitAreaOnto(page, QRectF(at.topLeft() * perMm, at.size() * perMm));
        places.push_back(QTransform(onPage.scale, 0, 0, onPage.scale, onPage.offset.x(), onPage.offset.y())
                         * QTransform(onSheet.scale, 0, 0, onSheet.scale, onSheet.offset.x(), onSheet.offset.y()));
    }
    // An empty sheet is painted blank, so that the sheets after it keep their sides.
    const std::vector<std::vector<int>> inOrder =
        sheetsInPrintOrder(sheets.pages, places.size(), sheets.lastSheetFirst, sheets.twoSided);
    if (sheetsPainted)
        *sheetsPainted = inOrder.size();
    bool first = true;
    for (const std::vector<int>& pages : inOrder) {
        if (!first)
            device.newPage();
        first = false;
        for (std::size_t place = 0; place < pages.size(); ++place) {
            painter.save();
            painter.setTransform(places[place], true);
            paintPage(painter, pages[place]);
            painter.restore();
        }
    }
    return painter.end();
}

void TQuickRep::paintPage(QPainter& painter, int index) const
{
    if (index < 0 || index >= int(printer_.Pages().size()))
        return;
    const auto& items = printer_.Pages()[std::size_t(index)].Items;
    for (const auto& item : items)
        item->paint(painter);
    // Last, so that no later fill covers a border on a coarse screen; in print
    // the hairlines lie inside the borders' own strokes.
    for (const auto& item : items)
        if (const auto* shape = dynamic_cast<const TQRShape*>(item.get()))
            shape->paintHairline(painter);
}
