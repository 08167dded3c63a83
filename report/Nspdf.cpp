#include "report/Nspdf.h"

#include "platform/sys/AtomicFile.h"
#include "platform/sys/FileIo.h"
#include "platform/sys/TempFile.h"
#include "platform/text/Cp932.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QString>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

const char* const kDefaultFont = "MS-PGothic";
const char* const kEncoding = "90ms-RKSJ-H";

// libharu refuses longer strings, and a refused string spoils the whole
// document (nothing can be saved afterwards).
constexpr std::size_t kMaxTextBytes = HPDF_LIMIT_MAX_STRING_LEN;

void PDFErrorHandler(HPDF_STATUS, HPDF_STATUS, void*) {}

// The text cut to the library's limit at a character boundary.
std::string_view withinStringLimit(std::string_view text)
{
    if (text.size() <= kMaxTextBytes)
        return text;
    std::size_t end = 0;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t step = isCp932LeadByte(static_cast<unsigned char>(text[i])) ? 2 : 1;
        if (i + step > kMaxTextBytes)
            break;
        i += step;
        end = i;
    }
    return text.substr(0, end);
}

// CR LF becomes LF: the library breaks at CR and at LF each, so in a narrow box
// a CR LF could cost an empty line (and a centred box its last line).
std::string withSingleLineBreaks(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        out += c;
        if (isCp932LeadByte(static_cast<unsigned char>(c)) && i + 1 < text.size())
            out += text[++i];
    }
    return out;
}

int lineCount(std::string_view text)
{
    int lines = 1;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++lines;
        } else if (text[i] == '\r') {
            ++lines;
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else if (isCp932LeadByte(static_cast<unsigned char>(text[i]))) {
            ++i; // a trail byte is never a line break
        }
    }
    return lines;
}

// The text up to the end of its lines-th line (all of it when it has fewer).
std::string_view firstLines(std::string_view text, int lines)
{
    std::size_t end = 0;
    for (int line = 0; line < lines; ++line) {
        end = text.find('\n', end);
        if (end == std::string_view::npos)
            return text;
        ++end;
    }
    return text.substr(0, end);
}

HPDF_TextAlignment libraryAlignment(uint8_t alignment)
{
    switch (alignment) {
    case 1: return HPDF_TALIGN_RIGHT;
    case 2: return HPDF_TALIGN_CENTER;
    default: return HPDF_TALIGN_LEFT;
    }
}

} // namespace

nsPDFDocument::nsPDFDocument() = default;

nsPDFDocument::~nsPDFDocument()
{
    if (Doc)
        HPDF_Free(Doc);
}

float nsPDFDocument::X(double x) const
{
    if (LogicalWidth <= 0)
        return float(x);
    return float(double(float(x) * PageWidth) / LogicalWidth);
}

float nsPDFDocument::Y(double y) const
{
    if (LogicalHeight <= 0)
        return float(PageHeight - y);
    return float(PageHeight - double(float(y) * PageHeight) / LogicalHeight);
}

bool nsPDFDocument::Open()
{
    if (Doc)
        return true;
    Doc = HPDF_New(PDFErrorHandler, nullptr);
    if (!Doc)
        return false;
    HPDF_UseJPFonts(Doc);
    HPDF_UseJPEncodings(Doc);
    Font = HPDF_GetFont(Doc, kDefaultFont, kEncoding);
    return true;
}

