/*
 * A scrollable text grid drawn by hand on a scroll area's viewport. It keeps fixed and scrolling
 * column and row counts, per-column widths and per-row heights (vectors filled lazily from the
 * defaults), the current cell, a selection anchor and the top-left scrolling cell. Each setter
 * clamps these, then refreshes the scroll bars, the editor's geometry and the paint. Geometry,
 * hit-testing and painting all walk the fixed cells first and then the cells from FLeftCol or
 * FTopRow. Keys pass through dispatchControlKey to KeyDown and KeyPress, and mouse events through
 * MouseDown and MouseUp. An in-place editor is created on demand over the current cell and writes
 * its text back through SetEditText.
 */
#include "platform/ui/StringGrid.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextCursor>
#include <QWheelEvent>

#include <algorithm>

#include "platform/ui/StringGridEdit.h"

namespace {

// A press whose x lies within 3 pixels of a column's right edge starts sizing: an edge at 80 takes
// x from 77 to 83.
constexpr int kSizingMargin = 3;  // pixels either side of a column edge that start sizing
constexpr int kWheelStep = 120;   // one notch of a standard wheel

// A width, height or line width as the grid keeps it (see MaxExtent).
int extent(int value)
{
    // Negative sizes become 0.
    return std::clamp(value, 0, StringGrid::MaxExtent);
}

bool inRect(const TGridRect& r, int acol, int arow)
{
    // Both bounds are inclusive.
    return acol >= r.Left && acol <= r.Right && arow >= r.Top && arow <= r.Bottom;
}

}  // namespace

StringGrid::StringGrid(QWidget* parent)
    : QAbstractScrollArea(parent), FFixedColor(clBtnFace), FColor(clWindow)
{
    setFocusPolicy(Qt::StrongFocus);
    // The form leaves the key-press preview to dispatchControlKey in keyPressEvent.
    markOwnKeySteps(this);
    setFrameShape(QFrame::NoFrame);
    // Moves made without a pressed button still reach mouseMoveEvent, which sets the sizing
    // cursor.
    viewport()->setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    // Scroll bar values count cells, not pixels, so one arrow click moves one row or column.
    horizontalScrollBar()->setSingleStep(1);
    verticalScrollBar()->setSingleStep(1);
    FFont.Font = font();
    UpdateScrollBars();
}

StringGrid::~StringGrid() = default;

// --- dimensions -----------------------------------------------------------

void StringGrid::SetColCount(int value)
{
    // There is at least one column, and the fixed columns are cut back so that one non-fixed
    // column always remains.
    value = std::max(value, 1);
    if (value == FColCount)
        return;
    FColCount = value;
    FFixedCols = std::min(FFixedCols, FColCount - 1);
    // The current column and the anchor stay within the columns.
    FCol = std::clamp(FCol, FFixedCols, FColCount - 1);
    FAnchorCol = std::clamp(FAnchorCol, FFixedCols, FColCount - 1);
    ClampTopLeft();
    UpdateScrollBars();
    InvalidateGrid();
}

void StringGrid::SetRowCount(int value)
{
    value = std::max(value, 1);
    if (value == FRowCount)
        return;
    FRowCount = value;
    FFixedRows = std::min(FFixedRows, FRowCount - 1);
    // The current row and the anchor stay within the rows.
    if (FRow > FRowCount - 1 || FAnchorRow > FRowCount - 1) {
        FRow = std::clamp(FRow, FFixedRows, FRowCount - 1);
        FAnchorRow = std::clamp(FAnchorRow, FFixedRows, FRowCount - 1);
    }
    ClampTopLeft();
    UpdateScrollBars();
    UpdateEditorGeometry();
    InvalidateGrid();
}

void StringGrid::SetFixedCols(int value)
{
    // The current cell and anchor are pushed out of the fixed area, and the top-left column may
    // not start inside it.
    value = std::clamp(value, 0, FColCount - 1);
    FFixedCols = value;
    if (FCol < FFixedCols)
        FCol = FFixedCols;
    if (FAnchorCol < FFixedCols)
        FAnchorCol = FFixedCols;
    FLeftCol = std::max(FLeftCol, FFixedCols);
    ClampTopLeft();
    UpdateScrollBars();
    InvalidateGrid();
}

void StringGrid::SetFixedRows(int value)
{
    value = std::clamp(value, 0, FRowCount - 1);
    FFixedRows = value;
    if (FRow < FFixedRows)
        FRow = FFixedRows;
    if (FAnchorRow < FFixedRows)
        FAnchorRow = FFixedRows;
    FTopRow = std::max(FTopRow, FFixedRows);
    ClampTopLeft();
    UpdateScrollBars();
    InvalidateGrid();
}

void StringGrid::SetDefaultColWidth(int value)
{
    FDefaultColWidth = extent(value);
    // A new default discards every individual width.
    FColWidths.clear();
    ColWidthsChanged();
    UpdateScrollBars();
    InvalidateGrid();
}

void StringGrid::SetDefaultRowHeight(int value)
{
    FDefaultRowHeight = extent(value);
    FRowHeights.clear();
    ClampTopLeft();
    UpdateScrollBars();
    UpdateEditorGeometry();
    InvalidateGrid();
}

int StringGrid::ColWidths(int acol) const
{
    // The vector stays empty until a width is set, and it may be shorter than the count after the
    // count grows; columns beyond it use the default.
    if (acol >= 0 && acol < static_cast<int>(FColWidths.size()))
        return FColWidths[acol];
    return FDefaultColWidth;
}

