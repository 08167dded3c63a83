/*
 * Extends a string grid with its own text store, per-cell and per-column attribute records, up to
 * four custom fonts and a table of images. Cells live in FCells as rows of strings that grow on
 * demand. A column map turns a grid column into the data column, so reads and writes follow
 * exchanged columns. Attribute records are found by linear search and created on request, while
 * the default records are single objects reinitialised on each call. Images are BitmapImgCL
 * objects holding a QImage and an id from a process-wide counter, stored by id in FImages.
 */
#include "controls/XnsGrid.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>

#include <chrono>
#include <limits>

// --- BitmapImgCL ------------------------------------------------------------

namespace {
int32_t lastImgID = 0;  // process-wide, shared by every grid
}

// Ids run 1, 2, … up to INT32_MAX. The next call sets the counter to -1 and returns 0; 0 means "no
// id", and every later call also returns 0.
int32_t BitmapImgCL::NewImgID()
{
    if (lastImgID <= 0 && lastImgID != 0)
        return 0;
    if (lastImgID == std::numeric_limits<int32_t>::max()) {
        lastImgID = -1;  // used up: no further ids
        return 0;
    }
    return ++lastImgID;
}

void BitmapImgCL::SetLastImgID(int32_t id)
{
    lastImgID = id;
}

BitmapImgCL::BitmapImgCL() : Bitmap(std::make_unique<QImage>()), ImgID(NewImgID()) {}

// A copy keeps the same ImgID and does not advance the counter; AddImage relies on this to store
// its temporary under the id it was given.
BitmapImgCL::BitmapImgCL(const BitmapImgCL& other)
    : Bitmap(std::make_unique<QImage>(*other.Bitmap)), ImgID(other.ImgID)
{
}

BitmapImgCL& BitmapImgCL::operator=(const BitmapImgCL& other)
{
    if (this != &other)
        *Bitmap = *other.Bitmap;
    return *this;
}

BitmapImgCL::~BitmapImgCL() = default;

int32_t BitmapImgCL::CopyFrom(const QImage& src)
{
    *Bitmap = src.copy(0, 0, src.width(), src.height());
    return ImgID;
}

int32_t BitmapImgCL::LoadFromFile(const QString& fileName)
{
    QImage image;
    // On a failed load the picture is left unchanged and 0 is returned.
    if (!image.load(fileName))
        return 0;
    *Bitmap = image;
    return ImgID;
}

int32_t BitmapImgCL::LoadFromClipboard()
{
    const QMimeData* data = QApplication::clipboard()->mimeData();
    if (!data || !data->hasImage())
        return 0;
    const QImage image = qvariant_cast<QImage>(data->imageData());
    if (image.isNull())
        return 0;
    *Bitmap = image;
    return ImgID;
}

// --- construction -------------------------------------------------------------

