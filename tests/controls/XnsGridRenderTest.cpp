// A sample grid with everything the program's list shows and more: fixed
// header and totals rows, a selected row, a merged block, an image cell and
// red custom-font text. With MIREVO_RENDER_DIR set, the picture is written
// there as XnsGrid.png for a look by eye.

#include "controls/XnsGrid.h"
#include "tests/support/DigitInk.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>

namespace {

// Builds sample grids, grabs the viewport as an image and checks pixels at chosen cells. The first
// test sets colours, a red custom font, an image, a merged block and per-cell alignment through
// OnCellAttr, plus display text for the totals row through OnDispCellStr. It then probes the
// header, the selected row, the coloured fixed-column strip, the image, the red amount, the merged
// frame and the stored total. The second test lays right-aligned amounts in narrow columns at
// several pixel sizes and uses the DigitInk helpers to count inked digits and find the rightmost
// ink. The small helpers compare pixels either exactly or by a loose test for red.
QRgb rgb(TColor c)
{
    return toQColor(c).rgb();
}

// Scans the rectangle inclusively, column by column, and stops at the first exact match; a
// rectangle whose right lies left of its left yields false.
bool anyPixel(const QImage& img, const QRect& r, QRgb colour)
{
    for (int x = r.left(); x <= r.right(); ++x)
        for (int y = r.top(); y <= r.bottom(); ++y)
            if (img.pixel(x, y) == colour)
                return true;
    return false;
}

// Antialiased glyph edges blend with the background, so any pixel with red above 150 and green and
// blue below 120 counts as red text, rather than one exact colour.
bool anyReddish(const QImage& img, const QRect& r)
{
    for (int x = r.left(); x <= r.right(); ++x)
        for (int y = r.top(); y <= r.bottom(); ++y) {
            const QRgb p = img.pixel(x, y);
            if (qRed(p) > 150 && qGreen(p) < 120 && qBlue(p) < 120)
                return true;
        }
    return false;
}

}  // namespace

TEST(XnsGridRender, SampleGridShowsEveryKindOfCell)
{
    XnsGrid grid;
    // Replaces every option instead of adding to the current ones.
    grid.SetOptions(goColSizing | goRowSelect);
    grid.SetColCount(5);
    grid.SetRowCount(9);
    grid.SetFixedRows(2);
    grid.SetFixedCols(1);
    grid.SetDefaultColWidth(80);
    // Column 0 is narrowed to 10 pixels; the other columns keep the default width of 80.
    grid.SetColWidths(0, 10);
    grid.SetDefaultRowHeight(17);
    grid.SetColor(0xD9D9D9);
    grid.SetActiveCellColor(0xC1FFFF);
    grid.SetSelectCellColor(0xC1FFFF);
    grid.SetCellBorderColor(0xB99D7F);
    TFont font;
    font.Font.setFamily(QString::fromUtf16(u"ＭＳ Ｐゴシック"));
    font.Font.setPixelSize(12);
    grid.SetFont(font);
    // Custom font 1 is the font that OnCellAttr selects with fontNumber = 1 below.
    grid.GetCustomFont1().Color = clRed;

    const char16_t* headers[] = {u"", u"棚卸", u"品番", u"商品名", u"粗利"};
    for (int c = 0; c < 5; ++c)
        grid.SetCellStr(0, c, QString::fromUtf16(headers[c]));
    for (int r = 2; r < 9; ++r) {
        // Zero-padded to four digits; for example, row 7 gives ABCD-0007.
        grid.SetCellStr(r, 2, QString("ABCD-%1").arg(r, 4, 10, QChar(u'0')));
        grid.SetCellStr(r, 3, QString::fromUtf16(u"商品 %1").arg(r));
        grid.SetCellStr(r, 4, r == 5 ? "-1,200" : "3,400");
    }
    // Written to the top-left cell of the block that OnCellAttr merges over rows 6 to 7 and
    // columns 2 to 3.
    grid.SetCellStr(6, 2, QString::fromUtf16(u"結合したセル"));
    QImage mark(15, 15, QImage::Format_RGB32);
    mark.fill(QColor(0, 160, 0));
    const int markId = grid.AddImage(mark);

    // Called for each cell with the attributes passed by reference; the branches are tested in
    // order, so a cell takes only the first one that matches.
    grid.OnCellAttr = [&](QObject*, int row, int col, TColor& back, int& fontNumber, StrPosX& posX, StrPosY& posY,
                          VARIANT_BOOL& merge, int& l, int& r, int& t, int& b, VARIANT_BOOL& imgView, int& imgId) {
        if (row == 0 && col >= 1) {
            posX = spCenter;
            posY = spMiddle;
        } else if (col == 0 && row >= 2) {
            // Odd rows get 0xFF0000 and even rows 0x0000FF; row 4, later made current, is even.
            back = row % 2 ? 0xFF0000 : 0x0000FF;
        } else if (col == 4) {
            posX = spRight;
            // Only negative amounts use custom font 1; row 5 holds -1,200.
            if (grid.GetCellStr(row, col).startsWith('-'))
                fontNumber = 1;
        } else if (col == 1 && row == 3) {
            posX = spCenter;
            imgView = VARIANT_TRUE;
            imgId = markId;
        } else if (row >= 6 && row <= 7 && col >= 2 && col <= 3) {
            // Every cell of the block reports the same bounds l, r, t, b.
            merge = VARIANT_TRUE;
            l = 2;
            r = 3;
            t = 6;
            b = 7;
        }
    };
    grid.OnDispCellStr = [&](QObject*, int row, int col, QString& s) {
        // The totals row shows 19,200 and also stores it, which the last expectation reads back
        // through GetCellStr.
        if (row == 1 && col == 4) {
            s = "19,200";
            grid.SetCellStr(row, col, s);
        }
    };
    grid.resize(400, 180);
    grid.show();
    QApplication::processEvents();
    // Making row 4 current after showing the grid paints its cells in the selection colour.
    grid.SetRow(4);
    const QImage img = grid.viewport()->grab().toImage();
    if (const QByteArray dir = qgetenv("MIREVO_RENDER_DIR"); !dir.isEmpty())
        img.save(QDir(QString::fromLocal8Bit(dir)).filePath("XnsGrid.png"));

    const TRect header = grid.CellRect(2, 0);
    // Probes stay a few pixels inside each cell to miss the grid lines.
    EXPECT_EQ(img.pixel(header.Left + 2, header.Top + 2), rgb(clBtnFace));
    const TRect selected = grid.CellRect(3, 4);
    EXPECT_EQ(img.pixel(selected.Right - 3, selected.Top + 3), rgb(0xC1FFFF));
    const TRect strip = grid.CellRect(0, 4);
    // Row 4 is selected, but its fixed-column cell keeps the OnCellAttr colour instead of the
    // selection colour.
    EXPECT_EQ(img.pixel(strip.Left + 4, strip.Top + 8), rgb(0x0000FF));  // the strip keeps its colour
    const TRect image = grid.CellRect(1, 3);
    EXPECT_TRUE(anyPixel(img, image.toQRect(), qRgb(0, 160, 0)));
    const TRect red = grid.CellRect(4, 5);
    EXPECT_TRUE(anyReddish(img, red.toQRect()));
    // Row 6 holds a positive amount, so finding no red there shows that the red is limited to row
    // 5.
    EXPECT_FALSE(anyReddish(img, grid.CellRect(4, 6).toQRect()));
    const TRect merged = grid.BoxRect(2, 6, 3, 7);
    // A pixel on the left edge of column 3 inside the block is white, so no line divides the
    // merged cells.
    EXPECT_EQ(img.pixel(grid.CellRect(3, 6).Left, merged.Bottom - 3), rgb(clWhite));  // no inner frame
    // The outer left edge of the block carries the cell border colour.
    EXPECT_EQ(img.pixel(merged.Left, merged.Top + 5), rgb(0xB99D7F));
    EXPECT_EQ(grid.GetCellStr(1, 4), "19,200");
}