void StringGrid::SetColWidths(int acol, int width)
{
    if (acol < 0 || acol >= FColCount)
        return;
    width = extent(width);
    // The first individual width grows the vector to cover all columns, each starting at the
    // default.
    if (acol >= static_cast<int>(FColWidths.size()))
        FColWidths.resize(FColCount, FDefaultColWidth);
    // An unchanged width returns early, so ColWidthsChanged fires only on a real change.
    if (FColWidths[acol] == width)
        return;
    FColWidths[acol] = width;
    ColWidthsChanged();
    ClampTopLeft();
    UpdateScrollBars();
    UpdateEditorGeometry();
    InvalidateGrid();
}

int StringGrid::RowHeights(int arow) const
{
    if (arow >= 0 && arow < static_cast<int>(FRowHeights.size()))
        return FRowHeights[arow];
    return FDefaultRowHeight;
}

void StringGrid::SetRowHeights(int arow, int height)
{
    if (arow < 0 || arow >= FRowCount)
        return;
    if (arow >= static_cast<int>(FRowHeights.size()))
        FRowHeights.resize(FRowCount, FDefaultRowHeight);
    FRowHeights[arow] = extent(height);
    ClampTopLeft();
    UpdateScrollBars();
    UpdateEditorGeometry();
    InvalidateGrid();
}

void StringGrid::SetGridLineWidth(int value)
{
    FGridLineWidth = extent(value);
    UpdateScrollBars();
    InvalidateGrid();
}

// --- current cell, selection, scrolling -----------------------------------

void StringGrid::SetCol(int value)
{
    if (value != FCol)
        FocusCell(value, FRow, true);
}

void StringGrid::SetRow(int value)
{
    if (value != FRow)
        FocusCell(FCol, value, true);
}

TGridRect StringGrid::Selection() const
{
    TGridRect r;
    r.Left = std::min(FAnchorCol, FCol);
    r.Right = std::max(FAnchorCol, FCol);
    r.Top = std::min(FAnchorRow, FRow);
    r.Bottom = std::max(FAnchorRow, FRow);
    if (FOptions & goRowSelect) {
        r.Left = FFixedCols;
        r.Right = FColCount - 1;
    }
    return r;
}

void StringGrid::SetSelection(const TGridRect& value)
{
    // Left and Top become the anchor and Right and Bottom the current cell, each clamped to the
    // whole grid including fixed cells; only a changed normalized rectangle repaints.
    const TGridRect old = Selection();
    FAnchorCol = std::clamp(value.Left, 0, FColCount - 1);
    FAnchorRow = std::clamp(value.Top, 0, FRowCount - 1);
    FCol = std::clamp(value.Right, 0, FColCount - 1);
    FRow = std::clamp(value.Bottom, 0, FRowCount - 1);
    if (!(old == Selection()))
        InvalidateGrid();
}

void StringGrid::SetTopRow(int value)
{
    MoveTopLeft(FLeftCol, value);
}

void StringGrid::SetLeftCol(int value)
{
    MoveTopLeft(value, FTopRow);
}

// Counts the scrolling rows from FTopRow that fit wholly below the fixed rows; a partly shown last
// row is not counted. With a viewport of 100, one fixed row of 20 and line width 1, y starts at
// 21; then 41, 62 and 83 fit and 104 does not, giving 3.
int StringGrid::VisibleRowCount() const
{
    // Sums in 64 bits: the fixed rows alone may add up beyond the 32-bit range.
    const int64_t height = viewport()->height();
    int64_t y = 0;
    for (int r = 0; r < FFixedRows; ++r)
        y += RowHeights(r) + LineWidthY();
    int count = 0;
    for (int r = FTopRow; r < FRowCount; ++r) {
        y += RowHeights(r);
        if (y > height)
            break;
        ++count;
        y += LineWidthY();
    }
    return count;
}

// Same walk as VisibleRowCount, across the columns.
int StringGrid::VisibleColCount() const
{
    // Sums in 64 bits: the fixed columns alone may add up beyond the 32-bit range.
    const int64_t width = viewport()->width();
    int64_t x = 0;
    for (int c = 0; c < FFixedCols; ++c)
        x += ColWidths(c) + LineWidthX();
    int count = 0;
    for (int c = FLeftCol; c < FColCount; ++c) {
        x += ColWidths(c);
        if (x > width)
            break;
        ++count;
        x += LineWidthX();
    }
    return count;
}

int StringGrid::MaxTopRow() const
{
    int64_t available = viewport()->height();
    for (int r = 0; r < FFixedRows; ++r)
        available -= RowHeights(r) + LineWidthY();
    int top = FRowCount;
    int64_t used = 0;
    while (top > FFixedRows) {
        const int64_t h = RowHeights(top - 1) + LineWidthY();
        // The last row is always taken, even when it alone is taller than the space.
        if (used + RowHeights(top - 1) > available && top < FRowCount)
            break;
        used += h;
        --top;
    }
    // The result stays between the first scrolling row and the last row.
    return std::clamp(top, FFixedRows, std::max(FFixedRows, FRowCount - 1));
}

