/*
 * Draws shapes through the QPainter of a GdiCanvas. BeginDraw binds the canvas and its painter and
 * sets the alpha options; after EndDraw clears the surface, drawing calls return false. Pen, brush
 * and font are read from the canvas at each call. Lines keep a current point for LineTo and can
 * carry arrow heads. Arcs through three points find their circle first and fall back to a straight
 * line when the points are collinear. Wave and coil arcs are built from many short segments
 * through DrawLine.
 */
#include "controls/Gdiplusunit.h"

#include "platform/ui/GdiCanvas.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// Pi to 11 decimals; every degree-radian conversion here uses these values.
constexpr double PiAsWritten = 3.14159265359;
constexpr double TwoPiAsWritten = 6.28318530718;

// Truncation toward zero that stays defined for any double.
int truncToInt(double v)
{
    // NaN becomes 0 and out-of-range values saturate, so the huge centres and radii of nearly
    // collinear points stay defined.
    if (std::isnan(v))
        return 0;
    if (v >= double(INT_MAX))
        return INT_MAX;
    if (v <= double(INT_MIN))
        return INT_MIN;
    return int(v);
}

double clampUnit(double v)
{
    // Rounding can push a cosine slightly past ±1, where acos would return NaN.
    return std::clamp(v, -1.0, 1.0);
}

// The angle in degrees, clockwise on screen, of (dx, dy) seen from the origin.
double directionDegrees(double dx, double dy)
{
    const double len = std::sqrt(dx * dx + dy * dy);
    if (len == 0.0)
        return 0.0;
    // acos gives 0..180; a negative dy, which is above the origin on screen, mirrors it, so (0,-1)
    // gives 270 and (0,1) gives 90.
    const double angle = std::acos(clampUnit(dx / len)) * 180.0 / PiAsWritten;
    return dy < 0 ? 360.0 - angle : angle;
}

// The angle between two vectors from the centre, in radians.
double angleBetween(double ax, double ay, double bx, double by)
{
    const double la = std::sqrt(ax * ax + ay * ay), lb = std::sqrt(bx * bx + by * by);
    // A zero-length vector gives angle 0 instead of dividing by zero.
    if (la == 0.0 || lb == 0.0)
        return 0.0;
    return std::acos(clampUnit((ax * bx + ay * by) / (la * lb)));
}

// The font size in points, as the canvas font's Size property reads.
double fontSizePoints(const QFont& f)
{
    if (f.pointSizeF() > 0)
        return f.pointSizeF();
    // A pixel-sized font is converted at 96 dpi: 16 px gives 12 points.
    return std::round(f.pixelSize() * 72.0 / 96.0);
}

std::vector<qreal> dashesOf(TPenStyle style, const std::vector<float>& custom)
{
    switch (style) {
    case psDash: return {3, 1};
    case psDot: return {1, 1};
    case psDashDot: return {3, 1, 1, 1};
    case psDashDotDot: return {3, 1, 1, 1, 1, 1};
    case psUserStyle: {
        std::vector<qreal> d(custom.begin(), custom.end());
        // An odd-length pattern is doubled so dashes and gaps keep alternating: {2,1,3} becomes
        // {2,1,3,2,1,3}.
        if (d.size() % 2 == 1)
            d.insert(d.end(), custom.begin(), custom.end());
        return d;
    }
    // An empty pattern means a solid pen.
    default: return {};
    }
}

} // namespace

GdiplusCanvasCL::GdiplusCanvasCL() = default;
GdiplusCanvasCL::~GdiplusCanvasCL() = default;

bool GdiplusCanvasCL::Startup()
{
    m_token = 1;
    return true;
}

bool GdiplusCanvasCL::Shutdown()
{
    m_token = 0;
    return true;
}

bool GdiplusCanvasCL::SetDashPattern(const std::vector<float>& pattern)
{
    m_dashPattern = pattern;
    return true;
}

