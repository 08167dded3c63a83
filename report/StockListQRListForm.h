#pragma once

// The stock list report: the rows of the main grid printed with their
// descriptions and photos, previewed for printing or written as a PDF. The
// report's column header and detail controls are built from the stock column
// table each time the report is laid out; every printed control is handed to
// the PDF converter while the pages are laid out.

#include <QFont>
#include <QFuture>
#include <QHash>
#include <QImage>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "platform/report/QuickRep.h"
#include "report/Nsqreppdf.h"

class FileDialogProvider;
class QLabel;
class XnsGrid;
struct StockRecord;

// One column of the report.
struct ReportColumn {
    bool Visible = true;
    int32_t Kind = 0;  // stock column kind: 17 the photo, 2 the description
    int32_t Type = 2;  // 1 number, 2 text, 3 date
    QString Name;      // data-file column name
    QString Header;    // caption of the column header
    int32_t Width = 0; // natural width in report units
    int32_t PrintWidth = 0;
};

class TStockListQRListForm : public QWidget {
    Q_OBJECT
public:
    static constexpr int MaxColumns = 32;

    // The report reads its rows from grid (none without a grid). The form is a
    // window of its owner that is never shown.
    explicit TStockListQRListForm(QWidget* owner = nullptr, XnsGrid* grid = nullptr);
    ~TStockListQRListForm() override;

    // ----- designed components
    QLabel* WLabel = nullptr; // measures text in the report's font
    TQuickRep StockQuickRep;
    TQRBand* TitleQRBand = nullptr;
    TQRLabel* HeaderLabel = nullptr;
    TQRLabel* TitleLabel = nullptr;
    TQRBand* ColumnHeaderBand = nullptr;
    TQRBand* DetailBand = nullptr;
    TQRBand* PageFooterBand = nullptr;
    TQRLabel* FooterLabel = nullptr;

    // ----- own fields
    int32_t FirstRow = 0;
    int32_t LastRow = -1;
    int32_t CurrentRow = 0;
    int32_t RowOnPage = 0;
    std::vector<ReportColumn> Columns;
    std::array<TQRPrintable*, MaxColumns> HeaderLabels{};
    std::array<TQRPrintable*, MaxColumns> HeaderFrames{};
    std::array<TQRPrintable*, MaxColumns> DetailFrames{};
    std::array<TQRPrintable*, MaxColumns> DetailControls{};
    int32_t PageCount = 0;
    bool CenterColumns = false;
    int32_t FitMode = 0;
    nsQRepPDFConverter PDFData;

    // ----- handlers
    void FormCreate(QObject* sender);
    void StockQuickRepBeforePrint(TQuickRep& sender, bool& PrintReport);
    void StockQuickRepNeedData(TQuickRep& sender, bool& MoreData);
    void StockQuickRepStartPage(TQuickRep& sender);
    void StockQuickRepEndPage(TQuickRep& sender);
    void StockQuickRepAfterPrint(TQuickRep& sender);
    void StockQuickRepAfterPreview(TQuickRep& sender);
    // A detail row is handed to the converter once the report has placed it,
    // so that it lands on the page it is printed on.
    void DetailBandAfterPrint(TQRBand& sender, bool BandPrinted);

    // Breaks text into lines narrower than width (in the report's font, each
    // character at the width the PDF gives it), between any two characters.
    void WrapText(QStringList& list, const QString& text, int width);

    XnsGrid* sourceGrid() const { return Grid; }

    // While set, a layout starts decoding the listed photos in the background
    // and lays their cells out white; the next layout waits for them. For a
    // layout that only counts the pages.
    bool PhotosInBackground = false;
    void cancelPhotoDecoding();

private:
    void designComponents();
    void freeColumnControls();
    void fitColumnWidths(int band);
    void createColumnControls(int offset);
    void fillDetailCell(const ReportColumn& column, TQRPrintable* control, const StockRecord& record);
    // Wrapping and measuring in the report's font, each distinct text once:
    // the PDF command lays the report out twice, and texts repeat.
    QStringList wrappedLines(const QString& text, int width);
    QString wrappedCaption(const QString& text, int width);
    int measuredWidth(const QString& text);
    void keepMeasuresOnlyFor(const QFont& font);
    QString photoPath(const QString& photoName) const;
    static QString photoCellKey(const QString& path, int width, int height);
    QImage photoCell(const QString& photoName, int width, int height);
    void decodeListedPhotos();
    void collectDecodedPhotos();
    void captureBand(TQRBand* band, int pageIndex, int row);

    XnsGrid* Grid = nullptr;
    QFont MeasuredFont;
    QHash<QString, QStringList> WrappedTexts; // by "width:text"
    QHash<QString, int> TextWidths;
    // Photo cells by file and size: the PDF command lays the report out twice.
    std::map<QString, QImage> PhotoCells;
    // Photos being decoded in the background: their paths in order, the cell
    // keys, and the cells to come.
    QStringList PendingPhotoPaths;
    QSet<QString> PendingPhotoKeys;
    QSize PendingPhotoCell;
    QFuture<QImage> PendingPhotoCells;
};

// The global of the report form; each command points it at its new form.
extern TStockListQRListForm* StockListQRListForm;

// The print command (在庫一覧表印刷): a new report form owned by owner lays the
// main grid's rows out, shows the preview window from which the user prints,
// and goes when the preview closes. A print that did not reach the printer's
// queue, or a file printed to that is missing or empty, is reported after the
// preview closes; false then.
bool PrintStockList(QWidget* owner, XnsGrid* grid);

// The PDF command (在庫一覧表PDF出力): a new report form owned by owner lays
// the rows out and asks for a file; on OK it writes the PDF, with the total
// page count in every footer, and reports a file that could not be written
// (an existing file then keeps its old bytes). The form goes when the command
// ends, also after a cancelled file dialog. The result tells whether a file
// was written.
bool SaveStockListPDF(QWidget* owner, XnsGrid* grid, FileDialogProvider& dialogs);
bool SaveStockListPDF(QWidget* owner, XnsGrid* grid);

// The value of a number cell of the grid: "," skipped, digits, "-" only as
// the first character; NOVALUE_LONG for an empty text, one longer than 32
// characters, any other character or a value outside 32 bits.
int32_t StockListCellNumber(const QString& text);

// Where a photo of photoSize goes in a cell of cellSize: a side smaller than
// the cell keeps its size and is centred, a larger one is squeezed to the cell;
// the photo is drawn one pixel short of the box on each side.
QRect StockListPhotoPlacement(QSize photoSize, QSize cellSize);

// The picture of a photo cell: white, with the photo file drawn in (read as
// bitmap, JPEG or PNG by its extension); all white when the file is missing,
// of another type, unreadable or cut off before the picture's end.
QImage StockListPhotoCell(const QString& path, int width, int height);

// The pictures of photo cells of one size, one for each path in order, as
// StockListPhotoCell makes them; the files are decoded side by side on the
// global thread pool and the call returns when all are done.
std::vector<QImage> StockListPhotoCells(const QStringList& paths, int width, int height);