// Same walk as MaxTopRow, across the columns.
int StringGrid::MaxLeftCol() const
{
    int64_t available = viewport()->width();
    for (int c = 0; c < FFixedCols; ++c)
        available -= ColWidths(c) + LineWidthX();
    int left = FColCount;
    int64_t used = 0;
    while (left > FFixedCols) {
        const int64_t w = ColWidths(left - 1) + LineWidthX();
        if (used + ColWidths(left - 1) > available && left < FColCount)
            break;
        used += w;
        --left;
    }
    return std::clamp(left, FFixedCols, std::max(FFixedCols, FColCount - 1));
}

void StringGrid::ClampTopLeft()
{
    // Only the indices are corrected and the change reported; callers refresh the scroll bars
    // themselves.
    const int top = std::clamp(FTopRow, FFixedRows, MaxTopRow());
    const int left = std::clamp(FLeftCol, FFixedCols, MaxLeftCol());
    if (top != FTopRow || left != FLeftCol) {
        FTopRow = top;
        FLeftCol = left;
        TopLeftChanged();
    }
}

void StringGrid::MoveTopLeft(int leftCol, int topRow)
{
    // Both indices are clamped before the comparison, so a request that clamps to the present
    // position does nothing.
    leftCol = std::clamp(leftCol, FFixedCols, MaxLeftCol());
    topRow = std::clamp(topRow, FFixedRows, MaxTopRow());
    if (leftCol == FLeftCol && topRow == FTopRow)
        return;
    FLeftCol = leftCol;
    FTopRow = topRow;
    UpdateScrollBars();
    UpdateEditorGeometry();
    InvalidateGrid();
    TopLeftChanged();
}

// Fixed rows and columns never scroll. A cell above or left of the top-left becomes the top-left;
// otherwise the top-left moves forward only as far as needed to show the cell wholly.
void StringGrid::ScrollIntoView(int acol, int arow)
{
    int top = FTopRow;
    int left = FLeftCol;
    if (arow >= FFixedRows) {
        if (arow < top)
            top = arow;
        else {
            // Scroll down until the row is fully visible.
            int64_t available = viewport()->height();
            for (int r = 0; r < FFixedRows; ++r)
                available -= RowHeights(r) + LineWidthY();
            int64_t used = 0;
            int first = arow + 1;
            // Takes rows upward from arow while they fit, so first ends at the earliest row that
            // can be top with arow still fully visible.
            while (first > FFixedRows && used + RowHeights(first - 1) <= available) {
                used += RowHeights(first - 1) + LineWidthY();
                --first;
            }
            // When arow alone is taller than the space, it becomes the top row itself.
            first = std::min(first, arow);
            if (top < first)
                top = first;
        }
    }
    // With row selection, whole rows are selected, so the column position is left as it is.
    if (acol >= FFixedCols && !(FOptions & goRowSelect)) {
        if (acol < left)
            left = acol;
        else {
            int64_t available = viewport()->width();
            for (int c = 0; c < FFixedCols; ++c)
                available -= ColWidths(c) + LineWidthX();
            int64_t used = 0;
            int first = acol + 1;
            while (first > FFixedCols && used + ColWidths(first - 1) <= available) {
                used += ColWidths(first - 1) + LineWidthX();
                --first;
            }
            first = std::min(first, acol);
            if (left < first)
                left = first;
        }
    }
    MoveTopLeft(left, top);
}

void StringGrid::UpdateScrollBars()
{
    // Setting ranges and values makes the bars call scrollContentsBy; the flag stops that call
    // from moving the top-left back while the bars are only half updated.
    FInScrollUpdate = true;
    QScrollBar* v = verticalScrollBar();
    // A bar value is the offset from the first scrolling cell: value 0 means FTopRow equals
    // FFixedRows.
    v->setRange(0, std::max(0, MaxTopRow() - FFixedRows));
    v->setPageStep(std::max(1, VisibleRowCount()));
    v->setValue(FTopRow - FFixedRows);
    QScrollBar* h = horizontalScrollBar();
    h->setRange(0, std::max(0, MaxLeftCol() - FFixedCols));
    h->setPageStep(std::max(1, VisibleColCount()));
    h->setValue(FLeftCol - FFixedCols);
    FInScrollUpdate = false;
}

void StringGrid::scrollContentsBy(int, int)
{
    if (FInScrollUpdate)
        return;
    // The pixel deltas are ignored; the new bar values are mapped back to cell indices.
    MoveTopLeft(horizontalScrollBar()->value() + FFixedCols, verticalScrollBar()->value() + FFixedRows);
}

void StringGrid::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    ClampTopLeft();
    UpdateScrollBars();
    UpdateEditorGeometry();
}

void StringGrid::FocusCell(int acol, int arow, bool moveAnchor)
{
    // Click fires after the move whether or not MoveCurrent moved the cell.
    MoveCurrent(acol, arow, moveAnchor, true);
    Click();
}

void StringGrid::MoveCurrent(int acol, int arow, bool moveAnchor, bool show)
{
    if (acol < 0 || arow < 0 || acol >= FColCount || arow >= FRowCount)
        return;
    // OnSelectCell may veto the move, which leaves the current cell and anchor untouched.
    if (!SelectCell(acol, arow))
        return;
    const bool cellChanged = acol != FCol || arow != FRow;
    // The editor is hidden before FCol and FRow change, because HideEditor writes its text back
    // through SetEditText for the current cell, which must still be the old one.
    if (cellChanged && !(FOptions & goAlwaysShowEditor))
        HideEditor();
    FCol = acol;
    FRow = arow;
    // The anchor stays put only when range selection is on and the caller asked to extend.
    if (moveAnchor || !(FOptions & goRangeSelect)) {
        FAnchorCol = FCol;
        FAnchorRow = FRow;
    }
    if (show)
        ScrollIntoView(FCol, FRow);
    // HideEditor clears FEditorMode, so the editor reopens here only for the same cell or with
    // goAlwaysShowEditor.
    if (FEditorMode)
        ShowEditor();
    InvalidateGrid();
}