XnsGrid::XnsGrid(QWidget* parent) : StringGrid(parent)
{
    // The grid draws its own cell frames; the base's lines never show.
    SetOptionFlag(goFixedVertLine, false);
    SetOptionFlag(goFixedHorzLine, false);
    SetOptionFlag(goVertLine, false);
    SetOptionFlag(goHorzLine, false);
    InitCellAttr(FDefCellAttr, 0, 0);
    FDefColAttr = ColAttr{0, true, itAny};
    // Milliseconds of the steady clock truncated to 32 bits, so the tick wraps around.
    FTickSource = [] {
        using namespace std::chrono;
        return static_cast<uint32_t>(
            duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
    };
}

XnsGrid::~XnsGrid()
{
    // The editor may call back into the grid while it is destroyed.
    if (InplaceEditor())
        InplaceEditor()->blockSignals(true);
}

uint32_t XnsGrid::Tick() const
{
    return FTickSource();
}

// --- properties -------------------------------------------------------------

void XnsGrid::SetActiveCellColor(TColor value)
{
    FActiveCellColor = value;
    InvalidateGrid();
}

void XnsGrid::SetSelectCellColor(TColor value)
{
    FSelectCellColor = value;
    InvalidateGrid();
}

void XnsGrid::SetDefaultCellBackColor(TColor value)
{
    FDefaultCellBackColor = value;
    InvalidateGrid();
}

void XnsGrid::SetCellBorderColor(TColor value)
{
    FCellBorderColor = value;
    InvalidateGrid();
}

void XnsGrid::SetOptions(TGridOptions value)
{
    // The line flags are masked out of any value set.
    StringGrid::SetOptions(value & ~(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine));
}

void XnsGrid::SetRowCount(int value)
{
    ClearSelRows();
    StringGrid::SetRowCount(value);
}

TFont& XnsGrid::GetCustomFont(int number)
{
    // HasCustomFont accepts only 1..4, and this accessor indexes number - 1 without a check, so
    // callers pass 1..4. The first use creates a copy of the grid's Font.
    std::unique_ptr<TFont>& font = FCustomFonts[number - 1];
    if (!font)
        font = std::make_unique<TFont>(Font());
    return *font;
}

void XnsGrid::SetCustomFont(int number, const TFont& value)
{
    GetCustomFont(number) = value;
    InvalidateGrid();
}

bool XnsGrid::HasCustomFont(int number) const
{
    return number >= 1 && number <= 4 && FCustomFonts[number - 1] != nullptr;
}

const TFont& XnsGrid::GetFontByNumber(int FontNumber) const
{
    // Numbers without a font of their own (never created, or outside 1..4)
    // use the grid's Font.
    if (HasCustomFont(FontNumber))
        return *FCustomFonts[FontNumber - 1];
    return Font();
}

// --- cell store ---------------------------------------------------------------

void XnsGrid::GrowRows(int ARow)
{
    // Example: ARow 5 with 3 stored rows grows the store to 6 rows, the new ones empty.
    if (ARow >= static_cast<int>(FCells.size()))
        FCells.resize(static_cast<size_t>(ARow) + 1);
}

void XnsGrid::GrowColMap(int ACol)
{
    // New map entries are identities: column i maps to data column i.
    while (static_cast<int>(FColMap.size()) <= ACol)
        FColMap.push_back(ColMapItem{static_cast<int32_t>(FColMap.size()), QString()});
}

QString* XnsGrid::CellSlot(int ACol, int ARow)
{
    // Negative numbers lie outside the store.
    if (ACol < 0 || ARow < 0)
        return nullptr;
    // Reading a cell also enlarges the store, because every slot lookup grows rows, row length and
    // the map as needed.
    GrowRows(ARow);
    std::vector<QString>& row = FCells[ARow];
    if (static_cast<int>(row.size()) < ACol + 1)
        row.resize(static_cast<size_t>(ACol) + 1);
    GrowColMap(ACol);
    // After exchanged columns the data column may lie beyond the row.
    const int dataCol = FColMap[ACol].DataCol;
    if (static_cast<int>(row.size()) < dataCol + 1)
        row.resize(static_cast<size_t>(dataCol) + 1);
    return &row[dataCol];
}

int32_t XnsGrid::DataColOf(int ACol) const
{
    // Columns outside the map are their own data column.
    if (ACol >= 0 && ACol < static_cast<int>(FColMap.size()))
        return FColMap[ACol].DataCol;
    return ACol;
}

bool XnsGrid::SetCellStr(int ARow, int ACol, const QString& Value)
{
    SetCellText(ACol, ARow, Value);
    return true;
}

QString XnsGrid::GetCellStr(int ARow, int ACol)
{
    return GetCellText(ACol, ARow);
}

void XnsGrid::SetCellText(int ACol, int ARow, const QString& Value)
{
    // No repaint here: the owner sets cells from inside paint handlers.
    if (QString* slot = CellSlot(ACol, ARow))
        *slot = Value;
}

QString XnsGrid::GetCellText(int ACol, int ARow)
{
    if (QString* slot = CellSlot(ACol, ARow))
        return *slot;
    return QString();
}

bool XnsGrid::SetEditCellText(int ARow, int ACol, const QString& Value)
{
    // The handler runs before the store is written, so it still sees the old stored text.
    if (OnSetEditText)
        OnSetEditText(this, ACol, ARow, Value);
    SetCellText(ACol, ARow, Value);
    return true;
}

QString XnsGrid::GetDispCellStr(int ARow, int ACol)
{
    QString text = GetCellText(ACol, ARow);
    // The handler may change the displayed text; the stored text stays as it was.
    if (OnDispCellStr)
        OnDispCellStr(this, ARow, ACol, text);
    return text;
}

void XnsGrid::ClearCells(const TGridRect& Rect)
{
    // The rectangle is inclusive, and each cell is cleared through SetEditCellText, so
    // OnSetEditText fires once per cell.
    for (int r = Rect.Top; r <= Rect.Bottom; ++r)
        for (int c = Rect.Left; c <= Rect.Right; ++c)
            SetEditCellText(r, c, QString());
}

bool XnsGrid::CopyRow(int FromRow, int ToRow)
{
    if (FromRow < 0 || ToRow < 0)
        return false;
    // Rows not yet in the store are added first.
    GrowRows(std::max(FromRow, ToRow));
    FCells[ToRow] = FCells[FromRow];
    // The count is taken before the loop, so appended copies are not examined again.
    const size_t count = FCellAttrs.size();
    for (size_t i = 0; i < count; ++i) {
        if (FCellAttrs[i].ARow == FromRow) {
            CellAttr copy = FCellAttrs[i];
            copy.ARow = ToRow;
            FCellAttrs.push_back(copy);
        }
    }
    return true;
}

bool XnsGrid::InsertRows(int ARow, int Count)
{
    // ARow must be a row already in the store; inserting at the end is refused. A negative Count
    // acts as 0.
    if (ARow < 0 || ARow >= static_cast<int>(FCells.size()))
        return false;
    Count = std::max(Count, 0);
    if (Count > 0)
        FCells.insert(FCells.begin() + ARow, static_cast<size_t>(Count), std::vector<QString>());
    // Attribute records at or below ARow move down by Count; the column map and images are not
    // touched.
    for (CellAttr& a : FCellAttrs)
        if (a.ARow >= ARow)
            a.ARow += Count;
    return true;
}

// --- attributes and rules -----------------------------------------------------

void XnsGrid::InitCellAttr(CellAttr& Attr, int ARow, int ACol) const
{
    Attr.ARow = ARow;
    Attr.ACol = ACol;
    // Fixed rows and columns get FixedColor.
    Attr.BackColor = (ARow < FixedRows() || ACol < FixedCols()) ? FixedColor() : FDefaultCellBackColor;
    Attr.FontNumber = 0;
    Attr.PosX = DefaultCellX;
    Attr.PosY = DefaultCellY;
    Attr.CellMerge = false;
    Attr.cmLeft = Attr.cmRight = Attr.cmTop = Attr.cmBottom = 0;
    Attr.ImgView = false;
    Attr.ImgID = 0;
}

CellAttr* XnsGrid::FindCellAttr(int ARow, int ACol, bool Create)
{
    for (CellAttr& a : FCellAttrs)
        if (a.ARow == ARow && a.ACol == ACol)
            return &a;
    if (!Create)
        return nullptr;
    CellAttr a;
    InitCellAttr(a, ARow, ACol);
    FCellAttrs.push_back(a);
    // The pointer stays valid only until the next record is added to the vector.
    return &FCellAttrs.back();
}

CellAttr& XnsGrid::DefaultCellAttr(int ARow, int ACol)
{
    // One shared record is reinitialised on each call, so earlier references see the new values.
    InitCellAttr(FDefCellAttr, ARow, ACol);
    return FDefCellAttr;
}

ColAttr* XnsGrid::FindColAttr(int ACol, bool Create)
{
    for (ColAttr& a : FColAttrs)
        if (a.ACol == ACol)
            return &a;
    if (!Create)
        return nullptr;
    FColAttrs.push_back(ColAttr{ACol, true, itAny});
    return &FColAttrs.back();
}

ColAttr& XnsGrid::DefaultColAttr(int ACol)
{
    // Editable is not reset; it keeps whatever value was last given.
    FDefColAttr.ACol = ACol;
    FDefColAttr.InputType = itAny;
    return FDefColAttr;
}

bool XnsGrid::SetColInput(int ACol, int32_t InputType, bool Editable)
{
    // The rule is created if absent, so this always succeeds.
    ColAttr* rule = FindColAttr(ACol, true);
    rule->InputType = InputType;
    rule->Editable = Editable;
    return true;
}

// --- images ---------------------------------------------------------------------

int XnsGrid::AddImage(const QImage& Bitmap)
{
    BitmapImgCL image;
    image.CopyFrom(Bitmap);
    // With ids used up, nothing is stored and 0 is returned.
    if (image.ImgID == 0)
        return 0;
    FImages[image.ImgID] = std::make_unique<BitmapImgCL>(image);
    return image.ImgID;
}

int XnsGrid::AddImageFromFile(const QString& FileName)
{
    auto image = std::make_unique<BitmapImgCL>();
    // The new image takes an id at construction, so a failed load still uses up that id.
    const int32_t id = image->LoadFromFile(FileName);
    if (id == 0)
        return 0;
    FImages[id] = std::move(image);
    return id;
}

int XnsGrid::AddImageFromClipboard()
{
    auto image = std::make_unique<BitmapImgCL>();
    const int32_t id = image->LoadFromClipboard();
    if (id == 0)
        return 0;
    FImages[id] = std::move(image);
    return id;
}

const BitmapImgCL* XnsGrid::FindImage(int ImgID) const
{
    const auto it = FImages.find(ImgID);
    // An unknown id gives nullptr.
    return it == FImages.end() ? nullptr : it->second.get();
}

void XnsGrid::ColWidthsChanged()
{
    // The base class updates first, then the owner's handler runs.
    StringGrid::ColWidthsChanged();
    if (OnColWidthsChanged)
        OnColWidthsChanged(this);
}
