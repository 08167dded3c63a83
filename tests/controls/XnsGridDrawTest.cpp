// Drawing of XnsGrid, checked with pixel probes on the painted viewport.
// Cells are 50 x 20 pixels; cell (c, r) covers x 50c..50c+49, y 20r..20r+19.

#include "controls/XnsGrid.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QImage>

namespace {

constexpr TColor kFixed = 0x00C0C0C0;
constexpr TColor kBack = 0x00D9D9D9;
constexpr TColor kCell = 0x00F0FFF0;
constexpr TColor kSelect = 0x00C1FFFF;
constexpr TColor kActive = 0x0080FF80;
constexpr TColor kBorder = 0x00B99D7F;

// Converts through toQColor so expectations are compared in the same QRgb form that grab() gives.
QRgb rgb(TColor c)
{
    return toQColor(c).rgb();
}

bool isDark(QRgb p)
{
    return qRed(p) < 128 && qGreen(p) < 128 && qBlue(p) < 128;
}

// Formats a rectangle as text so that a failed EXPECT_EQ prints its size and position.
std::string rectText(const QRect& r)
{
    return QStringLiteral("%1x%2 at (%3, %4)").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y()).toStdString();
}

struct DrawGrid : ::testing::Test {
    XnsGrid grid;
    // Sets up 4 columns and 6 rows with one fixed of each, so cells (1..3, 1..5) are plain cells
    // covering x 50..199 and y 20..119; the 300 x 200 viewport leaves background to the right and
    // below.
    DrawGrid()
    {
        grid.SetColCount(4);
        grid.SetRowCount(6);
        grid.SetFixedCols(1);
        grid.SetFixedRows(1);
        grid.SetDefaultColWidth(50);
        grid.SetDefaultRowHeight(20);
        grid.SetFixedColor(kFixed);
        grid.SetColor(kBack);
        grid.SetDefaultCellBackColor(kCell);
        grid.SetSelectCellColor(kSelect);
        grid.SetActiveCellColor(kActive);
        grid.SetCellBorderColor(kBorder);
        TFont font;
        // A fixed-width family at 12 pixels, so that WrapLineIsGreedyWithoutEmptyLines can expect
        // "ab" to measure exactly twice "a".
        font.Font.setFamily("DejaVu Sans Mono");
        font.Font.setPixelSize(12);
        font.Color = clBlack;
        grid.SetFont(font);
        grid.resize(300, 200);
        grid.show();
        // Lets the show and layout events run so the viewport has its final size before any
        // grab().
        QApplication::processEvents();
    }
    // grab() renders the viewport at once, so each call paints with whatever handlers and cell
    // data are set at that moment.
    QImage paint() { return grid.viewport()->grab().toImage(); }
    // Leftmost and topmost dark pixel inside a rectangle; -1 when none.
    static QPoint firstDark(const QImage& img, QRect r)
    {
        // Tracks the smallest x and the smallest y independently, so the answer can combine
        // coordinates of two different dark pixels; either stays -1 when nothing is dark.
        int left = -1, top = -1;
        for (int x = r.left(); x <= r.right(); ++x)
            for (int y = r.top(); y <= r.bottom(); ++y)
                if (isDark(img.pixel(x, y))) {
                    if (left < 0 || x < left)
                        left = x;
                    if (top < 0 || y < top)
                        top = y;
                }
        return QPoint(left, top);
    }
    static bool anyColour(const QImage& img, QRect r, QRgb colour)
    {
        for (int x = r.left(); x <= r.right(); ++x)
            for (int y = r.top(); y <= r.bottom(); ++y)
                if (img.pixel(x, y) == colour)
                    return true;
        return false;
    }
};

}  // namespace

TEST_F(DrawGrid, BackgroundsBySelectionCurrentCellFixedAndEmptyArea)
{
    grid.SetSelection(TGridRect{1, 1, 2, 2});  // anchor (1,1), current cell (2,2)
    const QImage img = paint();
    // (60, 30) is cell (1, 1), the selection anchor; (110, 50) is cell (2, 2), which gets the
    // current-cell colour, not the selection colour.
    EXPECT_EQ(img.pixel(60, 30), rgb(kSelect));   // selected cell, handler leaves the colour alone
    EXPECT_EQ(img.pixel(110, 50), rgb(kActive));  // the current cell
    EXPECT_EQ(img.pixel(160, 70), rgb(kCell));
    EXPECT_EQ(img.pixel(10, 10), rgb(kFixed));
    EXPECT_EQ(img.pixel(110, 10), rgb(kFixed));
    // (250, 150) is past the last column, which ends at x 199, and past the last row, which ends
    // at y 119, so only the grid's own colour shows there.
    EXPECT_EQ(img.pixel(250, 150), rgb(kBack));   // beyond the last column and row
}