bool GdiplusCanvasCL::BeginDraw(GdiCanvas& canvas, bool shapeAlpha, int shapeTransparency, bool textAlpha,
                                int textTransparency)
{
    m_canvas = &canvas;
    m_shapeAlpha = shapeAlpha;
    m_shapeTransparency = shapeTransparency;
    m_textAlpha = textAlpha;
    m_textTransparency = textTransparency;
    // The painter pointer is valid only until EndDraw; anti-aliasing is switched off again at the
    // start of each drawing session.
    m_surface = &canvas.painter();
    m_antiAlias = false;
    return true;
}

bool GdiplusCanvasCL::EndDraw()
{
    m_surface = nullptr;
    return true;
}

QPainter* GdiplusCanvasCL::GetGraphics() const
{
    return m_surface;
}

bool GdiplusCanvasCL::SetAntiAlias()
{
    m_antiAlias = true;
    return true;
}

unsigned GdiplusCanvasCL::argbOf(TColor color, int alpha)
{
    // System colour values are resolved first, so clBtnShadow draws grey.
    const TColor rgb = colorToRGB(color);
    // TColor keeps red in the low byte; the result is 0xAARRGGBB for QColor::fromRgba, so 0x0000FF
    // with alpha 255 gives 0xFFFF0000.
    const unsigned r = rgb & 0xFF, g = (rgb >> 8) & 0xFF, b = (rgb >> 16) & 0xFF;
    return unsigned(std::clamp(alpha, 0, 255)) << 24 | r << 16 | g << 8 | b;
}

int GdiplusCanvasCL::shapeAlphaValue() const
{
    // Transparency is subtracted from full opacity only while its flag is on: 64 gives alpha 191.
    return m_shapeAlpha ? 255 - m_shapeTransparency : 255;
}

int GdiplusCanvasCL::textAlphaValue() const
{
    return m_textAlpha ? 255 - m_textTransparency : 255;
}

QPen GdiplusCanvasCL::makePen() const
{
    const GdiCanvas::Pen& p = m_canvas->pen;
    // A pen width of 0 still draws one pixel wide.
    QPen pen(QColor::fromRgba(argbOf(p.Color, shapeAlphaValue())), std::max(1, p.Width));
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    const std::vector<qreal> dashes = dashesOf(p.Style, m_dashPattern);
    if (!dashes.empty())
        pen.setDashPattern(QList<qreal>(dashes.begin(), dashes.end()));
    return pen;
}

QFont GdiplusCanvasCL::makeFont(bool withStyles) const
{
    const QFont& source = m_canvas->font();
    QFont f(source.family());
    // The point size is used as the pixel size, so a 12-point source font draws 12 pixels high.
    f.setPixelSize(std::max(1, int(fontSizePoints(source))));
    // Styles are copied only for measuring: MeasureString passes true, DrawString false.
    if (withStyles) {
        f.setBold(source.bold());
        f.setItalic(source.italic());
        f.setUnderline(source.underline());
        f.setStrikeOut(source.strikeOut());
    }
    return f;
}

bool GdiplusCanvasCL::MoveTo(int x, int y)
{
    m_curX = x;
    m_curY = y;
    return true;
}

bool GdiplusCanvasCL::SetStartArrow(bool on)
{
    m_startArrow = on;
    return true;
}

bool GdiplusCanvasCL::SetMiddleArrow(bool on)
{
    m_middleArrow = on;
    return true;
}

bool GdiplusCanvasCL::SetEndArrow(bool on)
{
    m_endArrow = on;
    return true;
}

// An open arrow head 8 high and 8 wide (in pen widths) whose tip is at `tip`.
void GdiplusCanvasCL::drawArrowHead(const QPointF& tip, const QPointF& from)
{
    const QPointF d = tip - from;
    const double len = std::hypot(d.x(), d.y());
    if (len == 0.0)
        return;
    const double w = std::max(1, m_canvas->pen.Width);
    const QPointF unit(d.x() / len, d.y() / len);
    const QPointF normal(-unit.y(), unit.x());
    // The wings start 8 pen widths back along the line and spread 4 widths to each side; width 2
    // gives 16 and 8 pixels.
    const QPointF back = tip - unit * (8.0 * w);
    QPen pen = makePen();
    // Heads are always solid, even on a dashed line.
    pen.setStyle(Qt::SolidLine);
    m_surface->setPen(pen);
    m_surface->drawLine(tip, back + normal * (4.0 * w));
    m_surface->drawLine(tip, back - normal * (4.0 * w));
}

