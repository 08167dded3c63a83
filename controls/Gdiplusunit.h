#pragma once

#include "platform/ui/Colors.h"

#include <QString>
#include <vector>

class GdiCanvas;
class QPainter;
class QPen;
class QPointF;
class QFont;

// Draws on a canvas with its pen, brush and font: dashed and arrow-headed
// lines, arcs, curves, ellipses, rectangles and text, with optional
// transparency. A short-lived local object: Startup, BeginDraw, draw, EndDraw,
// Shutdown. The push button draws its dotted focus frame with it.
//
// Conventions: rectangles given by Left/Top/Right/Bottom are drawn as outlines
// of (Right - Left - 1) x (Bottom - Top - 1) from (Left, Top), both outline
// ends included; angles are in degrees, clockwise on screen from the x axis.
class GdiplusCanvasCL {
public:
    GdiplusCanvasCL();
    ~GdiplusCanvasCL();
    GdiplusCanvasCL(const GdiplusCanvasCL&) = delete;
    GdiplusCanvasCL& operator=(const GdiplusCanvasCL&) = delete;

    // No library to start here: always succeeds.
    bool Startup();
    bool Shutdown();

    bool SetDashPattern(const std::vector<float>& pattern);
    bool BeginDraw(GdiCanvas& canvas, bool shapeAlpha, int shapeTransparency, bool textAlpha, int textTransparency);
    bool EndDraw();
    QPainter* GetGraphics() const;
    bool SetAntiAlias();

    bool MoveTo(int x, int y);
    bool SetStartArrow(bool on);
    bool SetMiddleArrow(bool on);
    bool SetEndArrow(bool on);
    bool DrawLine(int x1, int y1, int x2, int y2);
    bool LineTo(int x, int y);

    // The arc through three points from the first to the third. When the points
    // give no circle (collinear or equal), a straight line from the first to the
    // third point is drawn and done is false.
    bool DrawArc3P(int x1, int y1, int x2, int y2, int x3, int y3, bool& done, double& startAngle, double& endAngle);
    bool DrawArc(int w, int h, int unused, double startAngle, double endAngle);
    bool DrawBezier(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
    bool DrawCircle(int x, int y, int r);
    bool DrawEllipse(int left, int top, int right, int bottom);
    bool DrawRectangle(int left, int top, int right, int bottom);
    bool Rectangle(int left, int top, int right, int bottom);
    bool FillRectangle(int left, int top, int right, int bottom);
    bool DrawString(const QString& text, int x, int y);
    bool MeasureString(const QString& text, int& w, int& h);

    // The circle through three points: 0.0 with the circle, -1.0 when the
    // points are collinear or two of them are equal (no circle).
    double CircleFrom3Points(double x1, double y1, double x2, double y2, double x3, double y3, double& cx,
                             double& cy, double& r);
    // Direction from the first point to the second, 0 to 360 degrees clockwise
    // on screen (y grows downward); 0 for two equal points.
    double PointAngle(double x1, double y1, double x2, double y2);

    // Wavy and coiled lines along the arc through three points; without a
    // circle (collinear or equal points) a straight line from the first to the
    // third point is drawn instead.
    bool DrawWaveArc(int x1, int y1, int x2, int y2, int x3, int y3);
    bool DrawCoilArc(int x1, int y1, int x2, int y2, int x3, int y3);
    bool DrawLoopArc(int x1, int y1, int x2, int y2, int x3, int y3);

    // The colour as the drawing uses it: opaque unless the alpha setting is on.
    static unsigned argbOf(TColor color, int alpha);

private:
    QPen makePen() const;
    QFont makeFont(bool withStyles) const;
    int shapeAlphaValue() const;
    int textAlphaValue() const;
    void strokeOutline(int x, int y, int w, int h);
    void drawArrowHead(const QPointF& tip, const QPointF& from);
    void drawSegment(int x1, int y1, int x2, int y2, bool startCap, bool endCap);

    // The fields in the order the drawing routines read them.
    unsigned m_version = 1;
    unsigned long long m_token = 0;
    GdiCanvas* m_canvas = nullptr;
    QPainter* m_surface = nullptr;
    int m_curX = 0, m_curY = 0;
    std::vector<float> m_dashPattern;
    bool m_shapeAlpha = false;
    int m_shapeTransparency = 0;
    bool m_textAlpha = false;
    int m_textTransparency = 0;
    bool m_startArrow = false, m_middleArrow = false, m_endArrow = false;
    bool m_antiAlias = false;
};