void StringGrid::SetOptions(TGridOptions value)
{
    FOptions = value;
    if (!(FOptions & goEditing))
        HideEditor();
    UpdateScrollBars();
    InvalidateGrid();
}

void StringGrid::SetFixedColor(TColor value)
{
    FFixedColor = value;
    InvalidateGrid();
}

void StringGrid::SetColor(TColor value)
{
    FColor = value;
    InvalidateGrid();
}

void StringGrid::SetFont(const TFont& font)
{
    FFont = font;
    setFont(font.Font);
    // The editor and the measuring canvas, when they exist, follow the new font.
    if (FInplaceEdit)
        FInplaceEdit->setFont(font.Font);
    if (FMeasureCanvas) {
        FMeasureCanvas->setFont(font.Font);
        FMeasureCanvas->fontColor = font.Color;
    }
    InvalidateGrid();
}

// --- geometry -------------------------------------------------------------

int StringGrid::LineWidthX() const
{
    // One width serves all columns: either vertical line option turns lines on for fixed and
    // scrolling cells alike.
    return (FOptions & (goVertLine | goFixedVertLine)) ? FGridLineWidth : 0;
}

int StringGrid::LineWidthY() const
{
    return (FOptions & (goHorzLine | goFixedHorzLine)) ? FGridLineWidth : 0;
}

int StringGrid::ColumnLeft(int acol) const
{
    // Columns scrolled off to the left give -1, as do columns that start at or past the right
    // edge.
    if (acol < 0 || acol >= FColCount || (acol >= FFixedCols && acol < FLeftCol))
        return -1;
    // Widths are never negative: once past the viewport's edge, the column
    // cannot come back into view.
    const int width = viewport()->width();
    int64_t x = 0;
    for (int c = 0; c < std::min(acol, FFixedCols); ++c) {
        x += ColWidths(c) + LineWidthX();
        if (x >= width)
            return -1;
    }
    for (int c = FLeftCol; c < acol; ++c) {
        x += ColWidths(c) + LineWidthX();
        if (x >= width)
            return -1;
    }
    return x < width ? static_cast<int>(x) : -1;
}

int StringGrid::RowTop(int arow) const
{
    // Same rules as ColumnLeft, for rows.
    if (arow < 0 || arow >= FRowCount || (arow >= FFixedRows && arow < FTopRow))
        return -1;
    const int height = viewport()->height();
    int64_t y = 0;
    for (int r = 0; r < std::min(arow, FFixedRows); ++r) {
        y += RowHeights(r) + LineWidthY();
        if (y >= height)
            return -1;
    }
    for (int r = FTopRow; r < arow; ++r) {
        y += RowHeights(r) + LineWidthY();
        if (y >= height)
            return -1;
    }
    return y < height ? static_cast<int>(y) : -1;
}

TRect StringGrid::CellRect(int acol, int arow) const
{
    const int x = ColumnLeft(acol);
    const int y = RowTop(arow);
    if (x < 0 || y < 0)
        return TRect{};
    // A partly visible cell's rectangle may reach past the viewport.
    return TRect{x, y, x + ColWidths(acol), y + RowHeights(arow)};
}

TRect StringGrid::BoxRect(int aleft, int atop, int aright, int abottom) const
{
    // The rectangle of the visible part of the block.
    int left = -1, right = -1, top = -1, bottom = -1;
    // Invisible columns and rows are skipped, so the rectangle covers only what is on screen; the
    // result is an empty TRect when no column or no row of the block shows.
    for (int c = std::max(aleft, 0); c <= std::min(aright, FColCount - 1); ++c) {
        const int x = ColumnLeft(c);
        if (x < 0)
            continue;
        if (left < 0)
            left = x;
        right = x + ColWidths(c);
    }
    for (int r = std::max(atop, 0); r <= std::min(abottom, FRowCount - 1); ++r) {
        const int y = RowTop(r);
        if (y < 0)
            continue;
        if (top < 0)
            top = y;
        bottom = y + RowHeights(r);
    }
    if (left < 0 || top < 0)
        return TRect{};
    return TRect{left, top, right, bottom};
}

void StringGrid::MouseToCell(int x, int y, int& acol, int& arow) const
{
    // One pass over the visible columns and rows; a point on a grid line
    // belongs to the cell before it.
    acol = -1;
    arow = -1;
    const int width = viewport()->width();
    const int height = viewport()->height();
    int left = 0;
    // After the last fixed column, the step jumps to FLeftCol: with one fixed column and FLeftCol
    // 5, c runs 0, 5, 6 and so on, and with no fixed columns it starts at FLeftCol. A point past
    // the last cell leaves -1.
    for (int c = FFixedCols > 0 ? 0 : FLeftCol; c < FColCount && left < width;
         c = (c + 1 == FFixedCols) ? std::max(FLeftCol, c + 1) : c + 1) {
        const int right = left + ColWidths(c) + LineWidthX();
        if (x >= left && x < right) {
            acol = c;
            break;
        }
        left = right;
    }
    int top = 0;
    for (int r = FFixedRows > 0 ? 0 : FTopRow; r < FRowCount && top < height;
         r = (r + 1 == FFixedRows) ? std::max(FTopRow, r + 1) : r + 1) {
        const int bottom = top + RowHeights(r) + LineWidthY();
        if (y >= top && y < bottom) {
            arow = r;
            break;
        }
        top = bottom;
    }
}