TEST_F(DrawGrid, HandlerColourWinsOverTheStateColour)
{
    // OnCellAttr takes row before column; whatever it writes to back replaces the colour the
    // selection and current-cell state would give.
    grid.OnCellAttr = [](QObject*, int row, int col, TColor& back, int&, StrPosX&, StrPosY&, VARIANT_BOOL&, int&,
                         int&, int&, int&, VARIANT_BOOL&, int&) {
        if (row == 1 && col == 1)
            back = clRed;
    };
    const QImage img = paint();
    EXPECT_EQ(img.pixel(60, 30), rgb(clRed));
}

TEST_F(DrawGrid, FramesAreSharedAndPulledInsideAtTheLastColumnAndRow)
{
    const QImage img = paint();
    // x = 50 is the first pixel of column 1, so neighbouring cells share that single frame line
    // and no second line is drawn at x = 49.
    EXPECT_EQ(img.pixel(50, 45), rgb(kBorder));   // left edge of column 1 / right edge of column 0
    EXPECT_EQ(img.pixel(75, 40), rgb(kBorder));   // top edge of row 2
    EXPECT_EQ(img.pixel(100, 70), rgb(kBorder));
    // Column 3 ends at x 199; its right frame is drawn at Right - 1 = 199 rather than at 200,
    // which stays background, and the last row is treated the same way at y 119.
    EXPECT_EQ(img.pixel(199, 70), rgb(kBorder));  // last column: Right - 1
    EXPECT_EQ(img.pixel(200, 70), rgb(kBack));
    EXPECT_EQ(img.pixel(75, 119), rgb(kBorder));  // last row: Bottom - 1
    EXPECT_EQ(img.pixel(75, 120), rgb(kBack));
}

TEST_F(DrawGrid, MarkerPaintsAWhiteLowerRightTriangleAndIsClearedFromTheStoredColour)
{
    // FindCellAttr takes row, then column, and a flag that creates the record; (4, 3) covers x
    // 150..199 and y 80..99.
    grid.FindCellAttr(4, 3, true)->BackColor = 0x08FF0000;
    const QImage img = paint();
    // The fill shows clBlue, the colour without the top byte, and the lower-right corner near
    // (196, 96) is white; after painting the stored value has lost its top byte.
    EXPECT_EQ(img.pixel(153, 83), rgb(clBlue));
    EXPECT_EQ(img.pixel(196, 96), rgb(clWhite));
    EXPECT_EQ(grid.FindCellAttr(4, 3, false)->BackColor, 0xFF0000u);
}

TEST_F(DrawGrid, ImagesShowOnlyForExactlyMinusOneAndOnlyWhenCached)
{
    QImage green(6, 6, QImage::Format_RGB32);
    green.fill(QColor(0, 255, 0));
    const int id = grid.AddImage(green);
    // VARIANT_TRUE is the only value that shows the image; the cell text is set too, so each step
    // can tell which of the two was drawn.
    VARIANT_BOOL view = VARIANT_TRUE;
    int shownId = id;
    grid.SetCellStr(3, 2, "XXXX");
    grid.OnCellAttr = [&](QObject*, int row, int col, TColor&, int&, StrPosX&, StrPosY&, VARIANT_BOOL&, int&, int&,
                          int&, int&, VARIANT_BOOL& imgView, int& imgId) {
        if (row == 3 && col == 2) {
            imgView = view;
            imgId = shownId;
        }
    };
    // Cell (2, 3) spans x 100..149 and y 60..79; this rectangle leaves out its one-pixel frame,
    // and the image starts at the text corner (104, 62).
    const QRect cell(101, 61, 48, 18);
    QImage img = paint();
    EXPECT_EQ(img.pixel(104, 62), qRgb(0, 255, 0));
    EXPECT_EQ(firstDark(img, cell).x(), -1);

    view = 1;  // not -1: counts as false, the text shows
    img = paint();
    EXPECT_FALSE(anyColour(img, cell, qRgb(0, 255, 0)));
    EXPECT_NE(firstDark(img, cell).x(), -1);

    view = VARIANT_TRUE;
    // An id that AddImage never answered: the image cannot be drawn, and the text is not drawn in
    // its place either.
    shownId = id + 1000;  // not cached: neither image nor text
    img = paint();
    EXPECT_FALSE(anyColour(img, cell, qRgb(0, 255, 0)));
    EXPECT_EQ(firstDark(img, cell).x(), -1);
}

