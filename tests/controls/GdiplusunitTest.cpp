/*
 * Tests GdiplusCanvasCL drawing through a GdiCanvas wrapped around a QPainter on a white in-memory
 * QImage, then reads single pixels back. The canvas and painter live in an inner block, so
 * painting ends before any pixel is read. The geometry helpers CircleFrom3Points and PointAngle
 * are checked without a surface.
 */
#include "controls/Gdiplusunit.h"
#include "platform/ui/GdiCanvas.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cmath>

namespace {

const QRgb White = qRgb(255, 255, 255);
const QRgb Grey = qRgb(0x80, 0x80, 0x80);

} // namespace

TEST(Gdiplusunit, DottedFocusFrameRunsFromTwoToSizeMinusThree)
{
    QImage img(60, 48, QImage::Format_RGB32);
    img.fill(White);
    {
        QPainter p(&img);
        GdiCanvas c(p);
        c.pen = {0x808080, 1, psUserStyle};
        GdiplusCanvasCL g;
        ASSERT_TRUE(g.Startup());
        g.SetDashPattern({1.0f, 1.0f, 1.0f, 1.0f});
        g.BeginDraw(c, false, 255, false, 0);
        // Right and bottom are given as 58 and 46, yet the frame's last column is 57 and its last
        // row 45 (size minus three). Columns 1 and 58 and rows 1 and 46 stay white.
        g.DrawRectangle(2, 2, 58, 46);
        g.EndDraw();
        EXPECT_FALSE(g.DrawRectangle(2, 2, 58, 46)); // no surface after EndDraw
        g.Shutdown();
    }
    // One pixel on, one off, clockwise from the top-left corner.
    for (int x = 2; x <= 56; ++x)
        EXPECT_EQ(img.pixel(x, 2), (x % 2 == 0) ? Grey : White) << "x " << x;
    // The dash pattern carries on round the corners: both ends of the right edge are on, and on
    // the left edge row 4 is on while row 3 is off.
    EXPECT_EQ(img.pixel(57, 3), Grey);
    EXPECT_EQ(img.pixel(57, 45), Grey);
    EXPECT_EQ(img.pixel(2, 4), Grey);
    EXPECT_EQ(img.pixel(2, 3), White);
    for (int i = 0; i < 60; ++i) {
        EXPECT_EQ(img.pixel(i, 1), White);
        EXPECT_EQ(img.pixel(i, 46), White);
    }
    for (int y = 0; y < 48; ++y) {
        EXPECT_EQ(img.pixel(1, y), White);
        EXPECT_EQ(img.pixel(58, y), White);
    }
}

TEST(Gdiplusunit, ColoursAndTransparency)
{
    // TColor keeps red in the low byte, so 0x00A56110 becomes ARGB 0xFF1061A5. The second argument
    // is the alpha: 255 - 55 = 200 = 0xC8.
    EXPECT_EQ(GdiplusCanvasCL::argbOf(0x00A56110, 255), 0xFF1061A5u);
    EXPECT_EQ(GdiplusCanvasCL::argbOf(0x00A56110, 255 - 55), 0xC81061A5u);
    EXPECT_EQ(GdiplusCanvasCL::argbOf(clBtnShadow, 255), 0xFFA0A0A0u); // system colours are resolved

    QImage img(10, 10, QImage::Format_RGB32);
    img.fill(White);
    {
        QPainter p(&img);
        GdiCanvas c(p);
        c.brush.Color = 0x0000FF;
        c.pen.Color = 0x0000FF;
        GdiplusCanvasCL g;
        // With the flag set, 255 hides the shape, so (1, 1) stays white. The second BeginDraw
        // switches the same canvas to opaque drawing.
        g.BeginDraw(c, true, 255, false, 0); // fully transparent shapes
        g.FillRectangle(0, 0, 5, 5);
        g.BeginDraw(c, false, 0, false, 0);
        g.FillRectangle(5, 5, 10, 10); // 4 x 4 from (5, 5)
    }
    EXPECT_EQ(img.pixel(1, 1), White);
    // Brush 0x0000FF is red in TColor order. The fill covers rows and columns 5 to 8, so (9, 9)
    // lies outside it.
    EXPECT_EQ(img.pixel(8, 8), qRgb(255, 0, 0));
    EXPECT_EQ(img.pixel(9, 9), White);
}