void GdiplusCanvasCL::drawSegment(int x1, int y1, int x2, int y2, bool startCap, bool endCap)
{
    // save and restore keep the pen and hint changes off the shared painter.
    m_surface->save();
    m_surface->setRenderHint(QPainter::Antialiasing, m_antiAlias);
    m_surface->setPen(makePen());
    m_surface->drawLine(x1, y1, x2, y2);
    if (startCap)
        drawArrowHead(QPointF(x1, y1), QPointF(x2, y2));
    if (endCap)
        drawArrowHead(QPointF(x2, y2), QPointF(x1, y1));
    m_surface->restore();
}

bool GdiplusCanvasCL::DrawLine(int x1, int y1, int x2, int y2)
{
    if (!m_surface)
        return false;
    if (!m_middleArrow) {
        drawSegment(x1, y1, x2, y2, m_startArrow, m_endArrow);
    } else {
        // With a middle arrow the line is split at its integer midpoint, and the first half ends
        // in a head pointing toward the end.
        const int mx = (x1 + x2) / 2, my = (y1 + y2) / 2;
        drawSegment(x1, y1, mx, my, m_startArrow, true);
        drawSegment(mx, my, x2, y2, false, m_endArrow);
    }
    // The current point moves to the end so LineTo continues from here.
    m_curX = x2;
    m_curY = y2;
    return true;
}

bool GdiplusCanvasCL::LineTo(int x, int y)
{
    return DrawLine(m_curX, m_curY, x, y);
}

// Returns 0 with the centre and radius filled in, or -1 when the points have no circle.
double GdiplusCanvasCL::CircleFrom3Points(double x1, double y1, double x2, double y2, double x3, double y3,
                                          double& cx, double& cy, double& r)
{
    const double ax = x2 - x1, ay = y2 - y1, bx = x3 - x1, by = y3 - y1;
    // cross is twice the signed triangle area; zero means the points are collinear.
    const double cross = ax * by - ay * bx;
    // Collinear or coinciding points have no circle (this also covers the
    // axis-parallel cases and keeps the division below away from zero).
    const double scale = std::max(1.0, (ax * ax + ay * ay) + (bx * bx + by * by));
    if (std::fabs(cross) <= 1e-12 * scale)
        return -1.0;
    cx = ((ay * ay + ax * ax) * by - (by * by + bx * bx) * ay) / cross * 0.5 + x1;
    // cy comes from the perpendicular bisector of p1-p2, or of p1-p3 when p1 and p2 share a y; by
    // is then non-zero because cross is.
    if (ay != 0.0)
        cy = ((y2 + y1) * ay + (x2 + x1 - 2 * cx) * ax) / ay * 0.5;
    else
        cy = ((y3 + y1) * by + (x3 + x1 - 2 * cx) * bx) / by * 0.5;
    // The radius is the mean of the three distances, which evens out rounding.
    r = (std::hypot(x1 - cx, y1 - cy) + std::hypot(x2 - cx, y2 - cy) + std::hypot(x3 - cx, y3 - cy)) / 3.0;
    return 0.0;
}

double GdiplusCanvasCL::PointAngle(double x1, double y1, double x2, double y2)
{
    return directionDegrees(x2 - x1, y2 - y1);
}

