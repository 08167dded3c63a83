#pragma once

#include "platform/report/QRBand.h"
#include "platform/report/QRPageChoice.h"

#include <QMarginsF>
#include <QPageLayout>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QPagedPaintDevice;
class QPainter;
class QPrinter;
class QPrintPreviewDialog;
struct PrinterPapers;
struct TQRPrintSetUp;

// Page set-up of a report. Lengths are tenths of a millimetre.
struct TQRPage {
    TQRPaperSize PaperSize = TQRPaperSize::A4;
    TPrinterOrientation Orientation = TPrinterOrientation::poPortrait;
    int Columns = 1;
    double TopMargin = 127;
    double BottomMargin = 127;
    double LeftMargin = 127;
    double RightMargin = 127;
    // Paper of the Custom size, portrait.
    double CustomWidth = 0;
    double CustomLength = 0;

    // The paper as it lies: Width across, Length down (turned for landscape).
    double Width() const;
    double Length() const;
};

// One laid-out page: copies of the controls as they were printed, placed at
// their page positions in report units.
struct TQRPrintedPage {
    std::vector<std::unique_ptr<TQRPrintable>> Items;
};

// What the layout produced: the pages and the page being laid out.
class TQRPrinter {
public:
    int PageCount() const { return pageCount_; }
    int PageNumber() const { return pageNumber_; }
    const std::vector<TQRPrintedPage>& Pages() const { return pages_; }

private:
    friend class TQuickRep;
    void clear();

    int pageCount_ = 0;
    int pageNumber_ = 0;
    std::vector<TQRPrintedPage> pages_;
};

// What a print from the preview window came to.
enum class TQRPrintStatus {
    NotPrinted,     // the window closed without a print
    Printed,        // the print system took the job, or the file was written
    PrinterFailed,  // the print system refused the job, or none answered
    PrinterUnconfirmed, // the print system did not answer in time
    FileFailed,     // the file could not be written whole (one there before stays)
};

struct TQRPrintResult {
    TQRPrintStatus Status = TQRPrintStatus::NotPrinted;
    // The printer's name, or the file's path for a print to a file.
    QString Target;
};

// How an area of a page goes onto a target area of paper of any size: one
// scale across and down, as large as fits, the area centred in the target.
// A point p of the page lands at offset + p * scale.
struct TQRPageFit {
    double scale = 1;
    QPointF offset;
};
TQRPageFit fitAreaOnto(QRectF area, QRectF target);

// How the pages of a report go onto the sheets of a print.
struct TQRSheets {
    std::vector<int> pages; // 0-based, in the document's order
    TQRPagesPerSheet perSheet;
    bool lastSheetFirst = false;
    bool twoSided = false; // each paper printed on both sides
    QMarginsF margins;    // the page's own, in millimetres
    QMarginsF paperEdges; // where the paper cannot be printed on, upright, in millimetres
};

// A banded report. The report asks its owner for rows through OnNeedData and
// lays out pages: the page header and the column header at the top of every
// page, one detail band per row below them, and the page footer at the
// footer top (see pageFooterTop). A detail row that would reach below the
// footer top starts the next page; the row was already requested then, so a
// page never ends up without rows except when there are none at all.
//
// Event order: BeforePrint; OnNeedData (the first request comes before page 1
// starts, PageNumber() 0); OnStartPage, then the headers print; per row the
// detail band's BeforePrint and AfterPrint, in which PageNumber() is the page
// the row is printed on, so AfterPrint is the place to record a printed row;
// the footer prints, then OnEndPage; AfterPrint (or AfterPreview) last.
class TQuickRep {
public:
    TQuickRep();
    ~TQuickRep();
    TQuickRep(const TQuickRep&) = delete;
    TQuickRep& operator=(const TQuickRep&) = delete;

    TQRPage Page;
    int Zoom = 100;
    TQRFont Font;
    bool FirstPageHeader = true;
    bool LastPageFooter = true;
    bool PrintIfEmpty = true;
    bool ShowProgress = false;
    QString ReportTitle;
    int PreviewWidth = 1200;
    int PreviewHeight = 800;
    int PreviewInitialZoom = 100;