void StringGrid::InvalidateCell(int acol, int arow)
{
    const TRect r = CellRect(acol, arow);
    // The region includes the grid lines to the right of and below the cell; cells that are out of
    // view are skipped.
    if (r.Right > r.Left && r.Bottom > r.Top)
        viewport()->update(QRect(r.Left, r.Top, r.width() + LineWidthX(), r.height() + LineWidthY()));
}

void StringGrid::InvalidateRow(int arow)
{
    const int top = RowTop(arow);
    if (top >= 0)
        viewport()->update(QRect(0, top, viewport()->width(), RowHeights(arow) + LineWidthY()));
}

void StringGrid::InvalidateGrid()
{
    viewport()->update();
}

// --- painting -------------------------------------------------------------

void StringGrid::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    GdiCanvas canvas(painter);
    canvas.setFont(FFont.Font);
    canvas.fontColor = FFont.Color;
    // While painting, Canvas() returns this canvas so that DrawCell overrides draw onto the
    // viewport; it is cleared again before the painter goes away.
    FCanvas = &canvas;
    // Everything beyond the last cell shows the grid's own colour.
    painter.fillRect(viewport()->rect(), toQColor(FColor));
    const TGridRect sel = Selection();
    // The grid counts as focused while its editor has focus.
    const bool focused = hasFocus() || (FInplaceEdit && FInplaceEdit->hasFocus());
    const int width = viewport()->width();
    const int height = viewport()->height();

    std::vector<int> rows;
    for (int r = 0; r < FFixedRows; ++r)
        rows.push_back(r);
    for (int r = FTopRow; r < FRowCount; ++r)
        rows.push_back(r);
    std::vector<int> cols;
    for (int c = 0; c < FFixedCols; ++c)
        cols.push_back(c);
    for (int c = FLeftCol; c < FColCount; ++c)
        cols.push_back(c);

    const QColor lineColor = toQColor(clBtnShadow);
    int y = 0;
    for (int r : rows) {
        if (y >= height)
            break;
        const int h = RowHeights(r);
        int x = 0;
        for (int c : cols) {
            if (x >= width)
                break;
            const int w = ColWidths(c);
            TGridDrawState state = 0;
            const bool fixed = r < FFixedRows || c < FFixedCols;
            if (fixed)
                state |= gdFixed;
            const bool current = c == FCol && r == FRow;
            if (current && focused)
                state |= gdFocused;
            // Fixed cells are never selected, and the current cell shows the selection colour only
            // with row selection or goDrawFocusSelected.
            if (!fixed && inRect(sel, c, r)
                && (!current || (FOptions & (goRowSelect | goDrawFocusSelected))))
                state |= gdSelected;
            const bool editing = current && FEditorMode && FInplaceEdit && FInplaceEdit->isVisible();
            // The cell under a shown editor is not drawn, because the editor covers it.
            if (!editing)
                DrawCell(c, r, TRect{x, y, x + w, y + h}, state);
            if (LineWidthX() > 0)
                painter.fillRect(QRect(x + w, y, LineWidthX(), h + LineWidthY()), lineColor);
            x += w + LineWidthX();
        }
        if (LineWidthY() > 0)
            painter.fillRect(QRect(0, y + h, x, LineWidthY()), lineColor);
        y += h + LineWidthY();
    }
    FCanvas = nullptr;
}

void StringGrid::DrawCell(int, int, TRect rect, TGridDrawState state)
{
    GdiCanvas& canvas = Canvas();
    // Only the background is filled, with the fixed colour taking precedence over the selection
    // colour; text drawing is left to overrides.
    canvas.brush.Style = bsSolid;
    canvas.brush.Color = FColor;
    if (state & gdFixed)
        canvas.brush.Color = FFixedColor;
    else if (state & gdSelected)
        canvas.brush.Color = clHighlight;
    canvas.FillRect(rect);
}

GdiCanvas& StringGrid::Canvas()
{
    // Outside painting, a canvas on a 1x1 image is made once and kept, so text can be measured at
    // any time.
    if (FCanvas)
        return *FCanvas;
    if (!FMeasureCanvas) {
        FMeasureImage = std::make_unique<QImage>(1, 1, QImage::Format_RGB32);
        FMeasurePainter = std::make_unique<QPainter>(FMeasureImage.get());
        FMeasureCanvas = std::make_unique<GdiCanvas>(*FMeasurePainter);
        FMeasureCanvas->setFont(FFont.Font);
        FMeasureCanvas->fontColor = FFont.Color;
    }
    return *FMeasureCanvas;
}

// --- hooks with the class library's default behaviour ---------------------

bool StringGrid::SelectCell(int acol, int arow)
{
    bool canSelect = true;
    // With no handler, every cell can be selected.
    if (OnSelectCell)
        OnSelectCell(this, acol, arow, canSelect);
    return canSelect;
}

void StringGrid::Click()
{
    if (OnClick)
        OnClick(this);
}