TEST(Gdiplusunit, CircleFromThreePointsAndAngles)
{
    GdiplusCanvasCL g;
    double cx = 0, cy = 0, r = 0;
    // A return of 0 means a circle was found. The right angle at the origin puts the centre at the
    // hypotenuse midpoint (2, 2), radius sqrt(8) ≈ 2.83.
    EXPECT_EQ(g.CircleFrom3Points(0, 0, 4, 0, 0, 4, cx, cy, r), 0.0);
    EXPECT_DOUBLE_EQ(cx, 2.0);
    EXPECT_DOUBLE_EQ(cy, 2.0);
    EXPECT_NEAR(r, std::sqrt(8.0), 1e-12);

    struct Refused { double x1, y1, x2, y2, x3, y3; };
    const Refused refused[] = {
        {1, 1, 1, 1, 5, 7},   // first two equal
        {0, 0, 3, 4, 3, 4},   // last two equal
        {0, 0, 1, 1, 2, 2},   // on one sloping line
        {0, 0, 5, 0, -3, 0},  // on one horizontal line
        {2, 2, 2, 2, 2, 2},
    };
    for (const Refused& p : refused) {
        // Outputs are preset to 123 so the check can see whether a refusal leaves NaN in them.
        cx = cy = r = 123;
        EXPECT_EQ(g.CircleFrom3Points(p.x1, p.y1, p.x2, p.y2, p.x3, p.y3, cx, cy, r), -1.0);
        EXPECT_FALSE(std::isnan(cx));
    }

    EXPECT_DOUBLE_EQ(g.PointAngle(0, 0, 1, 0), 0.0);
    EXPECT_NEAR(g.PointAngle(0, 0, 0, 1), 90.0, 1e-6);   // y grows downward: south
    EXPECT_NEAR(g.PointAngle(0, 0, -1, 0), 180.0, 1e-6);
    EXPECT_NEAR(g.PointAngle(0, 0, 0, -1), 270.0, 1e-6);
    EXPECT_EQ(g.PointAngle(3, 3, 3, 3), 0.0);
}

TEST(Gdiplusunit, ArcsThroughThreePoints)
{
    QImage img(100, 100, QImage::Format_RGB32);
    img.fill(White);
    bool done = false;
    double start = -1, end = -1;
    {
        QPainter p(&img);
        GdiCanvas c(p);
        c.pen = {clBlack, 1, psSolid};
        GdiplusCanvasCL g;
        g.BeginDraw(c, false, 0, false, 0);
        // From the east point through the south point to the west point (clockwise on screen).
        g.DrawArc3P(60, 50, 50, 60, 40, 50, done, start, end);
        EXPECT_TRUE(done);
        // The points lie on the circle of centre (50, 50) and radius 10. The east point gives the
        // start at 0 degrees and the west point the end at 180.
        EXPECT_NEAR(start, 0.0, 1e-9);
        EXPECT_NEAR(end, 180.0, 1e-6);
        // Collinear points: a straight line instead, reported as not done.
        bool straight = true;
        g.DrawArc3P(10, 90, 20, 90, 30, 90, straight, start, end);
        EXPECT_FALSE(straight);
        // The wavy and coiled arcs draw without a circle too.
        EXPECT_TRUE(g.DrawWaveArc(0, 0, 1, 1, 2, 2));
        EXPECT_TRUE(g.DrawCoilArc(5, 5, 5, 5, 5, 5));
    }
    // The band around (50, 60) must hold ink and the band around (50, 40) none, which shows the
    // arc passed south rather than north.
    auto dark = [&](int x, int y) { return qGray(img.pixel(x, y)) < 128; };
    bool bottom = false, top = false;
    for (int x = 48; x <= 52; ++x)
        for (int y = 57; y <= 61; ++y)
            bottom |= dark(x, y);
    for (int x = 48; x <= 52; ++x)
        for (int y = 39; y <= 43; ++y)
            top |= dark(x, y);
    EXPECT_TRUE(bottom);
    EXPECT_FALSE(top);
    // (20, 90) is the middle collinear point, so the fallback straight line was drawn.
    EXPECT_TRUE(dark(20, 90));
}

TEST(Gdiplusunit, WavyArcAndArrowLinesDrawAndMoveTheCurrentPoint)
{
    QImage img(200, 200, QImage::Format_RGB32);
    img.fill(White);
    {
    QPainter p(&img);
    GdiCanvas c(p);
    GdiplusCanvasCL g;
    g.BeginDraw(c, false, 0, false, 0);
    g.SetEndArrow(true);
    g.SetMiddleArrow(true);
    EXPECT_TRUE(g.DrawLine(10, 10, 100, 10));
    EXPECT_TRUE(g.LineTo(100, 100)); // from the line's end
    EXPECT_TRUE(g.DrawWaveArc(150, 100, 100, 150, 50, 100));
    EXPECT_TRUE(g.DrawCoilArc(150, 100, 100, 150, 50, 100));
    double start = 0, end = 0;
    bool done = false;
    EXPECT_TRUE(g.DrawArc(100, 100, 0, 270, 90)); // sweep 180 through 0
    EXPECT_TRUE(g.DrawArc3P(150, 100, 100, 50, 50, 100, done, start, end));
    EXPECT_TRUE(done);
    EXPECT_NEAR(start, 180.0, 1e-6); // counter-clockwise points are swapped
    EXPECT_NEAR(end, 0.0, 1e-6);
    }
    // (55, 10) lies on the first line and (100, 55) on the LineTo segment, which shows that LineTo
    // started at (100, 10).
    EXPECT_LT(qGray(img.pixel(55, 10)), 128);
    EXPECT_LT(qGray(img.pixel(100, 55)), 128);
}