bool nsPDFDocument::AddPage(int paperCode, int landscape, double customWidthMm, double customHeightMm)
{
    Page = HPDF_AddPage(Doc);
    const HPDF_PageDirection direction = landscape ? HPDF_PAGE_LANDSCAPE : HPDF_PAGE_PORTRAIT;
    // JIS B4 and B5 replace the library's ISO sizes; A3 is set explicitly too.
    auto explicitSize = [&](HPDF_PageSizes size, float width, float height) {
        HPDF_Page_SetSize(Page, size, direction);
        HPDF_Page_SetWidth(Page, landscape ? height : width);
        return HPDF_Page_SetHeight(Page, landscape ? width : height);
    };
    HPDF_STATUS status = HPDF_OK;
    switch (paperCode) {
    case pdfPaperA3: status = explicitSize(HPDF_PAGE_SIZE_A3, 841.8898f, 1190.5511f); break;
    case pdfPaperA5: status = HPDF_Page_SetSize(Page, HPDF_PAGE_SIZE_A5, direction); break;
    case pdfPaperB4: status = explicitSize(HPDF_PAGE_SIZE_B4, 728.50397f, 1031.811f); break;
    case pdfPaperB5: status = explicitSize(HPDF_PAGE_SIZE_B5, 515.9055f, 728.50397f); break;
    case pdfPaperCustom: {
        const float width = float(double(float(customWidthMm)) * 72.0 / 25.4);
        const float height = float(double(float(customHeightMm)) * 72.0 / 25.4);
        HPDF_Page_SetSize(Page, HPDF_PAGE_SIZE_A4, direction);
        HPDF_Page_SetWidth(Page, width);
        status = HPDF_Page_SetHeight(Page, height);
        break;
    }
    default: status = HPDF_Page_SetSize(Page, HPDF_PAGE_SIZE_A4, direction); break;
    }
    if (status != HPDF_OK)
        return false;
    PageHeight = HPDF_Page_GetHeight(Page);
    PageWidth = HPDF_Page_GetWidth(Page);
    return true;
}

bool nsPDFDocument::SetLogicalSize(double width, double height)
{
    LogicalWidth = width;
    LogicalHeight = height;
    return true;
}

bool nsPDFDocument::SetLineWidth(float width)
{
    LineWidth = width;
    return true;
}

bool nsPDFDocument::DrawLine(const nsPDFRect& rect)
{
    HPDF_Page_SetLineWidth(Page, LineWidth);
    HPDF_Page_MoveTo(Page, X(rect.Left), Y(rect.Top));
    HPDF_Page_LineTo(Page, X(rect.Right), Y(rect.Bottom));
    HPDF_Page_Stroke(Page);
    return true;
}

bool nsPDFDocument::DrawRect(const nsPDFRect& rect)
{
    HPDF_Page_SetLineWidth(Page, LineWidth);
    const float left = X(rect.Left);
    const float bottom = Y(rect.Bottom);
    HPDF_Page_Rectangle(Page, left, bottom, X(rect.Right) - left, Y(rect.Top) - bottom);
    HPDF_Page_Stroke(Page);
    return true;
}

HPDF_Image nsPDFDocument::LoadImage(std::u16string_view bitmapFile)
{
    // The JPEG the library reads has no name, so a crash leaves nothing behind.
    TempFile jpeg;
    if (!Doc || !jpeg.createUnnamed())
        return nullptr;
    QImageReader reader(QString::fromUtf16(bitmapFile.data(), qsizetype(bitmapFile.size())), "bmp");
    reader.setDecideFormatFromContent(false);
    const QImage bitmap = reader.read();
    if (bitmap.isNull() || bitmap.width() == 0 || bitmap.height() == 0)
        return nullptr;
    // Written through the descriptor that made the file: reopening it with
    // truncation would make the file system flush it to disk at every close.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!QImageWriter(&buffer, "jpeg").write(bitmap) || !writeAll(jpeg.fd(), bytes.constData(), std::size_t(bytes.size())))
        return nullptr;
    HPDF_Image image = HPDF_LoadJpegImageFromFile(Doc, jpeg.openPath().c_str());
    // A picture the library refuses costs only that picture: without the reset
    // the error state would keep the whole document from being saved.
    if (!image)
        HPDF_ResetError(Doc);
    return image;
}

