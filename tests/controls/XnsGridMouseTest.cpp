// Extra selected rows, the wheel and the long press of XnsGrid, with simulated mouse input.

#include "controls/XnsGrid.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWheelEvent>

namespace {

// A fixture builds a 4-column, 30-row grid with two fixed rows, one fixed column and row selection
// on. Its tick source reads the fixture's own now counter, so the time measured between a press
// and a release is exactly what a test adds to now. Helpers turn a cell into the viewport point at
// its centre and send clicks or a vertical wheel event there. Each test then checks Row, TopRow,
// the extra selected rows and the OnClick and OnLongMouseUp callbacks.
struct MouseGrid : ::testing::Test {
    XnsGrid grid;
    // Read through SetTickSource at each event; the long-press tests add to it between press and
    // release to set the hold exactly.
    uint32_t now = 50000;
    MouseGrid()
    {
        grid.SetColCount(4);
        grid.SetRowCount(30);
        grid.SetFixedRows(2);
        grid.SetFixedCols(1);
        grid.SetDefaultColWidth(50);
        grid.SetDefaultRowHeight(20);
        grid.SetOptions(grid.Options() | goRowSelect);
        grid.SetTickSource([this] { return now; });
        grid.resize(220, 200);
        // Showing the grid and processing pending events lays it out before any simulated input
        // reaches its viewport.
        grid.show();
        QApplication::processEvents();
    }
    QPoint centre(int col, int row) const
    {
        const TRect r = grid.CellRect(col, row);
        // Integer midpoint of the cell rectangle; for example, Left 100 and Right 150 give x 125.
        return QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    }
    void click(int col, int row, Qt::MouseButton b = Qt::LeftButton, Qt::KeyboardModifiers m = {})
    {
        // Input goes to the viewport rather than to the grid widget, since the viewport is the
        // widget that receives the mouse.
        QTest::mouseClick(grid.viewport(), b, m, centre(col, row));
    }
    bool wheel(int delta)
    {
        // The event carries only an angle delta on the vertical axis, with no pixel delta, buttons
        // or modifiers; 120 is one notch.
        QWheelEvent e(QPointF(60, 60), grid.viewport()->mapToGlobal(QPointF(60, 60)), QPoint(), QPoint(0, delta),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(grid.viewport(), &e);
        // The result is whether the grid accepted the event: accepted means handled, unaccepted
        // lets it propagate to the parent.
        return e.isAccepted();
    }
};

}  // namespace

TEST_F(MouseGrid, CtrlClickAddsAndRemovesRowsAndAPlainClickClearsThem)
{
    // Ctrl-click adds or removes extra rows only with MultiSelect; without it a Ctrl-click just
    // moves, as a later test shows.
    grid.MultiSelect = true;
    click(2, 3);
    click(2, 3, Qt::LeftButton, Qt::ControlModifier);  // on the current row: stays selected
    EXPECT_TRUE(grid.IsRowSelected(3));
    EXPECT_EQ(grid.Row(), 3);

    click(2, 6, Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(grid.Row(), 6);
    EXPECT_TRUE(grid.IsRowSelected(3));
    EXPECT_TRUE(grid.IsRowSelected(6));
    EXPECT_FALSE(grid.IsRowSelected(4));

    click(2, 3, Qt::LeftButton, Qt::ControlModifier);  // an extra row is taken out again
    EXPECT_FALSE(grid.IsRowSelected(3));
    EXPECT_EQ(grid.Row(), 6);

    click(0, 5, Qt::LeftButton, Qt::ControlModifier);  // fixed column: nothing
    EXPECT_EQ(grid.Row(), 6);

    click(2, 8);
    // A plain click clears every extra row, yet the new current row 8 still counts as selected
    // while HasSelRows is false.
    EXPECT_FALSE(grid.HasSelRows());
    EXPECT_TRUE(grid.IsRowSelected(8));
    EXPECT_FALSE(grid.IsRowSelected(6));
}

TEST_F(MouseGrid, ARightClickInsideTheSelectionKeepsIt)
{
    grid.MultiSelect = true;
    click(2, 3);
    click(2, 5, Qt::LeftButton, Qt::ControlModifier);
    // Row 3 is inside the selection, so the right click makes it current and leaves row 5 selected
    // as well.
    click(2, 3, Qt::RightButton);
    EXPECT_EQ(grid.Row(), 3);
    EXPECT_TRUE(grid.IsRowSelected(3));
    EXPECT_TRUE(grid.IsRowSelected(5));
    click(2, 9, Qt::RightButton);  // outside: the base class does not move
    EXPECT_EQ(grid.Row(), 3);
}

TEST_F(MouseGrid, WithoutMultiSelectCtrlClickJustMoves)
{
    click(2, 4, Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(grid.Row(), 4);
    EXPECT_FALSE(grid.HasSelRows());
}

TEST_F(MouseGrid, ALeftClickOnADataCellFiresOnClickAtRelease)
{
    int clicks = 0;
    grid.OnClick = [&](QObject*) { ++clicks; };
    // OnClick must not fire at the press; it fires once, at the release over the same data cell.
    QTest::mousePress(grid.viewport(), Qt::LeftButton, {}, centre(2, 4));
    EXPECT_EQ(clicks, 0);
    QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, centre(2, 4));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(grid.Row(), 4);
}

TEST_F(MouseGrid, WheelMovesTheCurrentRowAndReportsHandled)
{
    // Before any move the current row is 2, the first row below the two fixed rows.
    EXPECT_EQ(grid.Row(), 2);
    EXPECT_TRUE(wheel(120));  // up on the first data row: no move, still handled
    EXPECT_EQ(grid.Row(), 2);
    EXPECT_TRUE(wheel(-120));
    EXPECT_EQ(grid.Row(), 3);
    EXPECT_TRUE(wheel(-240));  // two notches, two rows
    EXPECT_EQ(grid.Row(), 5);
    // The 60 is accumulated: the next 60 completes one upward notch, moving from 5 to 4.
    wheel(60);  // half a notch does nothing yet
    EXPECT_EQ(grid.Row(), 5);
    EXPECT_TRUE(wheel(60));
    EXPECT_EQ(grid.Row(), 4);
    // Row 29 is the last of 30 rows, so a downward notch has nowhere to go but is still reported
    // as handled.
    grid.SetRow(29);
    EXPECT_TRUE(wheel(-120));
    EXPECT_EQ(grid.Row(), 29);
}

TEST_F(MouseGrid, NormalWheelScrollsTheTopRowAndLeavesTheEventUnhandled)
{
    // With whNormal the wheel scrolls the view by one row per notch, leaves the current row where
    // it was, and does not accept the event.
    grid.SetWheelType(whNormal);
    EXPECT_FALSE(wheel(-120));
    EXPECT_EQ(grid.TopRow(), 3);
    EXPECT_EQ(grid.Row(), 2);
    EXPECT_FALSE(wheel(120));
    EXPECT_EQ(grid.TopRow(), 2);
    // TopRow 2 is the first scrollable row, so a further upward notch leaves it there.
    EXPECT_FALSE(wheel(120));
    EXPECT_EQ(grid.TopRow(), 2);
}

TEST_F(MouseGrid, LongPressFiresOnlyAfterMoreThanTheLongTime)
{
    std::vector<TMouseButton> fired;
    grid.OnLongMouseUp = [&](QObject*, TMouseButton b, TShiftState, int, int) { fired.push_back(b); };
    // 2001 fires and 2000 does not, so the hold must be strictly longer than 2000 ticks; 0 is a
    // plain click and 60000 a very long hold.
    const struct { uint32_t held; bool fires; } cases[] = {{2001, true}, {2000, false}, {0, false}, {60000, true}};
    for (const auto& c : cases) {
        fired.clear();
        QTest::mousePress(grid.viewport(), Qt::LeftButton, {}, centre(2, 3));
        now += c.held;
        QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, centre(2, 3));
        EXPECT_EQ(fired.size(), c.fires ? 1u : 0u) << c.held;
    }
}

TEST_F(MouseGrid, LongPressMeasuresTheSameButtonAcrossTheTickWrap)
{
    std::vector<TMouseButton> fired;
    grid.OnLongMouseUp = [&](QObject*, TMouseButton b, TShiftState, int, int) { fired.push_back(b); };
    // A release without a press of that button is no long press.
    QTest::mouseRelease(grid.viewport(), Qt::RightButton, {}, centre(2, 3));
    EXPECT_TRUE(fired.empty());
    // A quick right click long after a left press is none either.
    QTest::mousePress(grid.viewport(), Qt::LeftButton, {}, centre(2, 3));
    QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, centre(2, 3));
    now += 10000;
    // The hold is measured from this right press, not from the earlier left press, so 100 ticks is
    // too short.
    QTest::mousePress(grid.viewport(), Qt::RightButton, {}, centre(2, 3));
    now += 100;
    QTest::mouseRelease(grid.viewport(), Qt::RightButton, {}, centre(2, 3));
    EXPECT_TRUE(fired.empty());
    // The tick count wraps at 2^32.
    now = 0xFFFFFF00u;
    QTest::mousePress(grid.viewport(), Qt::RightButton, {}, centre(2, 3));
    // The unsigned difference wraps: from 0xFFFFFF00 to 3000 is 256 + 3000 = 3256 ticks, more than
    // 2000, so exactly one long press fires for the right button.
    now = 3000;
    QTest::mouseRelease(grid.viewport(), Qt::RightButton, {}, centre(2, 3));
    EXPECT_EQ(fired, std::vector<TMouseButton>{mbRight});
}