// The room of an image in a 50 x 20 cell runs from the text rectangle's
// corner (4, 2) to the cell's right and bottom edges: 46 x 18.
TEST_F(DrawGrid, ImagesLargerThanTheirCellAreScaledDownKeepingTheirAspect)
{
    struct Case {
        QSize image;
        int row;
        QSize drawn;
    };
    const Case cases[] = {
        {{46, 18}, 2, {46, 18}},  // fits exactly: its own size
        {{40, 40}, 2, {18, 18}},
        {{92, 9}, 2, {46, 4}},
        {{30, 60}, 5, {9, 18}},   // the last row
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.image.width() << "x" << c.image.height());
        QImage green(c.image, QImage::Format_RGB32);
        green.fill(QColor(0, 255, 0));
        // Images from earlier cases stay registered, but the handler names only this case's id,
        // and only for this case's row.
        const int id = grid.AddImage(green);
        // Captures c and id by reference, so the handler must not outlive this iteration; it is
        // replaced on the next pass.
        grid.OnCellAttr = [&](QObject*, int row, int col, TColor&, int&, StrPosX&, StrPosY&, VARIANT_BOOL&, int&,
                              int&, int&, int&, VARIANT_BOOL& imgView, int& imgId) {
            if (row == c.row && col == 2) {
                imgView = VARIANT_TRUE;
                imgId = id;
            }
        };
        const QImage img = paint();
        QRect inked;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (img.pixel(x, y) == qRgb(0, 255, 0))
                    inked |= QRect(x, y, 1, 1);
        const int top = 20 * c.row;
        // The last row's frame is drawn one pixel inside, over the image.
        const int frameCut = c.row == 5 ? 1 : 0;
        // For row 5 the bottom frame at Bottom - 1 covers the image's last pixel row, so an
        // 18-high image shows as 17.
        EXPECT_EQ(rectText(inked), rectText(QRect(QPoint(104, top + 2), c.drawn).adjusted(0, 0, 0, -frameCut)));
    }
}

TEST_F(DrawGrid, ImageFreeRemovesTheImageWhenTheHandlerSaysSo)
{
    const int id = grid.AddImage(QImage(4, 4, QImage::Format_RGB32));
    grid.OnCellAttr = [&](QObject*, int row, int col, TColor&, int&, StrPosX&, StrPosY&, VARIANT_BOOL&, int&, int&,
                          int&, int&, VARIANT_BOOL& imgView, int& imgId) {
        if (row == 2 && col == 2) {
            imgView = VARIANT_TRUE;
            imgId = id;
        }
    };
    std::vector<int> asked;
    // Asked once per image the paint uses, with isFree starting false; answering true removes the
    // image, so FindImage answers nullptr after the paint.
    grid.OnImageFree = [&](QObject*, int imgId, bool& isFree) {
        EXPECT_FALSE(isFree);
        asked.push_back(imgId);
        isFree = true;
    };
    paint();
    EXPECT_EQ(asked, std::vector<int>{id});
    EXPECT_EQ(grid.FindImage(id), nullptr);
}

