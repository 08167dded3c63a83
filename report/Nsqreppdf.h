#pragma once

#include "platform/report/QuickRep.h"
#include "report/Nspdf.h"

#include <QMap>
#include <QString>

#include <cstdint>
#include <vector>

enum PDFElementKind : int32_t {
    pekLabel = 1, // text, vertically centred
    pekMemo = 2,  // text from the top of its box
    pekHLine = 3, // horizontal line along the top edge
    pekVLine = 4, // vertical line along the left edge
    pekRect = 5,  // stroked rectangle
    pekImage = 6, // image centred in the rectangle
};

// One element of a captured report page, placed in report units. Copies own
// their own picture.
class typQRepPDFData {
public:
    typQRepPDFData() = default;
    typQRepPDFData(const typQRepPDFData&) = default;
    typQRepPDFData& operator=(const typQRepPDFData&) = default;
    virtual ~typQRepPDFData() = default;

    int32_t Kind = 0;
    nsPDFRect Rect;
    uint8_t Alignment = 0;                          // 0 left, 1 right, 2 centre
    QString FontName = QStringLiteral("MS-PGothic"); // PDF font name with its style suffix
    double FontSize = 0;                            // report units; negative for pixel-sized fonts
    QString Text;
    TQRPicture Picture;
};

// Records what a report prints, page by page, while the report lays its pages
// out, and writes the recorded pages as a PDF.
class nsQRepPDFConverter {
public:
    nsQRepPDFConverter();
    ~nsQRepPDFConverter();
    nsQRepPDFConverter(const nsQRepPDFConverter&) = delete;
    nsQRepPDFConverter& operator=(const nsQRepPDFConverter&) = delete;

    QString MapFontName(const QString& windowsName) const;
    // Captures a printed control of the band for report page pageIndex + 1
    // (detail bands: as row detailRow of the page). False for controls that
    // print nothing of their own, and for a negative page index.
    bool AddPrintable(int pageIndex, const TQRPrintable* control, const TQRBand* band, int detailRow, int columnGap,
                      int column);
    bool SetPaper(int paperSize, int orientation, double customWidthMm, double customHeightMm);
    bool SetLogicalPageSize(double width, double height);
    bool SetScale(double scale);
    // Writes every captured page; true when the file was written.
    bool SaveToPDF(const QString& path);
    bool DrawImageElement(nsPDFDocument& document, const typQRepPDFData& element);

    // Drops the captured pages and the settings.
    bool Reset();
    bool ResetSettings();
    bool DetailRowReachesFooter(const TQuickRep& report, const TQRBand& detail, int row,
                                const TQRBand* footer) const;
    int DetailRowsPerPage(const TQuickRep& report, const TQRBand& detail, const TQRBand* footer) const;
    double PageValueToReport(const TQuickRep& report, double value, bool vertical) const;

    const std::vector<std::vector<typQRepPDFData>>& pages() const { return Pages; }
    double customWidthMm() const { return CustomWidthMm; }
    double customHeightMm() const { return CustomHeightMm; }
    double logicalWidth() const { return LogicalWidth; }
    double logicalHeight() const { return LogicalHeight; }
    double scale() const { return Scale; }
    uint8_t paperSize() const { return PaperSize; }
    uint8_t orientation() const { return Orientation; }

private:
    void drawElement(nsPDFDocument& document, typQRepPDFData& element);

    QMap<QString, QString> FontNameMap;
    std::vector<std::vector<typQRepPDFData>> Pages;
    double CustomWidthMm = 0;
    double CustomHeightMm = 0;
    double LogicalWidth = 0;
    double LogicalHeight = 0;
    double Scale = 100.0;
    uint8_t PaperSize = 9;
    uint8_t Orientation = 0;
};
