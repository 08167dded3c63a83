/*
 * Records report controls as positioned elements, page by page, and replays them into an
 * nsPDFDocument. AddPrintable works out each control's rectangle in report units, adding the
 * band's column, detail-row or footer offset when it captures the control. It also stores the
 * mapped PDF font name, the scaled size and the text. SaveToPDF opens a document and applies the
 * stored paper and logical size. It then adds one page for each captured page, including empty
 * ones, and drawElement sends each element to the matching drawing call. Settings and pages stay
 * until Reset or ResetSettings clears them.
 */
#include "report/Nsqreppdf.h"

#include "platform/sys/FileIo.h"
#include "platform/sys/TempFile.h"
#include "platform/text/Cp932.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

int paperCodeOf(uint8_t paperSize)
{
    // Both 9 and 10 give A4, 69 gives a custom size, and any value not listed falls back to A4.
    switch (paperSize) {
    case 8: return pdfPaperA3;
    case 9:
    case 10: return pdfPaperA4;
    case 11: return pdfPaperA5;
    case 12: return pdfPaperB4;
    case 13: return pdfPaperB5;
    case 69: return pdfPaperCustom;
    default: return pdfPaperA4;
    }
}

QString withoutTrailingBlanks(QString text)
{
    qsizetype end = text.size();
    // Any trailing character with a code of 32 or less is dropped, which covers blanks, CR and LF.
    // A memo's final "\r\n" therefore goes, so "ab\r\n" becomes "ab", and text made only of blanks
    // ends up empty.
    while (end > 0 && text.at(end - 1).unicode() <= 32)
        --end;
    text.truncate(end);
    return text;
}

QString fontStyleSuffix(const TQRFont& font)
{
    // Appended to the mapped font name, for example "MS-Gothic" with Bold and Italic gives
    // "MS-Gothic,BoldItalic".
    if (font.Bold && font.Italic)
        return QStringLiteral(",BoldItalic");
    if (font.Bold)
        return QStringLiteral(",Bold");
    if (font.Italic)
        return QStringLiteral(",Italic");
    return {};
}

// Top of the page footer in report units: the report height less the bottom
// margin (page values in the pack's units) and the footer's height.
double footerTop(const TQuickRep& report, const TQRBand* footer)
{
    const double height = report.Height();
    const double length = report.Page.Length();
    // The margin is scaled from page units into report units. With height 1000, length 297 and
    // bottom margin 10, the margin is about 33.67, and a footer 50 high puts the top at about
    // 916.3. A zero length means no margin, and a null footer has height 0.
    const double margin = length > 0 ? report.Page.BottomMargin * height / length : 0.0;
    return height - margin - (footer ? footer->Height : 0);
}

std::string cp932(const QString& text)
{
    // QString stores UTF-16 units, so its buffer is read as char16_t for the CP932 conversion.
    return utf16ToCp932(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), std::size_t(text.size())));
}

} // namespace

nsQRepPDFConverter::nsQRepPDFConverter()
{
    // Both the full-width Japanese names and the PDF names map to a PDF font. Any name not listed
    // becomes MS-PGothic through MapFontName.
    static const char16_t* const kMap[][2] = {
        {u"ＭＳ 明朝", u"MS-Mincho"},     {u"ＭＳ ゴシック", u"MS-Gothic"}, {u"ＭＳ Ｐ明朝", u"MS-PMincho"},
        {u"ＭＳ Ｐゴシック", u"MS-PGothic"}, {u"MS-Mincho", u"MS-Mincho"},    {u"MS-Gothic", u"MS-Gothic"},
        {u"MS-PMincho", u"MS-PMincho"},  {u"MS-PGothic", u"MS-PGothic"},
    };
    for (const auto& entry : kMap)
        FontNameMap.insert(QString::fromUtf16(entry[0]), QString::fromUtf16(entry[1]));
}

nsQRepPDFConverter::~nsQRepPDFConverter() = default;

QString nsQRepPDFConverter::MapFontName(const QString& windowsName) const
{
    return FontNameMap.value(windowsName, QStringLiteral("MS-PGothic"));
}