TEST_F(DrawGrid, TextStartsInsideItsInsetsAndIsClippedToTheTextRectangle)
{
    const QChar block(u'\u2588');  // a full block: ink from the first pixel of its advance
    // Row 3 holds three blocks that fit; row 4 holds thirty, far wider than the 50-pixel cell.
    grid.SetCellStr(3, 2, QString(3, block));
    grid.SetCellStr(4, 2, QString(30, block));
    grid.OnCellAttr = [](QObject*, int row, int, TColor&, int&, StrPosX& posX, StrPosY&, VARIANT_BOOL&, int&, int&,
                         int&, int&, VARIANT_BOOL&, int&) {
        if (row == 4)
            posX = spRight;  // wider than the cell: drawn from the left edge
    };
    const QImage img = paint();
    const QPoint first = firstDark(img, QRect(101, 61, 48, 18));
    // Text starts at x 104, four pixels inside the cell's left edge at 100, and not above y 62.
    EXPECT_EQ(first.x(), 104);
    EXPECT_GE(first.y(), 62);
    // Right alignment of a text wider than the cell falls back to starting at the left inset, as
    // for row 3.
    EXPECT_EQ(firstDark(img, QRect(101, 81, 48, 18)).x(), 104);
    EXPECT_TRUE(isDark(img.pixel(147, 90)));
    // The last ink is at x 147; x 148 and 149 stay clear, so drawing is clipped two pixels before
    // the cell's right edge.
    EXPECT_EQ(firstDark(img, QRect(148, 81, 2, 18)).x(), -1);  // nothing in the right inset
}

TEST_F(DrawGrid, CustomFontNumberOneDrawsRedText)
{
    grid.GetCustomFont1().Color = clRed;
    grid.SetCellStr(2, 1, "-123");
    grid.SetCellStr(2, 2, "-123");
    // fontNumber 1 selects GetCustomFont1, whose colour was set to red; column 2 keeps the grid
    // font in black.
    grid.OnCellAttr = [](QObject*, int, int col, TColor&, int& fontNumber, StrPosX&, StrPosY&, VARIANT_BOOL&, int&,
                         int&, int&, int&, VARIANT_BOOL&, int&) {
        if (col == 1)
            fontNumber = 1;
    };
    const QImage img = paint();
    EXPECT_TRUE(anyColour(img, QRect(51, 41, 48, 18), qRgb(255, 0, 0)));
    EXPECT_FALSE(anyColour(img, QRect(101, 41, 48, 18), qRgb(255, 0, 0)));
}

TEST_F(DrawGrid, UserDrawCellCanMoveOrSkipTheDefaultDrawing)
{
    std::vector<QString> after;
    // OnUserDrawCell and OnAfterDrawCell take the column before the row, unlike OnCellAttr;
    // defaultDraw arrives true for every cell.
    grid.OnUserDrawCell = [](QObject*, bool& defaultDraw, int col, int row, TRect& rect, TGridDrawState) {
        EXPECT_TRUE(defaultDraw);
        if (row == 2 && col == 1)
            defaultDraw = false;
        if (row == 3 && col == 1)
            rect.Left += 10;  // the default drawing and OnAfterDrawCell see the change
    };
    grid.OnAfterDrawCell = [&](QObject*, int col, int row, TRect& rect, TGridDrawState state) {
        if (col == 1 && (row == 2 || row == 3))
            after.push_back(QString("%1:%2:%3").arg(row).arg(rect.Left).arg((state & gdFixed) ? "fixed" : "cell"));
    };
    const QImage img = paint();
    // Cell (1, 2) is not drawn at all, not even its background, so the grid colour shows through.
    EXPECT_EQ(img.pixel(60, 50), rgb(kBack));    // nothing drawn: the grid's colour shows
    EXPECT_EQ(img.pixel(55, 70), rgb(kBack));    // left of the moved rectangle
    EXPECT_EQ(img.pixel(60, 70), rgb(kBorder));  // the moved frame
    // OnAfterDrawCell still runs for the skipped cell, with its unchanged left edge 50, and sees
    // the moved edge 60 for row 3; neither is flagged gdFixed.
    EXPECT_EQ(after, (std::vector<QString>{"2:50:cell", "3:60:cell"}));
}

TEST_F(DrawGrid, CellAttrComesBeforeDisplayTextForEachCell)
{
    QStringList order;
    grid.OnCellAttr = [&](QObject*, int row, int col, TColor&, int&, StrPosX&, StrPosY&, VARIANT_BOOL&, int&, int&,
                          int&, int&, VARIANT_BOOL&, int&) {
        if (row == 2 && col == 2)
            order << "attr";
    };
    grid.OnDispCellStr = [&](QObject*, int row, int col, QString&) {
        if (row == 2 && col == 2)
            order << "text";
    };
    paint();
    // For one cell OnCellAttr must run before OnDispCellStr, so attribute handlers cannot depend
    // on the text handler's result for that cell.
    EXPECT_EQ(order, QStringList({"attr", "text"}));
}