void StringGrid::DblClick()
{
    if (OnDblClick)
        OnDblClick(this);
}

void StringGrid::DoExit()
{
    // Leaving the grid closes the editor unless the editor is always shown.
    if (!(FOptions & goAlwaysShowEditor))
        HideEditor();
}

void StringGrid::ColWidthsChanged()
{
    UpdateEditorGeometry();
}

void StringGrid::TopLeftChanged()
{
    if (OnTopLeftChanged)
        OnTopLeftChanged(this);
}

void StringGrid::RowMoved(int, int) {}

TInplaceEdit* StringGrid::CreateEditor()
{
    return new TInplaceEdit(this);
}

bool StringGrid::CanEditShow()
{
    // Needs editing on, row selection off and editor mode set: goEditing together with goRowSelect
    // gives false.
    return (FOptions & (goRowSelect | goEditing)) == goEditing && FEditorMode;
}

QString StringGrid::GetEditText(int, int)
{
    // Returns no text here, so the editor opens empty unless an override supplies the cell's text.
    return QString();
}

void StringGrid::SetEditText(int acol, int arow, const QString& value)
{
    if (OnSetEditText)
        OnSetEditText(this, acol, arow, value);
}

// --- editor ---------------------------------------------------------------

void StringGrid::SetEditorMode(bool value)
{
    // Turning editor mode off is the same as HideEditor, which also writes the text back.
    if (!value) {
        HideEditor();
        return;
    }
    FEditorMode = true;
    ShowEditor();
    if (FInplaceEdit && FInplaceEdit->isVisible()) {
        // The caret goes to the end of the text, nothing selected.
        QTextCursor c = FInplaceEdit->textCursor();
        c.movePosition(QTextCursor::End);
        FInplaceEdit->setTextCursor(c);
    }
}

void StringGrid::ShowEditor()
{
    // FEditorMode is set before the check, so the mode is on even when CanEditShow refuses.
    FEditorMode = true;
    if (!CanEditShow())
        return;
    if (!FInplaceEdit) {
        FInplaceEdit = CreateEditor();
        FInplaceEdit->setParent(viewport());
        FInplaceEdit->setFont(FFont.Font);
        // A hidden editor reloads the cell's text through GetEditText; a visible one keeps what
        // was typed.
        FInplaceEdit->SetText(GetEditText(FCol, FRow));
    } else if (!FInplaceEdit->isVisible()) {
        FInplaceEdit->SetText(GetEditText(FCol, FRow));
    }
    // Checked again because CreateEditor and GetEditText may be overridden and may change the
    // options or the mode.
    if (!CanEditShow())
        return;
    const bool wasVisible = FInplaceEdit->isVisible();
    FInplaceEdit->show();
    UpdateEditorGeometry();
    // Focus moves into the editor only when the grid has focus or its window is active, so a grid
    // in a background window does not take focus.
    if (hasFocus() || isActiveWindow())
        FInplaceEdit->setFocus(Qt::OtherFocusReason);
    // The whole text is selected only when the editor first appears, so typing replaces it;
    // showing it again keeps the caret.
    if (!wasVisible)
        FInplaceEdit->selectAll();
    InvalidateCell(FCol, FRow);
}

void StringGrid::ShowEditorChar(QChar ch)
{
    ShowEditor();
    if (!FInplaceEdit || !FInplaceEdit->isVisible())
        return;
    // The editor's KeyPress may change or clear the character before it is applied. A printable
    // character is inserted, backspace (8) deletes the character before the caret, and any other
    // control character is dropped.
    FInplaceEdit->KeyPress(ch);
    if (!ch.isNull() && ch.unicode() >= 32)
        FInplaceEdit->insertPlainText(QString(ch));
    else if (ch.unicode() == 8)
        FInplaceEdit->textCursor().deletePreviousChar();
}

void StringGrid::HideEditor()
{
    FEditorMode = false;
    if (!FInplaceEdit || !FInplaceEdit->isVisible())
        return;
    // The text is written back before the editor hides, for the cell it was editing.
    SetEditText(FCol, FRow, FInplaceEdit->Text());
    const bool hadFocus = FInplaceEdit->hasFocus();
    FInplaceEdit->hide();
    // Focus returns to the grid only if the editor had it, so hiding does not pull focus from
    // elsewhere.
    if (hadFocus)
        setFocus(Qt::OtherFocusReason);
    InvalidateGrid();
}

void StringGrid::EditorTextChanged()
{
    // FSettingText marks a text change made by SetText, which must not be written back as an edit.
    if (FInplaceEdit && FInplaceEdit->isVisible() && !FInplaceEdit->FSettingText)
        SetEditText(FCol, FRow, FInplaceEdit->Text());
}

void StringGrid::UpdateEditorGeometry()
{
    if (!FInplaceEdit || !FInplaceEdit->isVisible())
        return;
    const TRect r = CellRect(FCol, FRow);
    // A cell scrolled out of view moves the editor off-screen instead of hiding it, so editing and
    // the isVisible checks carry on.
    if (r.isEmpty())
        FInplaceEdit->setGeometry(-1000, -1000, 1, 1);  // scrolled out of view
    else
        FInplaceEdit->setGeometry(r.toQRect());
}

// --- keys -----------------------------------------------------------------