    std::function<void(TQuickRep& sender, bool& PrintReport)> BeforePrint;
    std::function<void(TQuickRep& sender, bool& MoreData)> OnNeedData;
    std::function<void(TQuickRep& sender)> OnStartPage;
    std::function<void(TQuickRep& sender)> OnEndPage;
    std::function<void(TQuickRep& sender)> AfterPrint;
    std::function<void(TQuickRep& sender)> AfterPreview;

    // The report's size in report units: the paper at 96 dpi times Zoom.
    int Width() const;
    int Height() const;
    // Top of the page footer: the report height less the bottom margin and the
    // footer's height, truncated (without a footer band its height counts 0).
    int pageFooterTop() const;

    // Creates the band of the given type (one per type; a second call returns
    // the first band). Bands are stacked from the top margin in the order page
    // header, column header, detail, page footer.
    TQRBand* createBand(TQRBandType type);
    TQRBand* band(TQRBandType type) const;
    // Recomputes the bands' Left, Top and Width from the page set-up.
    void arrangeBands();

    // Lays all pages out once. AfterPrint follows always, also when a handler
    // throws.
    void Prepare();
    // Lays the pages out again and shows them in a preview window from which
    // the user can print; AfterPreview follows when the window closes. Returns
    // what the print from the window came to: the print system's answer to the
    // job, or whether the file printed to was written. The window shows the
    // pages on the printer last printed with from a preview in this run (a
    // print to a file leaves it as it was), or on the default printer where
    // there is none or it is gone.
    TQRPrintResult Preview();
    // Paints the laid-out pages on a printer or another paged device.
    void Print(QPrinter& printer) const;
    // Paints every page, each undistorted on the device's whole paper: the
    // list, the page inside its own margins, fitted inside the margins given
    // (in millimetres; see fitAreaOnto). The report's own margins on its own
    // paper print the page as designed. False when the device could not be
    // painted on or not be finished.
    bool paintPages(QPagedPaintDevice& device, const QMarginsF& margins) const;
    // Paints the sheets given, each page as the one above, scaled into its
    // place (see sheetLayout; the device's paper is turned as the sheet
    // lies). The number of sheets goes to sheetsPainted, if given.
    bool paintPages(QPagedPaintDevice& device, const TQRSheets& sheets, std::size_t* sheetsPainted = nullptr) const;
    // Paints one laid-out page (0-based) in report units through the painter's
    // transform.
    void paintPage(QPainter& painter, int index) const;

    TQRPrinter& QRPrinter() { return printer_; }
    const TQRPrinter& QRPrinter() const { return printer_; }
    int PageNumber() const { return printer_.PageNumber(); }

    // Replaces the modal preview window, for tests: the hook gets the dialog
    // (already set up and connected) instead of it being run.
    using PreviewHook = std::function<void(TQuickRep& report, QPrintPreviewDialog& dialog)>;
    static void setPreviewHook(PreviewHook hook);
    // The next preview opens on the default printer, as the first in a run
    // does (for tests, which each start from it).
    static void forgetPrinterPrintedWith();

private:
    void layOut();
    bool requestData();
    void startPage();
    void endPage(bool lastPage);
    void printBand(TQRBand* band, int top);
    // The report's page set-up as a page: paper, orientation, margins (mm).
    QPageLayout ownPage() const;
    QRectF listArea() const;
    // The page on the paper it goes on among the printer's.
    void setUpPrinter(QPrinter& printer, const PrinterPapers& papers, const QPageLayout& page) const;
    TQRPrintResult printChecked(QPrinter& printer, const TQRPrintSetUp& setUp) const;
    TQRPrintResult printToFile(QPrinter& printer, const TQRPrintSetUp& setUp) const;
    QByteArray paintFile(QPrinter& printer, const TQRSheets& sheets) const;
    void paintPreview(QPrinter& printer, const TQRPrintSetUp& setUp, const PrinterPapers& papers) const;
    bool paintDocument(QPrinter& printer, const TQRSheets& sheets, QByteArray& document,
                       std::size_t* sheetsPainted = nullptr) const;
    int reportUnits(double tenthsOfMm) const;

    std::vector<std::unique_ptr<TQRBand>> bands_;
    TQRPrinter printer_;
};
