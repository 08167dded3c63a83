// XnsGrid: sorting and exchanging rows and columns, clipboard text, extra
// selected rows, the current cell's moves, the wheel and the long press.

#include "controls/XnsGrid.h"

#include <QApplication>
#include <QClipboard>

#include <algorithm>

namespace {

// A stable merge sort of our own over `items` with `less` as the order. Each
// step takes from the right half only when its item is strictly less, so an
// inconsistent order still yields a permutation of the items.
template <class T, class Less>
void stableMergeSort(std::vector<T>& items, Less less)
{
    std::vector<T> buffer(items.size());
    for (size_t width = 1; width < items.size(); width *= 2) {
        for (size_t lo = 0; lo < items.size(); lo += 2 * width) {
            const size_t mid = std::min(lo + width, items.size());
            const size_t hi = std::min(lo + 2 * width, items.size());
            size_t i = lo, j = mid, k = lo;
            while (i < mid && j < hi)
                buffer[k++] = less(items[j], items[i]) ? items[j++] : items[i++];
            while (i < mid)
                buffer[k++] = items[i++];
            while (j < hi)
                buffer[k++] = items[j++];
        }
        items.swap(buffer);
    }
}

// Places the sorted order in place by exchanges: for each target position the
// data that belongs there is found by a linear search and swapped in.
template <class Swap>
void placeBySwaps(int from, const std::vector<int32_t>& sorted, Swap swap)
{
    std::vector<int32_t> origin(sorted.size());
    for (size_t i = 0; i < origin.size(); ++i)
        origin[i] = from + static_cast<int32_t>(i);
    for (size_t l = 0; l < sorted.size(); ++l) {
        size_t m = l;
        while (m < origin.size() && origin[m] != sorted[l])
            ++m;
        if (m < origin.size() && m > l) {
            swap(from + static_cast<int>(m), from + static_cast<int>(l));
            std::swap(origin[m], origin[l]);
        }
    }
}

// Lines as the class library's string list splits them: CR LF, LF or CR ends
// a line, and a break at the very end adds no empty line.
QStringList splitClipboardLines(const QString& text)
{
    QStringList lines;
    int start = 0;
    int i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        if (c == u'\r' || c == u'\n') {
            lines.append(text.mid(start, i - start));
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            start = ++i;
        } else {
            ++i;
        }
    }
    if (start < text.size())
        lines.append(text.mid(start));
    return lines;
}

// A cell of the copied text in the TAB-separated form that spreadsheets
// exchange through the clipboard (Python's csv module reads it with its
// excel-tab dialect): a cell holding a TAB, a CR, an LF or a double quote is
// put in double quotes, the quotes inside it doubled; any other cell is
// written as it is.
QString clipboardCell(const QString& text)
{
    const bool quote = std::any_of(text.cbegin(), text.cend(), [](QChar c) {
        return c == u'\t' || c == u'\n' || c == u'\r' || c == u'"';
    });
    if (!quote)
        return text;
    QString quoted = text;
    quoted.replace(QChar(u'"'), QStringLiteral("\"\""));
    return QChar(u'"') + quoted + QChar(u'"');
}

int buttonIndex(TMouseButton b)
{
    return b == mbRight ? 1 : b == mbMiddle ? 2 : 0;
}

}  // namespace

// --- sorting ----------------------------------------------------------------------

bool XnsGrid::SortRows(int FromRow, int ToRow)
{
    if (FromRow < FixedRows() || FromRow >= ToRow)
        return false;
    DoSortRows(FromRow, ToRow);
    InvalidateGrid();
    return true;
}

bool XnsGrid::CompareRows(const SortRowItem& A, const SortRowItem& B)
{
    int iSort = 0;
    if (OnSort)
        OnSort(this, A.Row, B.Row, iSort);
    if (iSort == 0)
        iSort = A.Row - B.Row;
    return iSort < 0;
}

