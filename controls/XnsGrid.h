#pragma once

// The program's string grid: cell texts in its own store reached through a
// column map, the look of every cell asked from the owner at each paint,
// rows sorted by the owner's comparison, an image cache, per-column input
// rules for the in-place editor, TAB/LF clipboard text and extra selected rows.
// The grid's own operations take the row first; the drawing events, like the
// base grid's, take the column first.

#include <QImage>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "controls/OwnEditBase.h"
#include "platform/ui/HandlerSlot.h"
#include "platform/ui/StringGrid.h"
#include "platform/ui/StringGridEdit.h"

enum StrPosX { spLeft, spCenter, spRight, spLeftWrap, spRightWrap, spCenterWrap };
enum StrPosY { spTop, spMiddle, spBottom };
enum TWheelType { whRowMove, whNormal };

// A boolean as the cell attribute event passes it: -1 is true, 0 false;
// any other value left by a handler counts as false.
using VARIANT_BOOL = int16_t;
inline constexpr VARIANT_BOOL VARIANT_TRUE = -1;
inline constexpr VARIANT_BOOL VARIANT_FALSE = 0;

// Key filters of a column while editing.
inline constexpr int32_t itAny = 0;
inline constexpr int32_t itText = 1;
inline constexpr int32_t itNumber = 2;
inline constexpr int32_t itDecimal = 3;

struct CellAttr {
    int32_t ARow = 0;
    int32_t ACol = 0;
    TColor BackColor = 0;
    int32_t FontNumber = 0;
    StrPosX PosX = spLeft;
    StrPosY PosY = spTop;
    bool CellMerge = false;
    int32_t cmLeft = 0;
    int32_t cmRight = 0;
    int32_t cmTop = 0;
    int32_t cmBottom = 0;
    bool ImgView = false;
    int32_t ImgID = 0;
};

struct ColAttr {
    int32_t ACol = 0;
    bool Editable = true;
    int32_t InputType = itAny;
};

struct ColMapItem {
    int32_t DataCol = 0;
    QString Text;  // always empty
};

struct SortRowItem {
    class XnsGrid* Grid = nullptr;
    int32_t Row = 0;
};

struct SortColItem {
    class XnsGrid* Grid = nullptr;
    int32_t Col = 0;
};

// One cached image under a process-wide id.
class BitmapImgCL {
public:
    BitmapImgCL();
    BitmapImgCL(const BitmapImgCL& other);
    BitmapImgCL& operator=(const BitmapImgCL& other);
    virtual ~BitmapImgCL();

    // The next id of the process-wide counter: 1, 2, 3, ...; 0 once the
    // counter is used up, so that no id repeats and none is negative.
    static int32_t NewImgID();
    // Sets the counter's last id given (for tests of the counter's end).
    static void SetLastImgID(int32_t id);

    int32_t CopyFrom(const QImage& src);
    // The file's picture; answers ImgID, or 0 when the file cannot be read.
    int32_t LoadFromFile(const QString& fileName);
    // The clipboard's picture; answers ImgID, or 0 when the clipboard holds none.
    int32_t LoadFromClipboard();
    int GetWidth() const { return Bitmap->width(); }
    int GetHeight() const { return Bitmap->height(); }
    QImage& GetBitmap() { return *Bitmap; }

    std::unique_ptr<QImage> Bitmap;
    int32_t ImgID = 0;
};

using TSortEvent = HandlerSlot<void(QObject* Sender, int Row1, int Row2, int& iSort)>;
using TSortColumnEvent = HandlerSlot<void(QObject* Sender, int32_t Col1, int32_t Col2, int& iSort)>;
using TCellAttrEvent = HandlerSlot<void(QObject* Sender, int ARow, int ACol, TColor& BackColor, int& FontNumber,
                                        StrPosX& PosX, StrPosY& PosY, VARIANT_BOOL& CellMerge, int& cmLeft,
                                        int& cmRight, int& cmTop, int& cmBottom, VARIANT_BOOL& ImgView,
                                        int& ImgID)>;
using TDispCellStrEvent = HandlerSlot<void(QObject* Sender, int ARow, int ACol, QString& DispStr)>;
using TDrawCellFuncEvent =
    HandlerSlot<void(QObject* Sender, int ACol, int ARow, TRect& ARect, TGridDrawState AState)>;
using TImageFreeEvent = HandlerSlot<void(QObject* Sender, int ImgID, bool& IsFree)>;
using TStartEditEvent = HandlerSlot<void(QObject* Sender, int ARow, int ACol, QString& EditStr, TImeMode& imode)>;
using TUserDrawCellFuncEvent = HandlerSlot<void(QObject* Sender, bool& DefaultDraw, int ACol, int ARow,
                                                TRect& ARect, TGridDrawState AState)>;
using TSwapRowEvent = HandlerSlot<void(QObject* Sender, int Row1, int Row2)>;

class XnsGrid : public StringGrid {
    Q_OBJECT
public:
    explicit XnsGrid(QWidget* parent = nullptr);
    ~XnsGrid() override;