void StringGrid::keyPressEvent(QKeyEvent* event)
{
    dispatchControlKey(
        this, event, [this](int& key, TShiftState shift) { KeyDown(key, shift); },
        [this](QChar& ch) {
            // While editing, a typed character goes to the editor (which asks
            // KeyPress); the grid's own KeyPress sees the others.
            if ((FOptions & goEditing) && (ch.unicode() == 8 || ch.unicode() >= 32))
                ShowEditorChar(ch);
            else
                KeyPress(ch);
        });
    // Every key event is accepted, whatever the dispatch decided, so none reaches the parent
    // widget.
    event->accept();
}

void StringGrid::KeyDown(int& key, TShiftState shift)
{
    // OnKeyDown runs first and may set the key to 0 to stop the grid's navigation.
    if (OnKeyDown)
        OnKeyDown(this, key, shift);
    if (key != 0)
        NavigationKey(key, shift);
}

void StringGrid::KeyPress(QChar& key)
{
    if (OnKeyPress)
        OnKeyPress(this, key);
    // Enter opens and closes the editor of an editing grid.
    if (key == QChar(u'\r') && (FOptions & goEditing) && !(FOptions & goAlwaysShowEditor)) {
        if (FEditorMode)
            HideEditor();
        else
            SetEditorMode(true);
        // Clearing the character makes the dispatch treat Enter as handled and run no native
        // action.
        key = QChar();
    }
}

void StringGrid::NavigationKey(int key, TShiftState shift)
{
    // With row selection, Left and Right scroll the columns instead of moving the current column.
    const bool rowSelect = FOptions & goRowSelect;
    const int page = std::max(1, VisibleRowCount());
    int col = FCol, row = FRow;
    int top = FTopRow, left = FLeftCol;
    if (shift & ssCtrl) {
        switch (key) {
        case VK_UP: --top; break;
        case VK_DOWN: ++top; break;
        case VK_LEFT: if (!rowSelect) { col = FFixedCols; } break;
        case VK_RIGHT: if (!rowSelect) { col = FColCount - 1; } break;
        case VK_PRIOR: row = FTopRow; break;
        // Ctrl+PgDn goes to the last fully visible row.
        case VK_NEXT: row = FTopRow + page - 1; break;
        case VK_HOME: col = FFixedCols; row = FFixedRows; break;
        case VK_END: col = FColCount - 1; row = FRowCount - 1; break;
        default: return;
        }
    } else {
        switch (key) {
        case VK_UP: --row; break;
        case VK_DOWN: ++row; break;
        case VK_LEFT: if (rowSelect) --left; else --col; break;
        case VK_RIGHT: if (rowSelect) ++left; else ++col; break;
        // Page keys move both the current row and the top row by the number of fully visible rows;
        // both are clamped afterwards.
        case VK_NEXT: row += page; top += page; break;
        case VK_PRIOR: row -= page; top -= page; break;
        case VK_HOME: if (rowSelect) row = FFixedRows; else col = FFixedCols; break;
        case VK_END: if (rowSelect) row = FRowCount - 1; else col = FColCount - 1; break;
        case VK_TAB:
            if (!(FOptions & goTabs))
                return;
            // Tab wraps: with 5 columns and 1 fixed, Tab from column 4 goes to column 1 of the
            // next row, and Shift+Tab from column 1 goes to column 4 of the row above.
            if (shift & ssShift) {
                if (--col < FFixedCols) { col = FColCount - 1; --row; }
            } else if (++col >= FColCount) {
                col = FFixedCols;
                ++row;
            }
            break;
        default: return;
        }
    }
    // Clamping keeps the cell inside the scrolling area, so Tab from the last cell of the last row
    // lands on the first scrolling column of that same row.
    col = std::clamp(col, FFixedCols, FColCount - 1);
    row = std::clamp(row, FFixedRows, FRowCount - 1);
    // The scroll moves first, so ScrollIntoView in FocusCell starts from the new top-left.
    if (top != FTopRow || left != FLeftCol)
        MoveTopLeft(left, top);
    // Shift keeps the anchor, which extends the selection when range selection is on.
    if (col != FCol || row != FRow)
        FocusCell(col, row, !(shift & ssShift));
}

// While not editing, refusing the focus move lets Tab reach keyPressEvent and NavigationKey.
bool StringGrid::focusNextPrevChild(bool next)
{
    if ((FOptions & goTabs) && !FEditorMode)
        return false;  // Tab moves between cells
    return QAbstractScrollArea::focusNextPrevChild(next);
}

void StringGrid::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    // Repaints so the current cell drops its focused look.
    InvalidateGrid();
    // Losing focus to another window or to a popup keeps the editor open.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
        return;
    QWidget* next = QApplication::focusWidget();
    if (next && isAncestorOf(next))
        return;  // focus moved into the in-place editor
    DoExit();
}

// --- mouse ----------------------------------------------------------------

int StringGrid::SizingColumnAt(int x, int y) const
{
    if (!(FOptions & goColSizing))
        return -1;
    int acol = -1, arow = -1;
    MouseToCell(x, y, acol, arow);
    // Sizing starts only from a fixed row.
    if (arow < 0 || arow >= FFixedRows)
        return -1;
    // All visible columns are tried, fixed ones included, and the first edge within reach wins.
    for (int c = 0; c < FColCount; ++c) {
        const int left = ColumnLeft(c);
        if (left < 0)
            continue;
        const int edge = left + ColWidths(c);
        if (x >= edge - kSizingMargin && x <= edge + kSizingMargin)
            return c;
    }
    return -1;
}