bool nsPDFDocument::DrawImage(const nsPDFRect& rect, std::u16string_view bitmapFile, uint32_t scalePercent)
{
    HPDF_Image image = LoadImage(bitmapFile);
    if (!image)
        return false;
    const uint32_t w = uint32_t(HPDF_Image_GetWidth(image) * scalePercent) / 100u;
    const uint32_t h = uint32_t(HPDF_Image_GetHeight(image) * scalePercent) / 100u;
    const int iw = int(X(w));
    const int ih = int(Y(0) - Y(h));
    const float left = X(rect.Left);
    const float right = X(rect.Right);
    const float top = Y(rect.Top);
    const float bottom = Y(rect.Bottom);
    const int dx = (int(right - left) - iw) / 2;
    const int dy = (int(top - bottom) - ih) / 2;
    HPDF_Page_DrawImage(Page, image, left + float(dx), bottom + float(dy), float(iw), float(ih));
    return true;
}

bool nsPDFDocument::DrawText(const nsPDFRect& rect, const char* fontName, double fontSize, uint8_t alignment,
                             uint8_t verticalCentre, const char* text, double margin)
{
    const std::string bodyText = withSingleLineBreaks(withinStringLimit(text ? text : ""));
    const std::string_view body = bodyText;
    float top = Y(rect.Top);
    float bottom = Y(rect.Bottom);
    float size = Y(0) - Y(std::fabs(fontSize));
    // The library refuses sizes outside (0, HPDF_MAX_FONTSIZE], and a refusal
    // would spoil the whole document.
    if (!(size > 0))
        return true;
    size = std::min(size, float(HPDF_MAX_FONTSIZE));

    // A centred box holds as many lines as the text has (a label of two wrapped
    // lines keeps both), each one font size high.
    const int lines = verticalCentre == 1 ? lineCount(body) : 1;
    const float needed = float(lines) * size;
    if (verticalCentre == 1 && top - bottom > needed) {
        const float d = ((top - bottom) - needed) * 0.5f;
        top -= d;
        bottom += d;
    }

    HPDF_Page_BeginText(Page);
    HPDF_Font font = HPDF_GetFont(Doc, fontName ? fontName : "", kEncoding);
    if (!font) {
        // An unknown font name would keep the document from being saved.
        HPDF_ResetError(Doc);
        font = HPDF_GetFont(Doc, kDefaultFont, kEncoding);
    }
    Font = font;
    HPDF_Page_SetFontAndSize(Page, Font, size);
    float left = X(rect.Left);
    float right = X(rect.Right);
    // Without a margin there is nothing to narrow, and measuring a long text
    // is not free.
    if (margin != 0 && right - left > float(2 * margin) + HPDF_Page_TextWidth(Page, bodyText.c_str())) {
        left += float(margin);
        right -= float(margin);
    }
    // Lines follow each other at the box's own font size: left alone, the
    // library spaces every box of a page by the first text drawn on it.
    if (HPDF_Page_GetTextLeading(Page) != size)
        HPDF_Page_SetTextLeading(Page, size);
    // The library goes through the whole text even once the box is full, so
    // it is given only the lines that can show, and one more so that it still
    // finds the text longer than the box.
    const int shownLines = int(std::clamp((top - bottom) / size, 0.0f, float(INT_MAX / 2))) + 2;
    const std::string shown(firstLines(body, shownLines));
    if (everyLineFits(shown, right - left))
        HPDF_Page_TextRect(Page, left, top, right, bottom, shown.c_str(), libraryAlignment(alignment), nullptr);
    else
        drawLinesCutAtBox(shown, {left, top, right, bottom}, libraryAlignment(alignment));
    HPDF_Page_EndText(Page);
    if (const char* drawnWith = Font ? HPDF_Font_GetFontName(Font) : nullptr)
        UsedGlyphs.addText(drawnWith, shown);
    return true;
}

bool nsPDFDocument::lineFits(const char* line, std::size_t length, float width) const
{
    return length == 0 || HPDF_Page_MeasureText(Page, line, width, HPDF_TRUE, nullptr) == length;
}

