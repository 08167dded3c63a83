#pragma once

#include "platform/ui/Colors.h"

#include <QFont>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <vector>

class QPainter;

// A rectangle by its edges, with the right and bottom edges exclusive: the
// rectangle (0, 0, 10, 5) covers the pixels x 0..9 and y 0..4.
struct GdiRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;

    constexpr GdiRect() = default;
    constexpr GdiRect(int l, int t, int r, int b) : Left(l), Top(t), Right(r), Bottom(b) {}
    static GdiRect fromQRect(const QRect& r) { return {r.x(), r.y(), r.x() + r.width(), r.y() + r.height()}; }
    QRect toQRect() const { return QRect(Left, Top, Right - Left, Bottom - Top); }
    constexpr int width() const { return Right - Left; }
    constexpr int height() const { return Bottom - Top; }
    constexpr bool isEmpty() const { return Right <= Left || Bottom <= Top; }
    constexpr bool operator==(const GdiRect&) const = default;
};

enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame, psUserStyle, psAlternate };
enum TBrushStyle { bsSolid, bsClear };

// Drawing with the pixel conventions every control of the program relies on:
// - rectangles exclude their right and bottom edges (Rectangle(0,0,10,5) frames x 0..9, y 0..4);
// - LineTo and Polyline leave out their last point;
// - TextOut places the text by its top-left corner (the baseline is y + ascent);
// - antialiasing is off.
// The canvas holds a pen, a brush and a font as the controls set them; it draws
// on a QPainter that the caller owns.
class GdiCanvas {
public:
    struct Pen {
        TColor Color = clBlack;
        int Width = 1;
        TPenStyle Style = psSolid;
    };
    struct Brush {
        TColor Color = clWhite;
        TBrushStyle Style = bsSolid;
    };

    explicit GdiCanvas(QPainter& painter);
    ~GdiCanvas();
    GdiCanvas(const GdiCanvas&) = delete;
    GdiCanvas& operator=(const GdiCanvas&) = delete;

    Pen pen;
    Brush brush;

    void setFont(const QFont& font);
    const QFont& font() const { return m_font; }
    TColor fontColor = clBlack;

    QPainter& painter() { return m_painter; }

    // Fills with the brush colour (nothing when the brush is clear).
    void FillRect(const GdiRect& r);
    // Frames with the brush colour, one pixel wide, inside the rectangle.
    void FrameRect(const GdiRect& r);
    // Fills the inside with the brush (when solid) and outlines with the pen:
    // the outline runs from (Left, Top) to (Right - 1, Bottom - 1).
    void Rectangle(const GdiRect& r);
    void Rectangle(int l, int t, int r, int b) { Rectangle(GdiRect(l, t, r, b)); }

    void MoveTo(int x, int y);
    // A line from the current position to (x, y) without its last point.
    void LineTo(int x, int y);
    QPoint PenPos() const { return m_penPos; }
    // Joined lines through the points; the last point is not drawn.
    void Polyline(const std::vector<QPoint>& points);
    void SetPixel(int x, int y, TColor c);

    // Text whose top-left corner is (x, y), in the font colour; with a solid
    // brush the text's cell is filled with the brush colour first.
    void TextOut(int x, int y, const QString& text);
    // Text at (x, y), clipped to the rectangle; with a solid brush the rectangle is filled first.
    void TextRect(const GdiRect& r, int x, int y, const QString& text);
    int TextWidth(const QString& text) const;
    int TextHeight(const QString& text) const;

    void Draw(int x, int y, const QImage& image);
    void StretchDraw(const GdiRect& dest, const QImage& image);
    // Copies the source part of the picture onto the destination, scaled with
    // nearest-neighbour sampling, every pixel of colour `transparent` taking the brush colour.
    void BrushCopy(const GdiRect& dest, const QImage& image, const GdiRect& source, TColor transparent);

private:
    void plotLine(int x1, int y1, int x2, int y2);
    void strokeSegment(int x1, int y1, int x2, int y2);

    QPainter& m_painter;
    QFont m_font;
    QPoint m_penPos;
    int m_styleStep = 0;
};