void XnsGrid::DoSortRows(int FromRow, int ToRow)
{
    std::vector<SortRowItem> items;
    items.reserve(static_cast<size_t>(ToRow - FromRow) + 1);
    for (int r = FromRow; r <= ToRow; ++r)
        items.push_back(SortRowItem{this, r});
    stableMergeSort(items, [this](const SortRowItem& a, const SortRowItem& b) { return CompareRows(a, b); });
    std::vector<int32_t> sorted;
    sorted.reserve(items.size());
    for (const SortRowItem& item : items)
        sorted.push_back(item.Row);
    placeBySwaps(FromRow, sorted, [this](int m, int l) { SwapRows(m, l); });
}

bool XnsGrid::SwapRows(int Row1, int Row2)
{
    if (Row1 < 0 || Row2 < 0)
        return false;
    GrowRows(std::max(Row1, Row2));
    std::swap(FCells[Row1], FCells[Row2]);
    for (CellAttr& a : FCellAttrs) {
        if (a.ARow == Row1)
            a.ARow = Row2;
        else if (a.ARow == Row2)
            a.ARow = Row1;
    }
    if (OnSwapRow)
        OnSwapRow(this, Row1, Row2);
    return true;
}

void XnsGrid::SortColumns(int FromCol, int ToCol)
{
    if (FromCol > ToCol)
        return;
    std::vector<SortColItem> items;
    for (int c = FromCol; c <= ToCol; ++c)
        items.push_back(SortColItem{this, c});
    stableMergeSort(items, [this](const SortColItem& a, const SortColItem& b) { return CompareCols(a, b); });
    std::vector<int32_t> sorted;
    for (const SortColItem& item : items)
        sorted.push_back(item.Col);
    placeBySwaps(FromCol, sorted, [this](int m, int l) { SwapCols(m, l); });
}

bool XnsGrid::CompareCols(const SortColItem& A, const SortColItem& B)
{
    int iSort = 0;
    if (OnSortColumn)
        OnSortColumn(this, A.Col, B.Col, iSort);
    if (iSort == 0)
        iSort = A.Col - B.Col;
    return iSort < 0;
}

bool XnsGrid::SwapCols(int Col1, int Col2)
{
    if (Col1 < 0 || Col2 < 0)
        return false;
    GrowColMap(std::max(Col1, Col2));
    std::swap(FColMap[Col1], FColMap[Col2]);
    for (CellAttr& a : FCellAttrs) {
        if (a.ACol == Col1)
            a.ACol = Col2;
        else if (a.ACol == Col2)
            a.ACol = Col1;
    }
    for (ColAttr& a : FColAttrs) {
        if (a.ACol == Col1)
            a.ACol = Col2;
        else if (a.ACol == Col2)
            a.ACol = Col1;
    }
    return true;
}

void XnsGrid::RowMoved(int FromIndex, int ToIndex)
{
    StringGrid::RowMoved(FromIndex, ToIndex);
    for (CellAttr& a : FCellAttrs)
        if (a.ARow == FromIndex)
            a.ARow = ToIndex;
    std::stable_sort(FCellAttrs.begin(), FCellAttrs.end(), [](const CellAttr& a, const CellAttr& b) {
        return a.ARow != b.ARow ? a.ARow < b.ARow : a.ACol < b.ACol;
    });
}

// --- clipboard --------------------------------------------------------------------

QString XnsGrid::CopyText(int Left, int Right, int Top, int Bottom)
{
    QString text;
    for (int r = Top; r <= Bottom; ++r) {
        for (int c = Left; c <= Right; ++c) {
            text += clipboardCell(GetDispCellStr(r, c));
            if (c < Right)
                text += QChar(u'\t');
        }
        if (r < Bottom)
            text += QChar(u'\n');
    }
    return text;
}

bool XnsGrid::CopyToClipboard(int Left, int Right, int Top, int Bottom)
{
    QApplication::clipboard()->setText(CopyText(Left, Right, Top, Bottom));
    return true;
}

bool XnsGrid::CutToClipboard(int Left, int Right, int Top, int Bottom)
{
    const bool copied = CopyToClipboard(Left, Right, Top, Bottom);
    ClearCells(Selection());
    return copied;
}

bool XnsGrid::PasteFromClipboard(int ARow, int ACol)
{
    PasteText(QApplication::clipboard()->text(), ARow, ACol);
    return true;
}

