/*
 * Draws onto a QPainter that the caller owns, using the canvas's pen, brush and font, and follows
 * the pixel rules the controls expect. Lines with a one-pixel pen are plotted point by point with
 * a Bresenham walk. Their dashes come from per-style on/off patterns, indexed by m_styleStep.
 * LineTo, Polyline and Rectangle reset that step, so each call starts its pattern afresh, while
 * Polyline and the four sides of an outline carry it across their joints. Wider pens are drawn
 * solid by QPainter. The constructor saves the painter's state and the destructor restores it, so
 * render hints, pens and fonts set here do not outlast the canvas.
 */
#include "platform/ui/GdiCanvas.h"

#include <QFontMetrics>
#include <QPainter>
#include <cstdlib>

namespace {

// Dash patterns of one-pixel pens: alternating on and off lengths.
const std::vector<int>& dashPattern(TPenStyle style)
{
    // An empty pattern means solid, because patternOn treats it as always on. psClear and
    // psInsideFrame fall to this case too, but plotLine returns before it draws anything for
    // psClear.
    static const std::vector<int> solid;
    static const std::vector<int> dash{18, 6};
    static const std::vector<int> dot{3, 3};
    static const std::vector<int> dashDot{9, 6, 3, 6};
    static const std::vector<int> dashDotDot{9, 3, 3, 3, 3, 3};
    static const std::vector<int> alternate{1, 1};
    switch (style) {
    case psDash: return dash;
    case psDot: return dot;
    case psDashDot: return dashDot;
    case psDashDotDot: return dashDotDot;
    case psAlternate: case psUserStyle: return alternate;
    default: return solid;
    }
}

// Tells whether point number `step` of a line is drawn. The step is reduced modulo the pattern's
// total length, and even entries are on. Example: dash {18, 6} has a period of 24. Step 30 gives
// pos 6, which is inside the first 18, so the point is on. Step 20 gives pos 20, which is 2 after
// subtracting 18; that is below 6, so it lands in entry 1 and the point is off.
bool patternOn(const std::vector<int>& pattern, int step)
{
    if (pattern.empty())
        return true;
    int period = 0;
    for (int n : pattern)
        period += n;
    int pos = step % period;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pos < pattern[i])
            return i % 2 == 0;
        pos -= pattern[i];
    }
    return true;
}

} // namespace

GdiCanvas::GdiCanvas(QPainter& painter) : m_painter(painter), m_font(painter.font())
{
    m_painter.save();
    m_painter.setRenderHint(QPainter::Antialiasing, false);
    // Text stays antialiased while lines and fills stay pixel-exact.
    m_painter.setRenderHint(QPainter::TextAntialiasing, true);
    m_painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
}

GdiCanvas::~GdiCanvas()
{
    m_painter.restore();
}

void GdiCanvas::setFont(const QFont& font)
{
    m_font = font;
}

void GdiCanvas::FillRect(const GdiRect& r)
{
    if (brush.Style == bsClear || r.isEmpty())
        return;
    m_painter.fillRect(r.toQRect(), toQColor(brush.Color));
}

void GdiCanvas::FrameRect(const GdiRect& r)
{
    if (r.isEmpty())
        return;
    const QColor c = toQColor(brush.Color);
    // Draws four one-pixel strips, and the far ones sit at Right - 1 and Bottom - 1. So (0, 0, 10,
    // 5) is framed at x 0 and 9 and at y 0 and 4. The corners are filled twice in the same colour.
    m_painter.fillRect(QRect(r.Left, r.Top, r.width(), 1), c);
    m_painter.fillRect(QRect(r.Left, r.Bottom - 1, r.width(), 1), c);
    m_painter.fillRect(QRect(r.Left, r.Top, 1, r.height()), c);
    m_painter.fillRect(QRect(r.Right - 1, r.Top, 1, r.height()), c);
}