bool GdiplusCanvasCL::DrawArc3P(int x1, int y1, int x2, int y2, int x3, int y3, bool& done, double& startAngle,
                                double& endAngle)
{
    done = false;
    startAngle = endAngle = 0.0;
    if (!m_surface)
        return false;
    double cx = 0, cy = 0, r = 0;
    // Collinear points draw a plain segment from p1 to p3 and leave done false.
    if (CircleFrom3Points(x1, y1, x2, y2, x3, y3, cx, cy, r) < 0) {
        drawSegment(x1, y1, x3, y3, false, false);
        return true;
    }
    double a1 = directionDegrees(x1 - cx, y1 - cy);
    double a3 = directionDegrees(x3 - cx, y3 - cy);
    // The sign of p1→p2 crossed with the radius at p1 gives the turning direction; a negative sign
    // swaps the end angles so the arc is always drawn clockwise on screen from a1.
    if ((y2 - y1) * (x1 - cx) - (x2 - x1) * (y1 - cy) < 0)
        std::swap(a1, a3);
    double sweep = a3 - a1;
    // Wraps a negative sweep: a1 350 and a3 10 give 20.
    if (sweep < 0)
        sweep = 360.0 - (a1 - a3);
    m_surface->save();
    m_surface->setRenderHint(QPainter::Antialiasing, m_antiAlias);
    m_surface->setPen(makePen());
    const int d = truncToInt(2 * r);
    // QPainter counts angles counter-clockwise in sixteenths of a degree, so the clockwise degrees
    // are negated and multiplied by 16.
    m_surface->drawArc(QRect(truncToInt(cx - r), truncToInt(cy - r), d, d), int(std::lround(-a1 * 16)),
                       int(std::lround(-sweep * 16)));
    m_surface->restore();
    done = true;
    startAngle = a1;
    endAngle = a3;
    return true;
}

bool GdiplusCanvasCL::DrawArc(int w, int h, int, double startAngle, double endAngle)
{
    if (!m_surface)
        return false;
    const int p = std::max(1, m_canvas->pen.Width);
    double sweep = endAngle - startAngle;
    if (sweep < 0)
        sweep = 360.0 - (startAngle - endAngle);
    m_surface->save();
    m_surface->setRenderHint(QPainter::Antialiasing, m_antiAlias);
    m_surface->setPen(makePen());
    // The box is inset by the pen width on every side, so the stroke stays inside the w x h area.
    m_surface->drawArc(QRect(p, p, w - 2 * p, h - 2 * p), int(std::lround(-startAngle * 16)),
                       int(std::lround(-sweep * 16)));
    m_surface->restore();
    return true;
}

bool GdiplusCanvasCL::DrawBezier(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    if (!m_surface)
        return false;
    QPainterPath path(QPointF(x1, y1));
    path.cubicTo(QPointF(x2, y2), QPointF(x3, y3), QPointF(x4, y4));
    m_surface->save();
    m_surface->setRenderHint(QPainter::Antialiasing, m_antiAlias);
    m_surface->strokePath(path, makePen());
    m_surface->restore();
    return true;
}

bool GdiplusCanvasCL::DrawCircle(int x, int y, int r)
{
    if (!m_surface)
        return false;
    m_surface->save();
    m_surface->setRenderHint(QPainter::Antialiasing, m_antiAlias);
    m_surface->setPen(makePen());
    m_surface->setBrush(Qt::NoBrush);
    m_surface->drawEllipse(QRect(x - r, y - r, 2 * r, 2 * r));
    m_surface->restore();
    return true;
}

bool GdiplusCanvasCL::DrawEllipse(int left, int top, int right, int bottom)
{
    if (!m_surface)
        return false;
    m_surface->save();
    m_surface->setRenderHint(QPainter::Antialiasing, m_antiAlias);
    m_surface->setPen(makePen());
    m_surface->setBrush(Qt::NoBrush);
    // Right and bottom are inclusive here, unlike in DrawRectangle.
    m_surface->drawEllipse(QRect(left, top, right - left + 1, bottom - top + 1));
    m_surface->restore();
    return true;
}