bool nsQRepPDFConverter::AddPrintable(int pageIndex, const TQRPrintable* control, const TQRBand* band, int detailRow,
                                      int columnGap, int column)
{
    if (!control || !band || pageIndex < 0)
        return false;
    typQRepPDFData element;
    const auto* memo = dynamic_cast<const TQRMemo*>(control);
    const auto* label = dynamic_cast<const TQRLabel*>(control);
    const auto* shape = dynamic_cast<const TQRShape*>(control);
    const auto* image = dynamic_cast<const TQRImage*>(control);
    // Memo is tested before label, so a control that matches both casts is captured as a memo.
    if (memo)
        element.Kind = pekMemo;
    else if (label)
        element.Kind = pekLabel;
    else if (shape)
        element.Kind = shape->Shape == TQRShapeType::qrsHorLine    ? pekHLine
                       : shape->Shape == TQRShapeType::qrsVertLine ? pekVLine
                                                                   : pekRect;
    else if (image)
        element.Kind = pekImage;
    else
        return false;

    int bandLeft = band->Left;
    // Each earlier column shifts the band by one gap plus one band width. Column 2 with gap 10 and
    // width 300 moves it right by 620.
    if (column > 0)
        bandLeft += column * (columnGap + band->Width);
    int bandTop = band->Top;
    if (band->BandType == TQRBandType::rbPageFooter) {
        const TQuickRep* report = control->parentReport() ? control->parentReport() : band->parentReport();
        // The footer band goes wherever footerTop puts it, not at its own Top. Without a report
        // from either the control or the band, band->Top is kept.
        if (report)
            bandTop = int(footerTop(*report, band));
    } else if (band->BandType == TQRBandType::rbDetail) {
        // Row 3 of a detail band with Top 100 and Height 20 starts at 160.
        bandTop = band->Top + detailRow * band->Height;
    }
    element.Rect = {control->Left + bandLeft, control->Top + bandTop, control->Left + control->Width + bandLeft,
                    control->Top + control->Height + bandTop};

    const TQRFont* font = memo ? &memo->Font : label ? &label->Font : nullptr;
    if (font) {
        element.Alignment = uint8_t(memo ? memo->Alignment : label->Alignment);
        element.FontName = MapFontName(font->Name) + fontStyleSuffix(*font);
        // Font height is scaled by the percentage, so Scale 150 and height 12 give 18.
        element.FontSize = Scale * font->Height / 100.0;
        QString text;
        if (memo) {
            // Every memo line ends in CRLF, and withoutTrailingBlanks then strips the last one.
            for (const QString& line : memo->Lines)
                text += line + QLatin1String("\r\n");
        } else {
            text = label->Caption;
        }
        element.Text = withoutTrailingBlanks(text);
    }
    if (image)
        element.Picture = image->Picture;

    // The list grows so that pageIndex exists. Any pages skipped stay empty and still come out as
    // blank pages in SaveToPDF.
    while (Pages.size() < std::size_t(pageIndex) + 1)
        Pages.emplace_back();
    Pages[std::size_t(pageIndex)].push_back(std::move(element));
    return true;
}

bool nsQRepPDFConverter::SetPaper(int paperSize, int orientation, double customWidthMm, double customHeightMm)
{
    PaperSize = uint8_t(paperSize);
    Orientation = uint8_t(orientation);
    CustomWidthMm = customWidthMm;
    CustomHeightMm = customHeightMm;
    return true;
}

bool nsQRepPDFConverter::SetLogicalPageSize(double width, double height)
{
    LogicalWidth = width;
    LogicalHeight = height;
    return true;
}

bool nsQRepPDFConverter::SetScale(double scale)
{
    Scale = scale;
    return true;
}

bool nsQRepPDFConverter::SaveToPDF(const QString& path)
{
    nsPDFDocument document;
    if (!document.Open())
        return false;
    const int paperCode = paperCodeOf(PaperSize);
    // Only orientation 1 means landscape; any other value gives portrait.
    const int landscape = Orientation == 1 ? 1 : 0;
    document.SetLogicalSize(LogicalWidth, LogicalHeight);
    // The result of AddPage and of each draw call does not affect the return value. Only Open and
    // SaveToFile decide it.
    for (std::vector<typQRepPDFData>& page : Pages) {
        document.AddPage(paperCode, landscape, CustomWidthMm, CustomHeightMm);
        for (typQRepPDFData& element : page)
            drawElement(document, element);
    }
    return document.SaveToFile(QFile::encodeName(path).constData());
}