void GdiCanvas::Rectangle(const GdiRect& r)
{
    if (r.isEmpty())
        return;
    // A clear pen counts as width 0, so a solid brush then fills the whole rectangle.
    const int w = pen.Style == psClear ? 0 : pen.Width;
    if (brush.Style == bsSolid) {
        // The fill is shrunk by the pen width on every side so it does not lie under the outline.
        // With width 2, (0, 0, 10, 5) becomes (2, 2, 8, 3), which covers x 2..7 at y 2.
        const GdiRect inner(r.Left + w, r.Top + w, r.Right - w, r.Bottom - w);
        if (!inner.isEmpty())
            m_painter.fillRect(inner.toQRect(), toQColor(brush.Color));
    }
    if (w == 0)
        return;
    if (pen.Width == 1) {
        m_styleStep = 0;
        // plotLine leaves out each side's end point, and that point is the next side's start, so
        // every corner is plotted once and the dash pattern runs on around the outline.
        const int x2 = r.Right - 1, y2 = r.Bottom - 1;
        strokeSegment(r.Left, r.Top, x2, r.Top);
        strokeSegment(x2, r.Top, x2, y2);
        strokeSegment(x2, y2, r.Left, y2);
        strokeSegment(r.Left, y2, r.Left, r.Top);
        return;
    }
    const QColor c = toQColor(pen.Color);
    // Wider pens draw w nested strips inward from each edge, always solid whatever the style.
    for (int i = 0; i < w; ++i)
        for (const QRect& line : {QRect(r.Left, r.Top + i, r.width(), 1), QRect(r.Left, r.Bottom - 1 - i, r.width(), 1),
                                  QRect(r.Left + i, r.Top, 1, r.height()), QRect(r.Right - 1 - i, r.Top, 1, r.height())})
            m_painter.fillRect(line, c);
}

void GdiCanvas::MoveTo(int x, int y)
{
    m_penPos = QPoint(x, y);
}

void GdiCanvas::LineTo(int x, int y)
{
    // Each LineTo restarts the dash pattern. Only Polyline keeps it running from one segment to
    // the next.
    m_styleStep = 0;
    plotLine(m_penPos.x(), m_penPos.y(), x, y);
    m_penPos = QPoint(x, y);
}

void GdiCanvas::Polyline(const std::vector<QPoint>& points)
{
    m_styleStep = 0;
    for (size_t i = 1; i < points.size(); ++i)
        plotLine(points[i - 1].x(), points[i - 1].y(), points[i].x(), points[i].y());
}

void GdiCanvas::SetPixel(int x, int y, TColor c)
{
    m_painter.fillRect(QRect(x, y, 1, 1), toQColor(c));
}