// Amounts that fitted the list's columns with the face it was laid out for
// show every digit with the installed one, at the default size and at sizes
// the user chose: the last digit is inked inside the clip rectangle.
TEST(XnsGridRender, AmountsThatFitTheLayoutFaceShowEveryDigit)
{
    struct Case { int pixels; int width; const char* text; };
    // Each case pairs a pixel size and a column width with one amount, written to both the totals
    // row and a data row.
    const Case cases[] = {
        {12, 60, "999,999,999"}, {12, 60, "-99,999,999"}, {12, 65, "119,016,904"}, {12, 65, "58,494,434"},
        {12, 70, "999,999,999"}, {16, 65, "999,999"},     {24, 65, "9,999"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(c.pixels) + " px in " + std::to_string(c.width));
        XnsGrid grid;
        grid.SetColCount(2);
        grid.SetRowCount(3);
        grid.SetFixedRows(2);
        grid.SetFixedCols(1);
        grid.SetColWidths(0, 10);
        grid.SetColWidths(1, c.width);
        // Rows are six pixels taller than the text size, for example 18 at 12 px.
        grid.SetDefaultRowHeight(c.pixels + 6);
        grid.SetActiveCellColor(0xC1FFFF);
        grid.SetSelectCellColor(0xC1FFFF);
        TFont font;
        font.Font.setFamily(QString::fromUtf16(u"ＭＳ Ｐゴシック"));
        font.Font.setPixelSize(c.pixels);
        grid.SetFont(font);
        grid.SetCellStr(1, 1, QString::fromLatin1(c.text)); // the totals row
        grid.SetCellStr(2, 1, QString::fromLatin1(c.text));
        grid.OnCellAttr = [](QObject*, int, int, TColor&, int&, StrPosX& posX, StrPosY& posY, VARIANT_BOOL&, int&,
                             int&, int&, int&, VARIANT_BOOL&, int&) {
            posX = spRight;
            posY = spMiddle;
        };
        // The width adds 40 pixels to the amount column to make room for the 10-pixel fixed
        // column; the height fits three rows plus 10, for example 64 at 12 px.
        grid.resize(c.width + 40, 3 * (c.pixels + 6) + 10);
        grid.show();
        QApplication::processEvents();
        const QImage img = grid.viewport()->grab().toImage();
        if (const QByteArray dir = qgetenv("MIREVO_RENDER_DIR"); !dir.isEmpty())
            img.save(QDir(QString::fromLocal8Bit(dir)).filePath(QStringLiteral("XnsGridFit%1-%2.png").arg(c.pixels).arg(c.width)));
        for (int row : {1, 2}) {
            const TRect cell = grid.CellRect(1, row);
            // The probe is inset 4 pixels on the left and 2 at top and bottom, and its right edge
            // falls at cell.width() - 3 from the cell's left edge.
            const QRect textRect(cell.Left + 4, cell.Top + 2, cell.width() - 6, cell.height() - 4);
            const DigitInk ink = probeDigits(img, textRect);
            EXPECT_EQ(ink.digitsSeen, digitCount(QString::fromLatin1(c.text))) << "row " << row;
            // The last ink must reach within 3 pixels of the probe's right edge, so right-aligned
            // digits are neither clipped nor pushed left.
            EXPECT_GE(ink.lastInkColumn, textRect.right() - 3) << "row " << row; // right-aligned to the end
        }
    }
}