// The outline of a w x h rectangle from (x, y), covering x..x+w and y..y+h.
// A one-pixel pen without antialiasing is walked pixel by pixel, clockwise
// from the top-left corner, so the dash pattern falls exactly on the pixels.
void GdiplusCanvasCL::strokeOutline(int x, int y, int w, int h)
{
    const QPen pen = makePen();
    // Thick, anti-aliased or empty outlines go through QPainter::drawRect instead.
    if (m_antiAlias || m_canvas->pen.Width > 1 || w <= 0 || h <= 0) {
        m_surface->save();
        m_surface->setRenderHint(QPainter::Antialiasing, m_antiAlias);
        m_surface->setPen(pen);
        m_surface->setBrush(Qt::NoBrush);
        m_surface->drawRect(QRect(x, y, w, h));
        m_surface->restore();
        return;
    }
    const std::vector<qreal> dashes = dashesOf(m_canvas->pen.Style, m_dashPattern);
    qreal period = 0;
    for (qreal d : dashes)
        period += d;
    int step = 0;
    auto on = [&](int s) {
        if (dashes.empty() || period <= 0)
            return true;
        // The phase is sampled at the pixel centre; with psDot {1,1} the pixels alternate on and
        // off.
        qreal pos = std::fmod(qreal(s) + 0.5, period);
        for (size_t i = 0; i < dashes.size(); ++i) {
            if (pos < dashes[i])
                return i % 2 == 0;
            pos -= dashes[i];
        }
        return true;
    };
    const QColor c = pen.color();
    auto plot = [&](int px, int py) {
        if (on(step))
            m_surface->fillRect(QRect(px, py, 1, 1), c);
        // step keeps counting across the corners, so the pattern runs on around the outline.
        ++step;
    };
    // Each side stops one pixel short of the next corner, so each of the four corners is plotted
    // exactly once.
    for (int i = 0; i < w; ++i) plot(x + i, y);
    for (int i = 0; i < h; ++i) plot(x + w, y + i);
    for (int i = 0; i < w; ++i) plot(x + w - i, y + h);
    for (int i = 0; i < h; ++i) plot(x, y + h - i);
}

bool GdiplusCanvasCL::DrawRectangle(int left, int top, int right, int bottom)
{
    if (!m_surface)
        return false;
    // Right and bottom are exclusive: (0,0,10,10) outlines pixels 0..9.
    strokeOutline(left, top, right - left - 1, bottom - top - 1);
    return true;
}

bool GdiplusCanvasCL::FillRectangle(int left, int top, int right, int bottom)
{
    if (!m_surface)
        return false;
    const QColor fill = QColor::fromRgba(argbOf(m_canvas->brush.Color, shapeAlphaValue()));
    // The fill is one pixel smaller than the outline: (0,0,10,10) fills pixels 0..8.
    const QRect r(left, top, right - left - 1, bottom - top - 1);
    if (r.width() > 0 && r.height() > 0)
        m_surface->fillRect(r, fill);
    return true;
}

bool GdiplusCanvasCL::Rectangle(int left, int top, int right, int bottom)
{
    if (!m_surface)
        return false;
    // The fill comes first so the outline is drawn over it.
    FillRectangle(left, top, right, bottom);
    return DrawRectangle(left, top, right, bottom);
}

bool GdiplusCanvasCL::DrawString(const QString& text, int x, int y)
{
    if (!m_surface)
        return false;
    const QFont font = makeFont(false);
    m_surface->save();
    m_surface->setFont(font);
    m_surface->setPen(QColor::fromRgba(argbOf(m_canvas->pen.Color, textAlphaValue())));
    // y is the top of the text; adding the ascent gives the baseline QPainter expects.
    m_surface->drawText(QPointF(x, y + QFontMetricsF(font).ascent()), text);
    m_surface->restore();
    return true;
}

bool GdiplusCanvasCL::MeasureString(const QString& text, int& w, int& h)
{
    if (!m_canvas)
        return false;
    const QFontMetricsF fm(makeFont(true));
    // Both sizes are capped at 1024 pixels.
    w = truncToInt(std::min<qreal>(fm.horizontalAdvance(text), 1024));
    h = truncToInt(std::min<qreal>(fm.height(), 1024));
    return true;
}