void nsQRepPDFConverter::drawElement(nsPDFDocument& document, typQRepPDFData& element)
{
    switch (element.Kind) {
    case pekLabel:
    case pekMemo:
        // Labels are centred vertically (1) and memos start at the top (0). The strings that cp932
        // returns live until the end of the full expression, so both c_str pointers stay valid for
        // the whole DrawText call.
        document.DrawText(element.Rect, cp932(element.FontName).c_str(), element.FontSize, element.Alignment,
                          element.Kind == pekLabel ? 1 : 0, cp932(element.Text).c_str(), 0.0);
        break;
    case pekHLine:
        // The stored element itself is changed, so the line runs along the top edge. Saving again
        // gives the same line.
        element.Rect.Bottom = element.Rect.Top;
        document.DrawLine(element.Rect);
        break;
    case pekVLine:
        element.Rect.Right = element.Rect.Left;
        document.DrawLine(element.Rect);
        break;
    case pekRect: document.DrawRect(element.Rect); break;
    case pekImage: DrawImageElement(document, element); break;
    default: break;
    }
}

// The picture goes to the page writer as a Windows bitmap file, whatever it
// was read from: the writer reads bitmaps only.
bool nsQRepPDFConverter::DrawImageElement(nsPDFDocument& document, const typQRepPDFData& element)
{
    // The bitmap has no name, so a crash leaves nothing behind; the writer
    // reads it through the descriptor's path while it stays open.
    TempFile bitmap;
    // When no temporary file can be made, the image is skipped; drawElement ignores the false
    // result.
    if (!bitmap.createUnnamed())
        return false;
    const QByteArray bytes = element.Picture.bitmapBytes();
    writeAll(bitmap.fd(), bytes.constData(), std::size_t(bytes.size()));
    // The path of the still-open descriptor goes to DrawImage as UTF-16.
    const QString path = QFile::decodeName(bitmap.openPath().c_str());
    // Scale is truncated and kept within the range of uint32_t, so 150.7 becomes 150 and a
    // negative scale becomes 0.
    const double scale = std::clamp(std::trunc(Scale), 0.0, double(std::numeric_limits<uint32_t>::max()));
    document.DrawImage(element.Rect, path.toStdU16String(), uint32_t(scale));
    // True whatever DrawImage returned.
    return true;
}

bool nsQRepPDFConverter::ResetSettings()
{
    LogicalWidth = 0;
    LogicalHeight = 0;
    Scale = 100.0;
    // Paper size 9 maps to A4 in paperCodeOf. CustomWidthMm and CustomHeightMm keep their values
    // here.
    PaperSize = 9;
    Orientation = 0;
    return true;
}

bool nsQRepPDFConverter::Reset()
{
    ResetSettings();
    Pages.clear();
    return true;
}

bool nsQRepPDFConverter::DetailRowReachesFooter(const TQuickRep& report, const TQRBand& detail, int row,
                                                const TQRBand* footer) const
{
    // Compares the bottom of the row with the footer top. With Top 100, Height 20 and footer top
    // 916.3, row 40 ends at 920 and so reaches the footer.
    return detail.Top + double(row + 1) * detail.Height >= footerTop(report, footer);
}

int nsQRepPDFConverter::DetailRowsPerPage(const TQuickRep& report, const TQRBand& detail, const TQRBand* footer) const
{
    if (detail.Height <= 0)
        return 0;
    // The division is truncated: (916.3 - 100) / 20 gives 40 rows. A height of zero or less gives
    // 0 rows and avoids the division.
    return int((footerTop(report, footer) - detail.Top) / detail.Height);
}

double nsQRepPDFConverter::PageValueToReport(const TQuickRep& report, double value, bool vertical) const
{
    const double extent = vertical ? report.Page.Length() : report.Page.Width();
    if (extent <= 0)
        return 0;
    // Scales by proportion. A value of 10 on a page 297 long, in a report 1000 high, gives about
    // 33.67.
    return value * (vertical ? report.Height() : report.Width()) / extent;
}