void XnsGrid::PasteText(const QString& text, int ARow, int ACol)
{
    // No limit on the length of a line or the number of its fields.
    const QStringList lines = splitClipboardLines(text);
    for (int k = 0; k < lines.size(); ++k) {
        if (lines[k].isEmpty())
            continue;
        const QStringList fields = lines[k].split(QChar(u'\t'));
        for (int j = 0; j < fields.size(); ++j) {
            SetEditCellText(ARow + k, ACol + j, fields[j]);
            InvalidateCell(ACol + j, ARow + k);
        }
    }
}

// --- extra selected rows ---------------------------------------------------------

bool XnsGrid::ClearSelRows()
{
    FSelRows.clear();
    return true;
}

bool XnsGrid::AddSelRow(int ARow)
{
    FSelRows.insert(ARow);
    return true;
}

bool XnsGrid::RemoveSelRow(int ARow)
{
    FSelRows.erase(ARow);
    return true;
}

bool XnsGrid::CollectSelRows(std::set<int>& Set) const
{
    Set.clear();
    const TGridRect sel = Selection();
    for (int r = sel.Top; r <= sel.Bottom; ++r)
        Set.insert(r);
    Set.insert(FSelRows.begin(), FSelRows.end());
    return true;
}

bool XnsGrid::SelectCell(int ACol, int ARow)
{
    EndCellEdit();
    if (!FSelRows.empty()) {
        FSelRows.clear();
        const bool answer = StringGrid::SelectCell(ACol, ARow);
        InvalidateGrid();
        return answer;
    }
    return StringGrid::SelectCell(ACol, ARow);
}

// --- mouse -----------------------------------------------------------------------

void XnsGrid::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    const uint32_t now = Tick();
    if (Button == mbLeft)
        FMouseDownTick = now;
    FButtonDownTick[buttonIndex(Button)] = now;
    FButtonDown[buttonIndex(Button)] = true;

    if (MultiSelect) {
        int acol = -1, arow = -1;
        MouseToCell(X, Y, acol, arow);
        const bool fixedCell = acol < FixedCols() || arow < FixedRows();
        if (Button == mbLeft && (Shift & ssCtrl)) {
            if (fixedCell)
                return;
            std::set<int> rows;
            CollectSelRows(rows);
            if (IsRowSelected(arow)) {
                RemoveSelRow(arow);
            } else {
                SetRow(arow);
                SetCol(acol);
                FSelRows.insert(rows.begin(), rows.end());
                AddSelRow(arow);
            }
            InvalidateGrid();
            return;
        }
        if (Button != mbLeft && !fixedCell && IsRowSelected(arow)) {
            std::set<int> rows;
            CollectSelRows(rows);
            SetRow(arow);
            SetCol(acol);
            StringGrid::MouseDown(Button, Shift, X, Y);
            FSelRows.insert(rows.begin(), rows.end());
            InvalidateGrid();
            return;
        }
    }
    StringGrid::MouseDown(Button, Shift, X, Y);
}

void XnsGrid::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    // A long press is measured against the press of the same button.
    const int b = buttonIndex(Button);
    if (FButtonDown[b]) {
        FButtonDown[b] = false;
        const uint32_t elapsed = Tick() - FButtonDownTick[b];
        if (elapsed > FLongMouseUpTime && OnLongMouseUp)
            OnLongMouseUp(this, Button, Shift, X, Y);
    }
    StringGrid::MouseUp(Button, Shift, X, Y);
}

bool XnsGrid::DoMouseWheelDown(TShiftState, QPoint)
{
    if (FWheelType == whRowMove) {
        if (Row() < RowCount() - 1)
            SetRow(Row() + 1);
        return true;
    }
    if (TopRow() < RowCount() - 1)
        SetTopRow(TopRow() + 1);
    return false;
}

bool XnsGrid::DoMouseWheelUp(TShiftState, QPoint)
{
    if (FWheelType == whRowMove) {
        if (Row() > FixedRows())
            SetRow(Row() - 1);
        return true;
    }
    if (TopRow() > FixedRows())
        SetTopRow(TopRow() - 1);
    return false;
}