bool GdiplusCanvasCL::DrawWaveArc(int x1, int y1, int x2, int y2, int x3, int y3)
{
    if (!m_surface)
        return false;
    double cx = 0, cy = 0, r = 0;
    if (CircleFrom3Points(x1, y1, x2, y2, x3, y3, cx, cy, r) < 0)
        return DrawLine(x1, y1, x3, y3);
    const double theta1 = directionDegrees(x1 - cx, y1 - cy) * PiAsWritten / 180.0;
    const double phi = angleBetween(x1 - cx, y1 - cy, x2 - cx, y2 - cy) + angleBetween(x2 - cx, y2 - cy, x3 - cx, y3 - cy);
    // One wave per 20 pixels of arc length, at least one: r 100 and phi π/2 give 157 / 20 = 7
    // waves.
    const int n = std::max(1, truncToInt(std::min(std::fabs(phi * r), 2.0e6)) / 20);
    const double total = 20.0 * n;
    // Each wave spans exactly 20 pixels of arc, so the drawn arc can end less than 20 pixels of
    // arc before p3.
    double sweep = total / r;
    if ((x1 - cx) * (y2 - y1) - (x2 - x1) * (y1 - cy) < 0)
        sweep = -sweep;
    bool first = true;
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j <= 20; ++j) {
            // Each wave is 21 points with the radius swinging ±10 pixels over one sine period; a
            // wave's last point equals the next wave's first.
            const double theta = sweep * j / total + sweep * i / n + theta1;
            const double psi = j * TwoPiAsWritten / 20.0;
            const double radius = r + 10.0 * std::sin(psi);
            const int px = truncToInt(cx + radius * std::cos(theta));
            const int py = truncToInt(cy + radius * std::sin(theta));
            if (first) {
                MoveTo(px, py);
                first = false;
            } else {
                // DrawLine advances the current point, so the segments chain.
                DrawLine(m_curX, m_curY, px, py);
            }
        }
    }
    return true;
}

bool GdiplusCanvasCL::DrawCoilArc(int x1, int y1, int x2, int y2, int x3, int y3)
{
    if (!m_surface)
        return false;
    double cx = 0, cy = 0, r = 0;
    if (CircleFrom3Points(x1, y1, x2, y2, x3, y3, cx, cy, r) < 0)
        return DrawLine(x1, y1, x3, y3);
    const double theta1 = directionDegrees(x1 - cx, y1 - cy) * PiAsWritten / 180.0;
    const double phi = angleBetween(x1 - cx, y1 - cy, x2 - cx, y2 - cy) + angleBetween(x2 - cx, y2 - cy, x3 - cx, y3 - cy);
    // One loop per 10 pixels of arc length.
    const int n = std::max(1, truncToInt(std::min(std::fabs(phi * r), 1.0e6)) / 10);
    const double total = 10.0 * n;
    double sweep = total / r;
    // The orientation test here uses the centre truncated to integers.
    const double icx = truncToInt(cx), icy = truncToInt(cy);
    if ((x1 - icx) * (y2 - y1) - (x2 - x1) * (y1 - icy) < 0)
        sweep = -sweep;
    bool first = true;
    for (int i = 0; i < n; ++i) {
        // The last loop takes 3 extra steps past a full turn.
        const int last = i == n - 1 ? 13 : 10;
        for (int j = 0; j <= last; ++j) {
            // 6 / r shifts the whole coil forward by 6 pixels of arc.
            const double theta = sweep * j / total + sweep * i / n + theta1 + 6.0 / r;
            const double psi = j * TwoPiAsWritten / 10.0;
            // Each point lies on the arc plus a radius-6 circle that turns once per loop, which
            // forms the coil.
            const int px = truncToInt(cx + r * std::cos(theta) + 6.0 * std::sin(theta + psi));
            const int py = truncToInt(cy + r * std::sin(theta) - 6.0 * std::cos(theta + psi));
            if (first) {
                MoveTo(px, py);
                first = false;
            } else {
                DrawLine(m_curX, m_curY, px, py);
            }
        }
    }
    return true;
}

bool GdiplusCanvasCL::DrawLoopArc(int x1, int y1, int x2, int y2, int x3, int y3)
{
    return DrawCoilArc(x1, y1, x2, y2, x3, y3);
}