    // --- events ---
    TSortEvent OnSort;
    TSortColumnEvent OnSortColumn;
    TCellAttrEvent OnCellAttr;
    TDispCellStrEvent OnDispCellStr;
    TDrawCellFuncEvent OnAfterDrawCell;
    HandlerSlot<void(QObject* Sender)> OnColWidthsChanged;
    TImageFreeEvent OnImageFree;
    TStartEditEvent OnStartEdit;
    TDispCellStrEvent OnAfterEdit;
    TUserDrawCellFuncEvent OnUserDrawCell;
    TSwapRowEvent OnSwapRow;
    HandlerSlot<void(QObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)> OnLongMouseUp;

    // --- properties ---
    bool EnableCtrlC = false;
    bool EnableCtrlV = false;
    bool CanEdit = false;
    bool MultiSelect = false;
    TColor EditBackColor = clWhite;
    StrPosX DefaultCellX = spLeft;
    StrPosY DefaultCellY = spTop;
    TImeMode ImeMode = imDontCare;

    TColor ActiveCellColor() const { return FActiveCellColor; }
    void SetActiveCellColor(TColor value);
    TColor SelectCellColor() const { return FSelectCellColor; }
    void SetSelectCellColor(TColor value);
    TColor DefaultCellBackColor() const { return FDefaultCellBackColor; }
    void SetDefaultCellBackColor(TColor value);
    TColor CellBorderColor() const { return FCellBorderColor; }
    void SetCellBorderColor(TColor value);
    TWheelType WheelType() const { return FWheelType; }
    void SetWheelType(TWheelType value) { FWheelType = value; }
    uint32_t LongMouseUpTime() const { return FLongMouseUpTime; }
    void SetLongMouseUpTime(uint32_t value) { FLongMouseUpTime = value; }

    // The grid draws its own frames: grid line flags never stay set.
    void SetOptions(TGridOptions value) override;

    int GetRowCount() const { return RowCount(); }
    void SetRowCount(int value) override;

    TFont& GetCustomFont1() { return GetCustomFont(1); }
    TFont& GetCustomFont2() { return GetCustomFont(2); }
    TFont& GetCustomFont3() { return GetCustomFont(3); }
    TFont& GetCustomFont4() { return GetCustomFont(4); }
    void SetCustomFont1(const TFont& font) { SetCustomFont(1, font); }
    void SetCustomFont2(const TFont& font) { SetCustomFont(2, font); }
    void SetCustomFont3(const TFont& font) { SetCustomFont(3, font); }
    void SetCustomFont4(const TFont& font) { SetCustomFont(4, font); }
    // Whether CustomFont1..4 has been created (reading or writing creates it).
    bool HasCustomFont(int number) const;
    const TFont& GetFontByNumber(int FontNumber) const;

    // --- cell texts ---
    bool SetCellStr(int ARow, int ACol, const QString& Value);
    QString GetCellStr(int ARow, int ACol);
    void SetCellText(int ACol, int ARow, const QString& Value);
    QString GetCellText(int ACol, int ARow);
    bool SetEditCellText(int ARow, int ACol, const QString& Value);
    QString GetDispCellStr(int ARow, int ACol);
    void ClearCells(const TGridRect& Rect);
    bool CopyRow(int FromRow, int ToRow);
    bool InsertRows(int ARow, int Count);
    // Rows held by the store (it grows on access and never shrinks).
    int StoredRowCount() const { return static_cast<int>(FCells.size()); }

    // --- attributes and column rules ---
    CellAttr* FindCellAttr(int ARow, int ACol, bool Create);
    CellAttr& DefaultCellAttr(int ARow, int ACol);
    ColAttr* FindColAttr(int ACol, bool Create);
    ColAttr& DefaultColAttr(int ACol);
    bool SetColInput(int ACol, int32_t InputType, bool Editable);
    const std::vector<CellAttr>& StoredCellAttrs() const { return FCellAttrs; }
    const std::vector<ColAttr>& StoredColAttrs() const { return FColAttrs; }
    int32_t DataColOf(int ACol) const;

    // --- images ---
    int AddImage(const QImage& Bitmap);
    int AddImageFromFile(const QString& FileName);
    int AddImageFromClipboard();
    const BitmapImgCL* FindImage(int ImgID) const;

    // --- drawing ---
    void DefaultDrawCell(int ACol, int ARow, TRect ARect, TGridDrawState AState, CellAttr& Attr);
    void DrawCellBackground(CellAttr& Attr, const TGridRect& Block, const TRect& Rect, TGridDrawState AState);
    void DrawCellBorder(const TGridRect& Block, const TRect& Rect);
    bool SplitLines(const QString& Text, QStringList& Lines);
    void WrapLine(QStringList& Lines, const QString& Text, int Width);
    bool AutoColWidth(int ACol);
    const QStringList& WrapLines() const { return FWrapLines; }
    static bool RangeInSelection(const TGridRect& Sel, const TGridRect& Block);
    static TGridRect UnionGridRect(const TGridRect& A, const TGridRect& B);
    bool IsRowSelected(int ARow) const;

