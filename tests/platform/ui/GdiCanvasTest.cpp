/*
 * Checks that GdiCanvas, painting through a QPainter onto a white QImage, keeps GDI's conventions.
 * Rectangles and fills leave out their right and bottom edges, lines leave out their last point,
 * and text is placed by its top-left corner. Colours are given as 0x00BBGGRR, so 0xA56110 is drawn
 * as red 0x10, green 0x61 and blue 0xA5. Each test paints in an inner block so the painter ends
 * before any pixel is read.
 */
#include "platform/ui/GdiCanvas.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

namespace {

QImage blank(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::white);
    return img;
}

bool isBlack(const QImage& img, int x, int y)
{
    // An exact match, so any blending at an edge counts as not black.
    return img.pixel(x, y) == qRgb(0, 0, 0);
}

} // namespace

TEST(GdiCanvas, RectangleExcludesRightAndBottomEdges)
{
    QImage img = blank(14, 10);
    {
        QPainter p(&img);
        GdiCanvas c(p);
        c.brush.Color = 0x0000FF;
        // The right edge 12 and bottom edge 6 are excluded, so the outline covers x 2 to 11 and y
        // 1 to 5.
        c.Rectangle(2, 1, 12, 6);
    }
    EXPECT_TRUE(isBlack(img, 2, 1));
    EXPECT_TRUE(isBlack(img, 11, 1));
    EXPECT_TRUE(isBlack(img, 11, 5));
    EXPECT_TRUE(isBlack(img, 2, 5));
    EXPECT_EQ(img.pixel(12, 3), qRgb(255, 255, 255));
    EXPECT_EQ(img.pixel(5, 6), qRgb(255, 255, 255));
    // The brush value 0x0000FF has its low byte in the red position, so the inside reads as pure
    // red.
    EXPECT_EQ(img.pixel(5, 3), qRgb(255, 0, 0)); // brush fills the inside
}

TEST(GdiCanvas, FillRectAndLinesLeaveOutTheirEnd)
{
    QImage img = blank(12, 12);
    {
        QPainter p(&img);
        GdiCanvas c(p);
        c.brush.Color = 0x000000;
        // Fills x 0 to 2 and y 0 to 1, which the checks at (3,1) and (2,2) confirm.
        c.FillRect(GdiRect(0, 0, 3, 2));
        c.MoveTo(0, 5);
        c.LineTo(6, 5);
        // The segments join at (4,8), and the final point (4,11) is left out as with LineTo.
        c.Polyline({QPoint(0, 8), QPoint(4, 8), QPoint(4, 11)});
    }
    EXPECT_TRUE(isBlack(img, 2, 1));
    EXPECT_FALSE(isBlack(img, 3, 1));
    EXPECT_FALSE(isBlack(img, 2, 2));
    EXPECT_TRUE(isBlack(img, 5, 5));
    EXPECT_FALSE(isBlack(img, 6, 5));
    EXPECT_TRUE(isBlack(img, 4, 8));   // the joint is drawn
    EXPECT_TRUE(isBlack(img, 4, 10));
    EXPECT_FALSE(isBlack(img, 4, 11)); // the last point is not
}

TEST(GdiCanvas, TextOutPlacesTextByItsTopLeftCorner)
{
    QImage img = blank(80, 40);
    int height = 0;
    {
        QPainter p(&img);
        GdiCanvas c(p);
        QFont f(QStringLiteral("ＭＳ Ｐゴシック"));
        f.setPixelSize(12);
        c.setFont(f);
        // With a clear brush no text background is filled, so the scan below finds only glyph
        // pixels.
        c.brush.Style = bsClear;
        c.TextOut(10, 20, QStringLiteral("剛W"));
        height = c.TextHeight(QStringLiteral("剛"));
    }
    int top = -1, bottom = -1, left = -1;
    // Finds the first and last rows with dark pixels and the leftmost dark column.
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qGray(img.pixel(x, y)) < 128) {
                if (top < 0) top = y;
                bottom = y;
                if (left < 0 || x < left) left = x;
            }
    ASSERT_GE(top, 0);
    // Ink starts at or below y 20. If text were placed by its baseline, ink would appear above 20.
    EXPECT_GE(top, 20);
    EXPECT_LT(bottom, 20 + height);
    EXPECT_GE(left, 10);
    // Allows up to 2 pixels of side bearing before the first glyph.
    EXPECT_LT(left, 13);
}

TEST(GdiCanvas, BrushCopyReplacesTheTransparentColourAndScales)
{
    QImage glyph(2, 2, QImage::Format_RGB32);
    glyph.fill(qRgb(255, 0, 255));
    glyph.setPixel(0, 0, qRgb(0, 0, 0));
    QImage img = blank(8, 8);
    {
        QPainter p(&img);
        GdiCanvas c(p);
        c.brush.Color = 0xA56110;
        // The 2x2 source is scaled into a 4x4 target, so each source pixel becomes 2x2. Source
        // pixels equal to 0xFF00FF are replaced by the brush colour.
        c.BrushCopy(GdiRect(0, 0, 4, 4), glyph, GdiRect(0, 0, 2, 2), 0xFF00FF);
    }
    EXPECT_TRUE(isBlack(img, 0, 0));
    EXPECT_TRUE(isBlack(img, 1, 1)); // doubled
    EXPECT_EQ(img.pixel(3, 3), qRgb(0x10, 0x61, 0xA5));
    // Outside the 4x4 target the image stays white.
    EXPECT_EQ(img.pixel(4, 4), qRgb(255, 255, 255));
}