bool nsPDFDocument::everyLineFits(std::string text, float width) const
{
    std::replace(text.begin(), text.end(), '\n', '\0');
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = std::min(text.find('\0', start), text.size());
        if (!lineFits(text.c_str() + start, end - start, width))
            return false;
        start = end + 1;
    }
    return true;
}

// Each line at the place the library gives it, down to the line that reaches
// the box's bottom as the library counts it. A line that fits is laid out by
// the library; a wider one starts at the box's left edge and is cut off at its
// right edge.
void nsPDFDocument::drawLinesCutAtBox(std::string text, const TextBox& box, HPDF_TextAlignment alignment)
{
    const float size = HPDF_Page_GetCurrentFontSize(Page);
    const float leading = HPDF_Page_GetTextLeading(Page);
    const HPDF_Box glyphBox = HPDF_Font_GetBBox(Font);
    const float lowestBaseline = box.bottom - glyphBox.bottom / 1000 * size;
    float baseline = box.top - glyphBox.top / 1000 * size;
    std::replace(text.begin(), text.end(), '\n', '\0');
    for (std::size_t start = 0, line = 0; start < text.size(); ++line) {
        const std::size_t end = std::min(text.find('\0', start), text.size());
        const char* shown = text.c_str() + start;
        if (lineFits(shown, end - start, box.right - box.left))
            HPDF_Page_TextRect(Page, box.left, box.top - float(line) * leading, box.right, box.bottom, shown,
                               alignment, nullptr);
        else
            drawLineCutOff(shown, box, baseline);
        if (baseline - leading < lowestBaseline)
            break;
        baseline -= leading;
        start = end + 1;
    }
}

// Clipping is no operation of a text object, so the line gets a text object
// of its own inside the clipped graphics state.
void nsPDFDocument::drawLineCutOff(const char* line, const TextBox& box, float baseline)
{
    HPDF_Page_EndText(Page);
    HPDF_Page_GSave(Page);
    HPDF_Page_Rectangle(Page, box.left, 0, box.right - box.left, PageHeight);
    HPDF_Page_Clip(Page);
    HPDF_Page_EndPath(Page);
    HPDF_Page_BeginText(Page);
    HPDF_Page_TextOut(Page, box.left, baseline, line);
    HPDF_Page_EndText(Page);
    HPDF_Page_GRestore(Page);
    HPDF_Page_BeginText(Page);
}

bool nsPDFDocument::SaveToFile(const char* path)
{
    if (!Doc || !path || HPDF_SaveToStream(Doc) != HPDF_OK)
        return false;
    std::string bytes;
    bytes.reserve(HPDF_GetStreamSize(Doc));
    HPDF_ResetStream(Doc);
    for (;;) {
        char buffer[65536];
        HPDF_UINT32 size = sizeof buffer;
        const HPDF_STATUS status = HPDF_ReadFromStream(Doc, reinterpret_cast<HPDF_BYTE*>(buffer), &size);
        bytes.append(buffer, size);
        if (status != HPDF_OK || size == 0)
            break;
    }
    // Reading up to the end of the stream reports an end-of-stream error.
    HPDF_ResetError(Doc);
    if (bytes.size() != HPDF_GetStreamSize(Doc))
        return false;
    bytes = UsedGlyphs.embedInto(std::move(bytes));
    AtomicFileWriter file{std::filesystem::path(path)};
    return file.open() && file.write(bytes) && file.commit();
}

float nsPDFDocument::MmToPoints(double mm) { return float(mm * 72.0 / 25.4); }

void nsPDFDocument::MapRect(const float in[4], float out[4]) const
{
    out[0] = X(in[0]);
    out[1] = Y(in[1]);
    out[2] = X(in[2]);
    out[3] = Y(in[3]);
}

nsPDFRect nsPDFDocument::BoundsToRect(int32_t left, int32_t top, int32_t width, int32_t height)
{
    return {left, top, left + width - 1, top + height - 1};
}
