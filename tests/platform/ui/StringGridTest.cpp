// The grid base: geometry, scrolling by whole rows with fixed rows in view,
// navigation keys, the current row within the rows, column sizing, the editor's text.

#include "platform/ui/StringGrid.h"
#include "platform/ui/StringGridEdit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollBar>
#include <QTest>

#include <climits>

namespace {

class CountingGrid : public StringGrid {
public:
    int widthChanges = 0;

protected:
    void ColWidthsChanged() override
    {
        StringGrid::ColWidthsChanged();
        ++widthChanges;
    }
};

struct BaseGrid : ::testing::Test {
    CountingGrid grid;
    BaseGrid()
    {
        grid.SetOptions(goColSizing | goRowSelect);
        grid.SetColCount(5);
        grid.SetRowCount(40);
        grid.SetFixedRows(2);
        grid.SetFixedCols(1);
        grid.SetDefaultColWidth(50);
        grid.SetDefaultRowHeight(20);
        grid.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        grid.resize(300, 200);  // two fixed rows and eight data rows fit
        grid.show();
        QApplication::processEvents();
        grid.setFocus();
    }
    void press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) { QTest::keyClick(&grid, key, mods); }
};

}  // namespace

TEST_F(BaseGrid, CellsAbutAndRectanglesExcludeTheirRightAndBottomEdge)
{
    EXPECT_EQ(grid.CellRect(0, 0), (TRect{0, 0, 50, 20}));
    EXPECT_EQ(grid.CellRect(2, 3), (TRect{100, 60, 150, 80}));
    int col = -1, row = -1;
    grid.MouseToCell(149, 79, col, row);
    EXPECT_EQ(col, 2);
    EXPECT_EQ(row, 3);
    grid.MouseToCell(150, 80, col, row);
    EXPECT_EQ(col, 3);
    EXPECT_EQ(row, 4);
    grid.MouseToCell(299, 10, col, row);
    EXPECT_EQ(col, -1);
    EXPECT_EQ(grid.VisibleRowCount(), 8);
}

TEST_F(BaseGrid, FixedRowsStayInViewWhileDataRowsScrollByWholeRows)
{
    grid.SetTopRow(10);
    EXPECT_EQ(grid.TopRow(), 10);
    EXPECT_EQ(grid.CellRect(1, 0), (TRect{50, 0, 100, 20}));
    EXPECT_EQ(grid.CellRect(1, 1), (TRect{50, 20, 100, 40}));
    EXPECT_EQ(grid.CellRect(1, 10), (TRect{50, 40, 100, 60}));
    EXPECT_TRUE(grid.CellRect(1, 9).isEmpty());
    int col = -1, row = -1;
    grid.MouseToCell(75, 45, col, row);
    EXPECT_EQ(row, 10);
    grid.MouseToCell(75, 25, col, row);
    EXPECT_EQ(row, 1);
    EXPECT_EQ(grid.verticalScrollBar()->value(), 8);
    grid.verticalScrollBar()->setValue(3);
    EXPECT_EQ(grid.TopRow(), 5);
    grid.SetTopRow(100);  // the last row ends at the bottom edge
    EXPECT_EQ(grid.TopRow(), 32);
}

TEST_F(BaseGrid, NavigationKeys)
{
    const struct { Qt::Key key; Qt::KeyboardModifiers mods; int row; int top; } steps[] = {
        {Qt::Key_Down, Qt::NoModifier, 3, 2},
        {Qt::Key_PageDown, Qt::NoModifier, 11, 10},
        {Qt::Key_PageUp, Qt::NoModifier, 3, 2},
        {Qt::Key_End, Qt::NoModifier, 39, 32},
        {Qt::Key_Down, Qt::NoModifier, 39, 32},
        {Qt::Key_Home, Qt::NoModifier, 2, 2},
        {Qt::Key_Up, Qt::NoModifier, 2, 2},  // never into the fixed rows
        {Qt::Key_End, Qt::ControlModifier, 39, 32},
        {Qt::Key_Home, Qt::ControlModifier, 2, 2},
    };
    for (const auto& s : steps) {
        press(s.key, s.mods);
        EXPECT_EQ(grid.Row(), s.row) << s.key;
        EXPECT_EQ(grid.TopRow(), s.top) << s.key;
    }
}

TEST_F(BaseGrid, RowSelectionCoversTheNonFixedColumns)
{
    grid.SetRow(7);
    EXPECT_EQ(grid.Selection(), (TGridRect{1, 7, 4, 7}));
}

TEST_F(BaseGrid, TheCurrentRowStaysWithinTheRows)
{
    grid.SetRow(35);
    grid.SetRowCount(10);
    EXPECT_EQ(grid.Row(), 9);
    EXPECT_LE(grid.TopRow(), 9);
    grid.SetRowCount(3);
    EXPECT_EQ(grid.Row(), 2);
    EXPECT_EQ(grid.Selection().Top, 2);
}

TEST_F(BaseGrid, SelectCellCanRefuseAMove)
{
    grid.OnSelectCell = [](QObject*, int, int row, bool& can) { can = row != 5; };
    grid.SetRow(5);
    EXPECT_EQ(grid.Row(), 2);
    grid.SetRow(6);
    EXPECT_EQ(grid.Row(), 6);
}