// Every point from (x1, y1) towards (x2, y2), the end point left out.
void GdiCanvas::plotLine(int x1, int y1, int x2, int y2)
{
    if (pen.Style == psClear)
        return;
    // Widths above 1 are stroked by QPainter as a solid line with square caps, whatever the style.
    if (pen.Width > 1) {
        QPen p(toQColor(pen.Color), pen.Width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
        m_painter.setPen(p);
        m_painter.drawLine(x1, y1, x2, y2);
        return;
    }
    const QColor c = toQColor(pen.Color);
    const std::vector<int>& pattern = dashPattern(pen.Style);
    // Bresenham with dy kept negative. The loop stops on reaching (x2, y2), so the end point is
    // never plotted and a zero-length line plots nothing. Example (0,0) to (3,1): dx 3, dy -1, err
    // 2. This plots (0,0), (1,0) and (2,1), then stops at (3,1).
    const int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
    const int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
    int err = dx + dy;
    int x = x1, y = y1;
    while (x != x2 || y != y2) {
        if (patternOn(pattern, m_styleStep))
            m_painter.fillRect(QRect(x, y, 1, 1), c);
        // The step advances on off points as well, so the dashes follow the distance along the
        // line.
        ++m_styleStep;
        const int e2 = 2 * err;
        if (e2 >= dy) { err += dy; x += sx; }
        if (e2 <= dx) { err += dx; y += sy; }
    }
}

// One side of an outline: both end points included, corners drawn once.
void GdiCanvas::strokeSegment(int x1, int y1, int x2, int y2)
{
    plotLine(x1, y1, x2, y2);
    // A side of zero length (a rectangle one pixel wide or tall) plots nothing in plotLine, so its
    // single point is added here when the pattern is on.
    if (x1 == x2 && y1 == y2 && patternOn(dashPattern(pen.Style), m_styleStep))
        m_painter.fillRect(QRect(x1, y1, 1, 1), toQColor(pen.Color));
}

void GdiCanvas::TextOut(int x, int y, const QString& text)
{
    const QFontMetrics fm(m_font);
    // The cell is the text's advance width by the font's height, starting at (x, y).
    if (brush.Style == bsSolid)
        m_painter.fillRect(QRect(x, y, fm.horizontalAdvance(text), fm.height()), toQColor(brush.Color));
    m_painter.setFont(m_font);
    m_painter.setPen(toQColor(fontColor));
    // drawText takes a baseline, so the ascent is added to place the text by its top.
    m_painter.drawText(QPoint(x, y + fm.ascent()), text);
}

void GdiCanvas::TextRect(const GdiRect& r, int x, int y, const QString& text)
{
    if (brush.Style == bsSolid)
        FillRect(r);
    // save and restore keep the clip to this call, so later drawing is not clipped.
    m_painter.save();
    m_painter.setClipRect(r.toQRect(), Qt::IntersectClip);
    const QFontMetrics fm(m_font);
    m_painter.setFont(m_font);
    m_painter.setPen(toQColor(fontColor));
    m_painter.drawText(QPoint(x, y + fm.ascent()), text);
    m_painter.restore();
}

int GdiCanvas::TextWidth(const QString& text) const
{
    return QFontMetrics(m_font).horizontalAdvance(text);
}

int GdiCanvas::TextHeight(const QString&) const
{
    return QFontMetrics(m_font).height();
}

void GdiCanvas::Draw(int x, int y, const QImage& image)
{
    m_painter.drawImage(QPoint(x, y), image);
}

void GdiCanvas::StretchDraw(const GdiRect& dest, const QImage& image)
{
    m_painter.drawImage(dest.toQRect(), image);
}

void GdiCanvas::BrushCopy(const GdiRect& dest, const QImage& image, const GdiRect& source, TColor transparent)
{
    if (dest.isEmpty() || source.isEmpty())
        return;
    // The cut-out part is converted to RGB32 so that each pixel is one QRgb. The comparison masks
    // off the top byte, so only the colour counts.
    QImage src = image.copy(source.toQRect()).convertToFormat(QImage::Format_RGB32);
    const QRgb key = toQColor(transparent).rgb();
    const QRgb fill = toQColor(brush.Color).rgb();
    for (int y = 0; y < src.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(src.scanLine(y));
        for (int x = 0; x < src.width(); ++x)
            if ((line[x] & 0xFFFFFF) == (key & 0xFFFFFF))
                line[x] = fill;
    }
    // Nearest-neighbour scaling of whole pixels.
    QImage out(dest.width(), dest.height(), QImage::Format_RGB32);
    for (int y = 0; y < out.height(); ++y) {
        // The source row is y * srcHeight / outHeight, computed in 64 bits so the product cannot
        // overflow. Example: 4 source rows drawn as 10, y 5 gives row 2.
        const int sy = int(qint64(y) * src.height() / out.height());
        const auto* in = reinterpret_cast<const QRgb*>(src.constScanLine(sy));
        auto* o = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x)
            o[x] = in[qint64(x) * src.width() / out.width()];
    }
    // The image is already at the destination size, so it is drawn unscaled at the destination's
    // corner.
    m_painter.drawImage(QPoint(dest.Left, dest.Top), out);
}
