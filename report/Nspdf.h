#pragma once

#include "report/PdfGlyphEmbedder.h"

#include <hpdf.h>

#include <cstdint>
#include <string>
#include <string_view>

// A rectangle in report units (pixels of the report page, y growing
// downwards): right = left + width, bottom = top + height.
struct nsPDFRect {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Right = 0;
    int32_t Bottom = 0;
};

// Paper codes of AddPage; any other code means A4.
enum nsPDFPaperCode : int { pdfPaperA3 = 2, pdfPaperA4 = 3, pdfPaperA5 = 4, pdfPaperB4 = 5, pdfPaperB5 = 6,
                            pdfPaperCustom = 11 };

// Writes one PDF document through libharu: Japanese fonts and encodings,
// pages by paper code, lines, rectangles, bitmap files as JPEG images and
// Shift-JIS text, all placed by rectangles in report units that are mapped
// onto the page in points (y growing upwards). Texts are CP932 bytes; file
// paths are native (UTF-8) bytes. The document carries the glyphs of its
// texts, taken from the fonts the screen shows the library's fonts with.
class nsPDFDocument {
public:
    nsPDFDocument();
    ~nsPDFDocument();
    nsPDFDocument(const nsPDFDocument&) = delete;
    nsPDFDocument& operator=(const nsPDFDocument&) = delete;

    bool Open();
    bool AddPage(int paperCode, int landscape, double customWidthMm, double customHeightMm);
    bool SetLogicalSize(double width, double height);
    bool SetLineWidth(float width);
    bool DrawLine(const nsPDFRect& rect);
    bool DrawRect(const nsPDFRect& rect);
    // A Windows bitmap file converted to a JPEG image of the document; null
    // when the file is no bitmap, is empty or cannot be converted.
    HPDF_Image LoadImage(std::u16string_view bitmapFile);
    // The bitmap at its pixel size times scale/100, centred in the rectangle.
    bool DrawImage(const nsPDFRect& rect, std::u16string_view bitmapFile, uint32_t scalePercent);
    // alignment: 0 left, 1 right, 2 centre. A line wider than the box starts
    // at its left edge and is cut off at its right edge.
    bool DrawText(const nsPDFRect& rect, const char* fontName, double fontSize, uint8_t alignment,
                  uint8_t verticalCentre, const char* text, double margin);
    // Writes the document; the file is replaced only by a complete document.
    bool SaveToFile(const char* path);

    static float MmToPoints(double mm);
    // left, top, right, bottom in report units to points.
    void MapRect(const float in[4], float out[4]) const;
    static nsPDFRect BoundsToRect(int32_t left, int32_t top, int32_t width, int32_t height);

    float pageWidth() const { return PageWidth; }
    float pageHeight() const { return PageHeight; }
    HPDF_Doc handle() const { return Doc; }

private:
    // A text box in points (y growing upwards).
    struct TextBox {
        float left, top, right, bottom;
    };

    float X(double x) const;
    float Y(double y) const;
    // Whether the library puts the line (length bytes, followed by a 0) on one
    // line of a box width points wide in the current font.
    bool lineFits(const char* line, std::size_t length, float width) const;
    // Whether every line of the text (lines end at LF) fits. The library breaks
    // a line that does not at a blank, and without a blank stops drawing the box.
    bool everyLineFits(std::string text, float width) const;
    void drawLinesCutAtBox(std::string text, const TextBox& box, HPDF_TextAlignment alignment);
    void drawLineCutOff(const char* line, const TextBox& box, float baseline);

    HPDF_Doc Doc = nullptr;
    HPDF_Page Page = nullptr;
    HPDF_Font Font = nullptr;
    float PageHeight = 0;
    float PageWidth = 0;
    double LogicalWidth = 0;
    double LogicalHeight = 0;
    float LineWidth = 0.5f;
    PdfGlyphEmbedder UsedGlyphs;
};