void StringGrid::mousePressEvent(QMouseEvent* event)
{
    const TMouseButton button = mouseButtonOf(event->button());
    const QPoint p = event->position().toPoint();
    MouseDown(button, shiftStateOf(event->modifiers(), event->buttons()), p.x(), p.y());
    event->accept();
}

void StringGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    const TMouseButton button = mouseButtonOf(event->button());
    const QPoint p = event->position().toPoint();
    // A double click arrives as its own event and reaches MouseDown with ssDouble added, which
    // BaseMouseDown treats as a double click rather than a new press.
    MouseDown(button, shiftStateOf(event->modifiers(), event->buttons()) | ssDouble, p.x(), p.y());
    event->accept();
}

void StringGrid::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    BaseMouseDown(button, shift, x, y);
}

void StringGrid::BaseMouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    // A press takes focus unless the grid or its editor already has it.
    if (!hasFocus() && !(FInplaceEdit && FInplaceEdit->hasFocus()))
        setFocus(Qt::MouseFocusReason);
    if (button == mbLeft && (shift & ssDouble)) {
        DblClick();
    } else if (button == mbLeft) {
        const int sizing = SizingColumnAt(x, y);
        if (sizing >= 0) {
            FDrag = Drag::ColSize;
            FSizingCol = sizing;
            // Sizing measures from the column's left edge, so the width follows the pointer's
            // distance from that edge.
            FSizingOrigin = ColumnLeft(sizing);
        } else {
            int acol = -1, arow = -1;
            MouseToCell(x, y, acol, arow);
            // A press on a fixed cell selects nothing.
            if (acol >= FFixedCols && arow >= FFixedRows) {
                FDrag = Drag::Select;
                // Shift extends the selection only when range selection is on; otherwise the
                // anchor follows the current cell.
                const bool extend = (shift & ssShift) && (FOptions & goRangeSelect);
                MoveCurrent(acol, arow, !extend, true);
            }
        }
    }
    if (OnMouseDown)
        OnMouseDown(this, button, shift, x, y);
}

void StringGrid::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    if (FDrag == Drag::ColSize) {
        // The column follows the pointer; the change is reported at release.
        const int width = extent(std::max(1, p.x() - FSizingOrigin));
        if (FSizingCol >= static_cast<int>(FColWidths.size()))
            FColWidths.resize(FColCount, FDefaultColWidth);
        FColWidths[FSizingCol] = width;
        ClampTopLeft();
        UpdateScrollBars();
        UpdateEditorGeometry();
        InvalidateGrid();
    } else if (FDrag == Drag::Select && (FOptions & goRangeSelect) && (event->buttons() & Qt::LeftButton)) {
        // Drag selection needs range selection and a held left button; each new cell under the
        // pointer becomes current while the anchor is kept.
        int acol = -1, arow = -1;
        MouseToCell(p.x(), p.y(), acol, arow);
        if (acol >= FFixedCols && arow >= FFixedRows && (acol != FCol || arow != FRow))
            MoveCurrent(acol, arow, false, true);
    }
    // The cursor is updated only while no drag runs, so it stays split during sizing.
    if (FDrag == Drag::None) {
        const bool sizing = SizingColumnAt(p.x(), p.y()) >= 0;
        viewport()->setCursor(sizing ? Qt::SplitHCursor : Qt::ArrowCursor);
    }
}

void StringGrid::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    MouseUp(mouseButtonOf(event->button()), shiftStateOf(event->modifiers(), event->buttons()), p.x(), p.y());
    event->accept();
}

void StringGrid::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    // The drag kind is read before it is reset, so a left release can end a sizing with
    // ColWidthsChanged or a selection with Click.
    const Drag drag = FDrag;
    if (button == mbLeft)
        FDrag = Drag::None;
    if (button == mbLeft && drag == Drag::ColSize) {
        ColWidthsChanged();
    } else if (button == mbLeft && drag == Drag::Select) {
        Click();
    }
    if (OnMouseUp)
        OnMouseUp(this, button, shift, x, y);
}

void StringGrid::wheelEvent(QWheelEvent* event)
{
    // Partial deltas add up across events: three events of 40 give one step on the third, and any
    // remainder carries over.
    FWheelDelta += event->angleDelta().y();
    bool handled = false;
    const TShiftState shift = shiftStateOf(event->modifiers(), event->buttons());
    const QPoint pos = event->position().toPoint();
    while (FWheelDelta >= kWheelStep) {
        FWheelDelta -= kWheelStep;
        handled = DoMouseWheelUp(shift, pos) || handled;
    }
    while (FWheelDelta <= -kWheelStep) {
        FWheelDelta += kWheelStep;
        handled = DoMouseWheelDown(shift, pos) || handled;
    }
    // With the default steps always handled, the event is accepted whenever a full step was taken.
    event->setAccepted(handled);
}

bool StringGrid::DoMouseWheelDown(TShiftState, QPoint)
{
    // The wheel moves the current row, not just the view; at the last row nothing moves, but the
    // notch still counts as handled.
    if (FRow < FRowCount - 1)
        FocusCell(FCol, FRow + 1, true);
    return true;
}

bool StringGrid::DoMouseWheelUp(TShiftState, QPoint)
{
    // Moving up stops at the first scrolling row.
    if (FRow > FFixedRows)
        FocusCell(FCol, FRow - 1, true);
    return true;
}
