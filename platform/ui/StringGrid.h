#pragma once

// A self-painted string grid in the manner of the class library's grid:
// fixed rows and columns that never scroll, a current cell and a selection
// rectangle, scrolling by whole rows and columns, column sizing by the user,
// the navigation keys and an in-place editor. Derived grids override the
// virtual hooks (DrawCell, SelectCell, KeyDown, KeyPress, the mouse and wheel
// handlers, the editor hooks) exactly where the class library lets them.
// Cells are painted row by row, left to right, fixed cells first in each row;
// no focus rectangle is drawn (a grid shows its current cell by its colours).

#include <QAbstractScrollArea>
#include <QFont>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/ui/HandlerSlot.h"

#include "platform/ui/StringGridTypes.h"

class TInplaceEdit;
class QImage;
class QPainter;

class StringGrid : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit StringGrid(QWidget* parent = nullptr);
    ~StringGrid() override;

    // Handlers the owner may assign (the class library's events).
    HandlerSlot<void(QObject* sender, int acol, int arow, bool& canSelect)> OnSelectCell;
    HandlerSlot<void(QObject* sender, int& key, TShiftState shift)> OnKeyDown;
    HandlerSlot<void(QObject* sender, QChar& key)> OnKeyPress;
    HandlerSlot<void(QObject* sender)> OnClick;
    HandlerSlot<void(QObject* sender)> OnDblClick;
    HandlerSlot<void(QObject* sender, TMouseButton button, TShiftState shift, int x, int y)> OnMouseDown;
    HandlerSlot<void(QObject* sender, TMouseButton button, TShiftState shift, int x, int y)> OnMouseUp;
    HandlerSlot<void(QObject* sender, int acol, int arow, const QString& value)> OnSetEditText;
    HandlerSlot<void(QObject* sender)> OnTopLeftChanged;

    // The widest column, tallest row and thickest grid line the grid takes:
    // the largest window the window system makes (X11 sizes are 16-bit), so
    // no screen could show a cell beyond it. Larger values are taken as this,
    // negative ones as 0; the grid's sums of them stay within range.
    static constexpr int MaxExtent = 32767;

    // Dimensions.
    int ColCount() const { return FColCount; }
    void SetColCount(int value);
    int RowCount() const { return FRowCount; }
    virtual void SetRowCount(int value);
    int FixedCols() const { return FFixedCols; }
    void SetFixedCols(int value);
    int FixedRows() const { return FFixedRows; }
    void SetFixedRows(int value);
    int DefaultColWidth() const { return FDefaultColWidth; }
    void SetDefaultColWidth(int value);
    int DefaultRowHeight() const { return FDefaultRowHeight; }
    void SetDefaultRowHeight(int value);
    int ColWidths(int acol) const;
    void SetColWidths(int acol, int width);
    int RowHeights(int arow) const;
    void SetRowHeights(int arow, int height);
    int GridLineWidth() const { return FGridLineWidth; }
    void SetGridLineWidth(int value);

    // Current cell, selection and scrolling.
    int Col() const { return FCol; }
    void SetCol(int value);
    int Row() const { return FRow; }
    void SetRow(int value);
    TGridRect Selection() const;
    void SetSelection(const TGridRect& value);
    int TopRow() const { return FTopRow; }
    void SetTopRow(int value);
    int LeftCol() const { return FLeftCol; }
    void SetLeftCol(int value);
    int VisibleRowCount() const;
    int VisibleColCount() const;

    // Looks and behaviour flags.
    TGridOptions Options() const { return FOptions; }
    virtual void SetOptions(TGridOptions value);
    TColor FixedColor() const { return FFixedColor; }
    void SetFixedColor(TColor value);
    TColor Color() const { return FColor; }
    void SetColor(TColor value);
    const TFont& Font() const { return FFont; }
    void SetFont(const TFont& font);

    // Geometry in viewport pixels; rectangles exclude their right and bottom edge.
    TRect CellRect(int acol, int arow) const;
    TRect BoxRect(int aleft, int atop, int aright, int abottom) const;
    void MouseToCell(int x, int y, int& acol, int& arow) const;
    void InvalidateCell(int acol, int arow);
    void InvalidateGrid();
    void InvalidateRow(int arow);

    // In-place editor.
    bool EditorMode() const { return FEditorMode; }
    void SetEditorMode(bool value);
    TInplaceEdit* InplaceEditor() const { return FInplaceEdit; }

    // The canvas of the paint in progress; outside painting a canvas for
    // measuring text (drawing on it shows nowhere).
    GdiCanvas& Canvas();

    // Forwarded by the editor: keys the editor leaves to the grid.
    virtual void KeyDown(int& key, TShiftState shift);
    virtual void KeyPress(QChar& key);
    // The editor's text changed: hands it to SetEditText for the current cell.
    void EditorTextChanged();