TEST_F(DrawGrid, SettingCellsWhilePaintingSchedulesNoFurtherPaint)
{
    // Counts Paint events reaching the viewport and lets them through by returning false.
    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Paint)
                ++paints;
            return false;
        }
    } counter;
    // Writes a value back into the cell from inside the paint for row 1; a normal SetCellStr would
    // ask for a repaint, which would start a paint loop.
    grid.OnDispCellStr = [this](QObject*, int row, int col, QString& s) {
        if (row == 1) {
            s = "sum";
            grid.SetCellStr(row, col, s);
        }
    };
    // Flushes any pending paint before the counter is installed, so only the paint below is
    // counted.
    grid.viewport()->update();
    QApplication::processEvents();
    grid.viewport()->installEventFilter(&counter);
    // repaint() paints synchronously, so exactly one Paint event reaches the filter here.
    grid.viewport()->repaint();
    EXPECT_EQ(counter.paints, 1);
    // Two rounds of event processing would deliver any update that SetCellStr scheduled during the
    // paint; the count staying 1 shows none was scheduled.
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(counter.paints, 1);
    EXPECT_EQ(grid.GetCellStr(1, 2), "sum");
}

TEST_F(DrawGrid, MergedBlockIsOneCellWithOneFrame)
{
    grid.SetCellStr(2, 1, "M");
    // Every cell of the block answers the same bounds: columns 1..2 and rows 2..3, so the block
    // covers x 50..149 and y 40..79.
    grid.OnCellAttr = [](QObject*, int row, int col, TColor&, int&, StrPosX&, StrPosY&, VARIANT_BOOL& merge,
                         int& l, int& r, int& t, int& b, VARIANT_BOOL&, int&) {
        if (row >= 2 && row <= 3 && col >= 1 && col <= 2) {
            merge = VARIANT_TRUE;
            l = 1;
            r = 2;
            t = 2;
            b = 3;
        }
    };
    const QImage img = paint();
    // x 100 would be the shared frame between columns 1 and 2, and y 60 the one between rows 2 and
    // 3; inside the block both show cell colour.
    EXPECT_EQ(img.pixel(100, 50), rgb(kCell));  // no frame between the merged cells
    EXPECT_EQ(img.pixel(75, 60), rgb(kCell));
    EXPECT_EQ(img.pixel(50, 50), rgb(kBorder));
    EXPECT_EQ(img.pixel(150, 70), rgb(kBorder));
    // Drawing a merged block leaves an attribute record at its top-left cell (2, 1).
    EXPECT_NE(grid.FindCellAttr(2, 1, false), nullptr);  // the block's top-left record
}

TEST_F(DrawGrid, WrappedLinesStayInsideTheirCell)
{
    // At 30 pixels one line is taller than the 20-pixel row, so bottom alignment would place its
    // top above the cell.
    grid.GetCustomFont1().Font.setPixelSize(30);  // one line is taller than the cell
    grid.SetCellStr(2, 2, "aaaaaaaaaaaaaaaaaaaa");
    grid.OnCellAttr = [](QObject*, int row, int col, TColor&, int& font, StrPosX& x, StrPosY& y, VARIANT_BOOL&,
                         int&, int&, int&, int&, VARIANT_BOOL&, int&) {
        if (row == 2 && col == 2) {
            font = 1;
            x = spLeftWrap;
            y = spBottom;  // the line starts above the cell
        }
    };
    const QImage img = paint();
    // Nothing dark in row 1 above cell (2, 2), so the wrapped text is clipped to its own cell.
    EXPECT_EQ(firstDark(img, QRect(100, 21, 50, 19)).x(), -1);
    EXPECT_NE(firstDark(img, QRect(101, 41, 48, 18)).x(), -1);
    // WrapLines keeps the lines of the last wrapped cell drawn; here it holds more than one line
    // and none of them empty.
    EXPECT_GT(grid.WrapLines().size(), 1);
    for (const QString& line : grid.WrapLines())
        EXPECT_FALSE(line.isEmpty());
}