TEST_F(BaseGrid, DraggingAColumnEdgeInTheFixedRowResizesAndReportsOnce)
{
    QWidget* vp = grid.viewport();
    grid.widthChanges = 0;
    QTest::mousePress(vp, Qt::LeftButton, {}, QPoint(100, 10));  // right edge of column 1
    QTest::mouseMove(vp, QPoint(110, 10));
    QTest::mouseMove(vp, QPoint(130, 10));
    EXPECT_EQ(grid.ColWidths(1), 80);
    EXPECT_EQ(grid.widthChanges, 0);
    QTest::mouseRelease(vp, Qt::LeftButton, {}, QPoint(130, 10));
    EXPECT_EQ(grid.widthChanges, 1);
    EXPECT_EQ(grid.CellRect(2, 0).Left, 130);
    // A press on a data row is no sizing.
    QTest::mouseClick(vp, Qt::LeftButton, {}, QPoint(130, 70));
    EXPECT_EQ(grid.ColWidths(1), 80);
    EXPECT_EQ(grid.Row(), 3);
}

TEST_F(BaseGrid, TheEmptyAreaShowsTheGridColour)
{
    grid.SetColor(0x00D9D9D9);
    grid.SetRowCount(4);
    const QImage img = grid.viewport()->grab().toImage();
    EXPECT_EQ(img.pixel(280, 150), toQColor(0x00D9D9D9).rgb());
    EXPECT_EQ(img.pixel(25, 150), toQColor(0x00D9D9D9).rgb());
}

TEST(StringGridEditor, TextUsesCrLfAndPositionsCountBothCharacters)
{
    StringGrid grid;
    TInplaceEdit edit(&grid);
    edit.SetText("ab\ncd\r\nef\rg");
    EXPECT_EQ(edit.Text(), "ab\r\ncd\r\nef\r\ng");
    edit.SetSelStart(4);
    EXPECT_EQ(edit.SelStart(), 4);
    EXPECT_EQ(edit.textCursor().position(), 3);
    edit.SetSelLength(4);
    EXPECT_EQ(edit.SelLength(), 4);
    EXPECT_EQ(edit.textCursor().selectedText().size(), 3);
    edit.SetSelStart(100);
    EXPECT_EQ(edit.SelStart(), 13);
}

TEST_F(BaseGrid, AnEditingGridEditsTheCurrentCellAndStoresThroughSetEditText)
{
    grid.SetOptions(goEditing);
    QStringList stored;
    grid.OnSetEditText = [&](QObject*, int col, int row, const QString& v) {
        stored << QString("%1,%2=%3").arg(col).arg(row).arg(v);
    };
    QTest::keyClick(&grid, Qt::Key_K);  // a typed character opens the editor with it
    ASSERT_NE(grid.InplaceEditor(), nullptr);
    EXPECT_TRUE(grid.EditorMode());
    EXPECT_EQ(grid.InplaceEditor()->Text(), "k");
    EXPECT_EQ(grid.InplaceEditor()->geometry(), grid.CellRect(1, 2).toQRect());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_FALSE(grid.EditorMode());
    EXPECT_FALSE(grid.InplaceEditor()->isVisible());
    EXPECT_EQ(stored.last(), "1,2=k");
    EXPECT_TRUE(grid.hasFocus());
}

// Widths, heights and the grid line beyond what any window could show are
// taken as the largest one (MaxExtent), negative ones as 0; sums over many
// such cells stay within range (the sanitizer build ends the test on an
// overflow). The grid then still shows its first cells and scrolls to its last.
TEST(StringGridExtents, ExtremeWidthsHeightsAndLineWidthsStayUsable)
{
    constexpr int Max = StringGrid::MaxExtent;
    struct Case {
        int given, kept;
    };
    for (const Case& c : {Case{INT_MAX, Max}, Case{Max + 1, Max}, Case{Max, Max}, Case{1, 1}, Case{0, 0},
                          Case{-1, 0}, Case{INT_MIN, 0}}) {
        SCOPED_TRACE(c.given);
        StringGrid grid;
        // Fixed cells are summed without a stop at the viewport's edge: 35000
        // of the widest ones with their lines pass the 32-bit range. (Cells of
        // no size are all painted: fewer of them.)
        const int count = c.kept > 0 ? 40000 : 200;
        const int last = count - 1;
        grid.SetColCount(count);
        grid.SetRowCount(count);
        grid.SetFixedCols(count * 7 / 8);
        grid.SetFixedRows(count * 7 / 8);
        grid.resize(300, 200);
        grid.SetDefaultColWidth(c.given);
        grid.SetDefaultRowHeight(c.given);
        grid.SetGridLineWidth(c.given);
        grid.SetColWidths(3, c.given);
        grid.SetRowHeights(3, c.given);
        EXPECT_EQ(grid.DefaultColWidth(), c.kept);
        EXPECT_EQ(grid.DefaultRowHeight(), c.kept);
        EXPECT_EQ(grid.GridLineWidth(), c.kept);
        EXPECT_EQ(grid.ColWidths(3), c.kept);
        EXPECT_EQ(grid.RowHeights(3), c.kept);
        grid.show();
        QApplication::processEvents();
        EXPECT_GE(grid.VisibleColCount(), 0);
        EXPECT_GE(grid.VisibleRowCount(), 0);
        if (c.kept > 0) {
            EXPECT_EQ(grid.CellRect(0, 0), (TRect{0, 0, c.kept, c.kept}));
        }
        grid.SetCol(last);
        grid.SetRow(last);
        EXPECT_EQ(grid.Col(), last);
        EXPECT_EQ(grid.Row(), last);
        int col = -2, row = -2;
        grid.MouseToCell(299, 199, col, row);
        grid.BoxRect(0, 0, last, last);
        grid.grab();
    }
}