protected:
    // Hooks of the class library's grid.
    virtual void DrawCell(int acol, int arow, TRect rect, TGridDrawState state);
    virtual bool SelectCell(int acol, int arow);
    virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
    virtual void DblClick();
    virtual void Click();
    virtual bool DoMouseWheelDown(TShiftState shift, QPoint mousePos);
    virtual bool DoMouseWheelUp(TShiftState shift, QPoint mousePos);
    virtual void DoExit();
    virtual void ColWidthsChanged();
    virtual void TopLeftChanged();
    virtual void RowMoved(int fromIndex, int toIndex);
    virtual TInplaceEdit* CreateEditor();
    virtual bool CanEditShow();
    virtual QString GetEditText(int acol, int arow);
    virtual void SetEditText(int acol, int arow, const QString& value);

    // Switches an option flag without the side effects of SetOptions.
    void SetOptionFlag(TGridOption flag, bool on) { FOptions = on ? (FOptions | flag) : (FOptions & ~flag); }
    // Moves the current cell (asking SelectCell) and keeps it in view.
    void FocusCell(int acol, int arow, bool moveAnchor);
    // The mouse handlers' default behaviour: select the cell under the point,
    // start range selection or column sizing.
    void BaseMouseDown(TMouseButton button, TShiftState shift, int x, int y);

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    friend class TInplaceEdit;

    int LineWidthX() const;
    int LineWidthY() const;
    int ColumnLeft(int acol) const;   // -1 when not visible
    int RowTop(int arow) const;       // -1 when not visible
    int MaxTopRow() const;
    int MaxLeftCol() const;
    void ClampTopLeft();
    void MoveTopLeft(int leftCol, int topRow);
    void ScrollIntoView(int acol, int arow);
    void UpdateScrollBars();
    void MoveCurrent(int acol, int arow, bool moveAnchor, bool show);
    void NavigationKey(int key, TShiftState shift);
    void ShowEditor();
    void ShowEditorChar(QChar ch);
    void HideEditor();
    void UpdateEditorGeometry();
    int SizingColumnAt(int x, int y) const;

    int FColCount = 5;
    int FRowCount = 5;
    int FFixedCols = 1;
    int FFixedRows = 1;
    int FDefaultColWidth = 64;
    int FDefaultRowHeight = 24;
    int FGridLineWidth = 1;
    std::vector<int> FColWidths;
    std::vector<int> FRowHeights;
    int FCol = 1;
    int FRow = 1;
    int FAnchorCol = 1;
    int FAnchorRow = 1;
    int FTopRow = 1;
    int FLeftCol = 1;
    TGridOptions FOptions = goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRangeSelect;
    TColor FFixedColor;
    TColor FColor;
    TFont FFont;
    bool FEditorMode = false;
    TInplaceEdit* FInplaceEdit = nullptr;
    GdiCanvas* FCanvas = nullptr;
    std::unique_ptr<QImage> FMeasureImage;
    std::unique_ptr<QPainter> FMeasurePainter;
    std::unique_ptr<GdiCanvas> FMeasureCanvas;
    int FWheelDelta = 0;
    bool FInScrollUpdate = false;

    enum class Drag { None, Select, ColSize };
    Drag FDrag = Drag::None;
    int FSizingCol = -1;
    int FSizingOrigin = 0;
};