TEST_F(DrawGrid, WrapKindsBreakAtLineFeedsOtherKindsDoNot)
{
    grid.SetCellStr(2, 2, "a\nb");
    StrPosX kind = spCenterWrap;
    grid.OnCellAttr = [&](QObject*, int row, int col, TColor&, int&, StrPosX& x, StrPosY&, VARIANT_BOOL&, int&, int&,
                          int&, int&, VARIANT_BOOL&, int&) {
        if (row == 2 && col == 2)
            x = kind;
    };
    paint();
    // A wrap kind splits at the line feed; after switching to spCenter the list still holds "a"
    // and "b", so a kind without wrapping leaves it untouched.
    EXPECT_EQ(grid.WrapLines(), QStringList({"a", "b"}));
    grid.SetCellStr(2, 2, "c\nd");
    kind = spCenter;
    paint();
    EXPECT_EQ(grid.WrapLines(), QStringList({"a", "b"}));  // no wrapping happened
}

TEST_F(DrawGrid, WrapLineIsGreedyWithoutEmptyLines)
{
    // With the fixed-width font each character is cw wide, so a line of n characters is n * cw, as
    // the assertion checks for two.
    const int cw = grid.Canvas().TextWidth("a");
    ASSERT_EQ(grid.Canvas().TextWidth("ab"), 2 * cw);
    const struct { QString text; int width; QStringList lines; } cases[] = {
        {"abcdef", 2 * cw + 1, {"ab", "cd", "ef"}},
        {"abcde", 2 * cw + 1, {"ab", "cd", "e"}},
        {"abcde", 2 * cw, {"a", "b", "c", "d", "e"}},  // the width must be strictly greater
        {"abcde", 1, {"a", "b", "c", "d", "e"}},       // over-wide characters get a line each
        {"abc", 100 * cw, {"abc"}},
        {"", 10, {}},
    };
    for (const auto& c : cases) {
        QStringList lines{"stale"};
        grid.WrapLine(lines, c.text, c.width);
        EXPECT_EQ(lines, c.lines) << c.text.toStdString() << " / " << c.width;
    }
}

TEST_F(DrawGrid, SplitLinesAtLineFeeds)
{
    const struct { QString text; QStringList lines; } cases[] = {
        {"a\nb", {"a", "b"}},
        {"a\n", {"a"}},
        {"a\n\nb", {"a", "", "b"}},
        {"a\r\nb", {"a\r", "b"}},
        {"", {}},
        {QString::fromUtf16(u"\U0001F600\n\u00e9"), {QString::fromUtf16(u"\U0001F600"), QString::fromUtf16(u"\u00e9")}},
    };
    for (const auto& c : cases) {
        QStringList lines{"stale"};
        EXPECT_TRUE(grid.SplitLines(c.text, lines));
        EXPECT_EQ(lines, c.lines);
    }
}

TEST_F(DrawGrid, AutoColWidthFitsTheStoredTexts)
{
    grid.SetCellStr(3, 2, "aaaa");
    grid.SetCellStr(5, 2, "aaaaaaa");
    EXPECT_TRUE(grid.AutoColWidth(2));
    // The width is the widest stored text in the column plus 6; a column with no text gets 6.
    EXPECT_EQ(grid.ColWidths(2), grid.Canvas().TextWidth("aaaaaaa") + 6);
    EXPECT_TRUE(grid.AutoColWidth(3));
    EXPECT_EQ(grid.ColWidths(3), 6);
}

TEST(XnsGridSelectionQueries, RangeInSelectionAndUnion)
{
    const TGridRect sel{1, 2, 3, 4};
    // TGridRect is {Left, Top, Right, Bottom}; the false case contains sel entirely, so this is
    // not a plain overlap test.
    EXPECT_TRUE(XnsGrid::RangeInSelection(sel, TGridRect{1, 2, 9, 9}));
    EXPECT_TRUE(XnsGrid::RangeInSelection(sel, TGridRect{0, 0, 3, 4}));
    EXPECT_FALSE(XnsGrid::RangeInSelection(sel, TGridRect{0, 0, 5, 5}));
    // The union takes the smaller Left and Top and the larger Right and Bottom of the two.
    EXPECT_EQ(XnsGrid::UnionGridRect(sel, TGridRect{0, 3, 2, 7}), (TGridRect{0, 2, 3, 7}));
}