    // --- sorting and exchanging ---
    bool SortRows(int FromRow, int ToRow);
    bool CompareRows(const SortRowItem& A, const SortRowItem& B);
    bool SwapRows(int Row1, int Row2);
    void SortColumns(int FromCol, int ToCol);
    bool CompareCols(const SortColItem& A, const SortColItem& B);
    bool SwapCols(int Col1, int Col2);

    // --- clipboard ---
    bool CopyToClipboard(int Left, int Right, int Top, int Bottom);
    bool CutToClipboard(int Left, int Right, int Top, int Bottom);
    bool PasteFromClipboard(int ARow, int ACol);
    // The text CopyToClipboard puts on the clipboard: the display texts of the
    // block, cells separated by TAB and rows by LF, nothing after the last
    // row. A cell holding a TAB, a CR, an LF or a double quote is quoted as
    // spreadsheets quote it ("a""b"), so that the text reads back cell for
    // cell; other cells are written as they are.
    QString CopyText(int Left, int Right, int Top, int Bottom);
    // Writes TAB/LF text into the grid from (ARow, ACol) as pasting does.
    void PasteText(const QString& text, int ARow, int ACol);

    // --- extra selected rows ---
    bool HasSelRows() const { return !FSelRows.empty(); }
    bool ClearSelRows();
    bool AddSelRow(int ARow);
    bool RemoveSelRow(int ARow);
    bool CollectSelRows(std::set<int>& Set) const;
    const std::set<int>& SelRows() const { return FSelRows; }

    // --- editing ---
    void BeginCellEdit(bool ClearText);
    void EndCellEdit();
    bool IsEditing() const { return EditorMode() && (Options() & goEditing); }
    static bool IsCtrlChar(char16_t c);
    static bool IsNumChar(char16_t c);

    // The tick source of the long press (milliseconds, wrapping at 2^32).
    void SetTickSource(std::function<uint32_t()> source) { FTickSource = std::move(source); }

    void KeyDown(int& key, TShiftState shift) override;
    void KeyPress(QChar& key) override;

protected:
    void DrawCell(int ACol, int ARow, TRect ARect, TGridDrawState AState) override;
    bool SelectCell(int ACol, int ARow) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void DblClick() override;
    bool DoMouseWheelDown(TShiftState Shift, QPoint MousePos) override;
    bool DoMouseWheelUp(TShiftState Shift, QPoint MousePos) override;
    void DoExit() override;
    void ColWidthsChanged() override;
    void RowMoved(int FromIndex, int ToIndex) override;
    TInplaceEdit* CreateEditor() override;
    bool CanEditShow() override;
    void SetEditText(int ACol, int ARow, const QString& Value) override;

private:
    void InitCellAttr(CellAttr& Attr, int ARow, int ACol) const;
    // The stored text of a cell, the store grown to hold it; nullptr for
    // negative numbers.
    QString* CellSlot(int ACol, int ARow);
    void GrowRows(int ARow);
    void GrowColMap(int ACol);
    void DoSortRows(int FromRow, int ToRow);
    void WidenSelection(const TGridRect& Block);
    TFont& GetCustomFont(int number);
    void SetCustomFont(int number, const TFont& font);
    uint32_t Tick() const;

    std::vector<std::vector<QString>> FCells;
    std::vector<ColMapItem> FColMap;
    std::vector<CellAttr> FCellAttrs;
    CellAttr FDefCellAttr;
    std::vector<ColAttr> FColAttrs;
    ColAttr FDefColAttr;
    std::set<int> FSelRows;
    std::map<int32_t, std::unique_ptr<BitmapImgCL>> FImages;
    QStringList FWrapLines;
    uint32_t FMouseDownTick = 0;
    // Press time of each button, for the long press of that same button.
    std::array<uint32_t, 3> FButtonDownTick{};
    std::array<bool, 3> FButtonDown{};
    std::array<std::unique_ptr<TFont>, 4> FCustomFonts;
    std::function<uint32_t()> FTickSource;

    TColor FActiveCellColor = clBlue;
    TColor FSelectCellColor = clBlue;
    TColor FDefaultCellBackColor = clWhite;
    TColor FCellBorderColor = clBlack;
    TWheelType FWheelType = whRowMove;
    uint32_t FLongMouseUpTime = 2000;
};

// The in-place editor of XnsGrid: Enter ends the edit (Ctrl+Enter keeps it),
// Up and Down move the caret between the lines of a multi-line text.
class TInplaceEditEX : public TInplaceEdit {
    Q_OBJECT
public:
    explicit TInplaceEditEX(XnsGrid* grid);
    void KeyDown(int& key, TShiftState shift) override;
};

// Searches Text backwards from position From (included) down to Begin for Ch;
// -1 when absent. Positions outside the text are skipped.
int FindLastChar(const QString& Text, int Begin, int From, QChar Ch);
