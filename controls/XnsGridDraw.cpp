// Drawing of XnsGrid: every cell is drawn by the grid itself from the
// attribute the owner leaves in OnCellAttr and the text of OnDispCellStr.

#include "controls/XnsGrid.h"

#include "platform/ui/Fonts.h"

#include <QPainter>
#include <QPolygon>

#include <algorithm>

namespace {

constexpr int kTextInsetLeft = 4;
constexpr int kTextInsetTop = 2;
constexpr int kTextInsetRight = 2;
constexpr int kTextInsetBottom = 2;
constexpr uint32_t kMarkerByte = 0x08;

VARIANT_BOOL toVariantBool(bool b)
{
    return b ? VARIANT_TRUE : VARIANT_FALSE;
}

bool isWrapKind(StrPosX x)
{
    return x == spLeftWrap || x == spRightWrap || x == spCenterWrap;
}

// True when the text has nothing but characters up to U+0020.
bool isBlankLine(const QString& line)
{
    return std::all_of(line.begin(), line.end(), [](QChar c) { return c.unicode() <= 32; });
}

// An image stands at the text rectangle's top-left corner, or right of or
// below it when it is smaller. One larger than the room from that corner to
// the cell's right and bottom edges would spill over the neighbour cells, so
// it is scaled down to the room, keeping its aspect; one that fits is drawn
// as it is.
QImage imageFittingCell(const QImage& image, const TRect& cell, const TRect& textRect)
{
    const QSize room(cell.Right - textRect.Left, cell.Bottom - textRect.Top);
    if (image.width() <= room.width() && image.height() <= room.height())
        return image;
    if (room.isEmpty())
        return QImage();
    return image.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

// Restores the canvas font to the grid's Font and draws the cell frame when
// the drawing of a cell ends, also when a step throws.
class CellDrawEnd {
public:
    CellDrawEnd(XnsGrid& grid, const TGridRect& block, const TRect& rect, const TFont& gridFont)
        : m_grid(grid), m_block(block), m_rect(rect), m_font(gridFont)
    {
    }
    ~CellDrawEnd()
    {
        m_grid.DrawCellBorder(m_block, m_rect);
        m_grid.Canvas().setFont(m_font.Font);
        m_grid.Canvas().fontColor = m_font.Color;
    }
    CellDrawEnd(const CellDrawEnd&) = delete;
    CellDrawEnd& operator=(const CellDrawEnd&) = delete;

private:
    XnsGrid& m_grid;
    TGridRect m_block;
    TRect m_rect;
    TFont m_font;
};

}  // namespace

bool XnsGrid::RangeInSelection(const TGridRect& Sel, const TGridRect& Block)
{
    const auto inside = [&Sel](int col, int row) {
        return col >= Sel.Left && col <= Sel.Right && row >= Sel.Top && row <= Sel.Bottom;
    };
    return inside(Block.Left, Block.Top) || inside(Block.Right, Block.Bottom);
}

TGridRect XnsGrid::UnionGridRect(const TGridRect& A, const TGridRect& B)
{
    return TGridRect{std::min(A.Left, B.Left), std::min(A.Top, B.Top), std::max(A.Right, B.Right),
                     std::max(A.Bottom, B.Bottom)};
}

bool XnsGrid::IsRowSelected(int ARow) const
{
    const TGridRect sel = Selection();
    return (ARow >= sel.Top && ARow <= sel.Bottom) || FSelRows.count(ARow) > 0;
}

void XnsGrid::DrawCell(int ACol, int ARow, TRect ARect, TGridDrawState AState)
{
    // The stored attribute is addressed by index: drawing may append records.
    CellAttr* stored = FindCellAttr(ARow, ACol, false);
    const std::ptrdiff_t storedIndex = stored ? stored - FCellAttrs.data() : -1;
    const auto attr = [&]() -> CellAttr& { return storedIndex >= 0 ? FCellAttrs[storedIndex] : FDefCellAttr; };
    if (!stored)
        DefaultCellAttr(ARow, ACol);

    if (AState & gdSelected)
        attr().BackColor = FSelectCellColor;
    else if (ACol == Col() && ARow == Row())
        attr().BackColor = FActiveCellColor;

    if (OnCellAttr) {
        CellAttr& a = attr();
        VARIANT_BOOL merge = toVariantBool(a.CellMerge);
        VARIANT_BOOL imgView = toVariantBool(a.ImgView);
        int fontNumber = a.FontNumber, cmLeft = a.cmLeft, cmRight = a.cmRight, cmTop = a.cmTop,
            cmBottom = a.cmBottom, imgId = a.ImgID;
        TColor back = a.BackColor;
        StrPosX posX = a.PosX;
        StrPosY posY = a.PosY;
        OnCellAttr(this, ARow, ACol, back, fontNumber, posX, posY, merge, cmLeft, cmRight, cmTop, cmBottom,
                   imgView, imgId);
        CellAttr& b = attr();
        b.BackColor = back;
        b.FontNumber = fontNumber;
        b.PosX = posX;
        b.PosY = posY;
        b.CellMerge = merge == VARIANT_TRUE;
        b.cmLeft = cmLeft;
        b.cmRight = cmRight;
        b.cmTop = cmTop;
        b.cmBottom = cmBottom;
        b.ImgView = imgView == VARIANT_TRUE;
        b.ImgID = imgId;
    }

    bool defaultDraw = true;
    if (OnUserDrawCell)
        OnUserDrawCell(this, defaultDraw, ACol, ARow, ARect, AState);
    if (defaultDraw)
        DefaultDrawCell(ACol, ARow, ARect, AState, attr());
    if (OnAfterDrawCell)
        OnAfterDrawCell(this, ACol, ARow, ARect, AState);

    const CellAttr& own = attr();
    if (own.ImgView && OnImageFree) {
        bool isFree = false;
        const int imgId = own.ImgID;
        OnImageFree(this, imgId, isFree);
        if (isFree)
            FImages.erase(imgId);
    }
}

void XnsGrid::DefaultDrawCell(int ACol, int ARow, TRect ARect, TGridDrawState AState, CellAttr& Attr)
{
    TGridRect block{ACol, ARow, ACol, ARow};
    TRect rect = ARect;
    CellAttr* used = &Attr;
    // Attr is read before the block's record is looked up: creating that
    // record may move the stored records.
    if (Attr.CellMerge) {
        block = TGridRect{Attr.cmLeft, Attr.cmTop, Attr.cmRight, Attr.cmBottom};
        rect = BoxRect(block.Left, block.Top, block.Right, block.Bottom);
        used = FindCellAttr(block.Top, block.Left, true);
    }
    CellAttr& attr = *used;
    GdiCanvas& canvas = Canvas();
    const CellDrawEnd end(*this, block, rect, Font());

    DrawCellBackground(attr, block, rect, AState);

    QString text = GetCellText(block.Left, block.Top);
    if (OnDispCellStr)
        OnDispCellStr(this, block.Top, block.Left, text);

    const TRect textRect{rect.Left + kTextInsetLeft, rect.Top + kTextInsetTop, rect.Right - kTextInsetRight,
                         rect.Bottom - kTextInsetBottom};
    const int availWidth = textRect.width();
    const int availHeight = textRect.height();

    const TFont& font = GetFontByNumber(attr.FontNumber);
    canvas.setFont(font.Font);
    canvas.fontColor = font.Color;

    const BitmapImgCL* cached = attr.ImgView ? FindImage(attr.ImgID) : nullptr;
    const QImage image = cached ? imageFittingCell(*cached->Bitmap, rect, textRect) : QImage();
    int contentWidth = 0, contentHeight = 0;
    if (attr.ImgView) {
        contentWidth = image.width();
        contentHeight = image.height();
    } else {
        contentWidth = canvas.TextWidth(text);
        // An amount that fitted the column with the face the list was laid
        // out for is condensed to show whole with the installed one.
        if (contentWidth > availWidth && !isWrapKind(attr.PosX)) {
            canvas.setFont(fitTextFont(font.Font, text, availWidth));
            contentWidth = canvas.TextWidth(text);
        }
        contentHeight = canvas.TextHeight(text);
    }

    int dx = std::max(availWidth - contentWidth, 0);
    if (attr.PosX == spCenter || attr.PosX == spCenterWrap)
        dx /= 2;
    else if (attr.PosX == spLeft || attr.PosX == spLeftWrap)
        dx = 0;
    int dy = std::max(availHeight - contentHeight, 0);
    if (attr.PosY == spMiddle)
        dy /= 2;
    else if (attr.PosY == spTop)
        dy = 0;

    // Text is drawn over the background without filling behind it, so that
    // the marker triangle stays visible under a cell's text.
    canvas.brush.Style = bsClear;
    if (attr.ImgView) {
        if (!image.isNull())
            canvas.Draw(textRect.Left + dx, textRect.Top + dy, image);
    } else if (isWrapKind(attr.PosX) && (contentWidth > availWidth || text.contains(QChar(u'\n')))) {
        if (!text.contains(QChar(u'\n'))) {
            WrapLine(FWrapLines, text, availWidth);
        } else {
            QStringList pieces;
            SplitLines(text, pieces);
            FWrapLines.clear();
            for (const QString& piece : pieces) {
                QStringList lines;
                WrapLine(lines, piece, availWidth);
                FWrapLines += lines;
            }
        }
        const int lineHeight = canvas.TextHeight(text);
        int fit = lineHeight < 1 ? 1 : std::max(availHeight / lineHeight, 1);
        const int n = std::min(fit, static_cast<int>(FWrapLines.size()));
        int y0 = 0;
        if (attr.PosY == spMiddle)
            y0 = (availHeight - n * lineHeight) / 2;
        else if (attr.PosY == spBottom)
            y0 = availHeight - n * lineHeight;
        QPainter& painter = canvas.painter();
        painter.save();
        painter.setClipRect(rect.toQRect(), Qt::IntersectClip);  // wrapped lines stay in their cell
        for (int k = 0; k < n; ++k) {
            const QString& line = FWrapLines[k];
            if (isBlankLine(line))
                continue;
            int x = textRect.Left;
            if (attr.PosX == spCenterWrap)
                x += (availWidth - canvas.TextWidth(line)) / 2;
            else if (attr.PosX == spRightWrap)
                x += availWidth - canvas.TextWidth(line);
            canvas.TextOut(x, textRect.Top + y0 + k * lineHeight, line);
        }
        painter.restore();
    } else if (!text.isEmpty()) {
        canvas.TextRect(textRect, textRect.Left + dx, textRect.Top + dy, text);
    }
    canvas.brush.Style = bsSolid;
}

void XnsGrid::DrawCellBackground(CellAttr& Attr, const TGridRect& Block, const TRect& Rect, TGridDrawState)
{
    GdiCanvas& canvas = Canvas();
    bool marker = false;
    if ((Attr.BackColor >> 24) == kMarkerByte) {
        marker = true;
        Attr.BackColor &= 0x00FFFFFFu;
    }
    const bool currentInBlock =
        Col() >= Block.Left && Col() <= Block.Right && Row() >= Block.Top && Row() <= Block.Bottom;
    if (!currentInBlock) {
        if (RangeInSelection(Selection(), Block)) {
            canvas.brush.Color = Attr.BackColor;
            if (Attr.CellMerge)
                WidenSelection(Block);
        } else if (IsRowSelected(Block.Top) && Block.Left >= FixedCols()) {
            canvas.brush.Color = FSelectCellColor;
        } else {
            canvas.brush.Color = Attr.BackColor;
        }
    } else {
        canvas.brush.Color = Attr.BackColor;
        if (Attr.CellMerge)
            WidenSelection(Block);
    }
    canvas.brush.Style = bsSolid;
    canvas.FillRect(Rect);
    if (marker) {
        canvas.pen.Color = clWhite;
        canvas.brush.Color = clWhite;
        QPainter& painter = canvas.painter();
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(QPen(toQColor(clWhite), 0));
        painter.setBrush(toQColor(clWhite));
        painter.drawPolygon(QPolygon({QPoint(Rect.Right, Rect.Top), QPoint(Rect.Left, Rect.Bottom),
                                      QPoint(Rect.Right, Rect.Bottom)}));
        painter.restore();
    }
    canvas.brush.Style = bsSolid;
}

void XnsGrid::WidenSelection(const TGridRect& Block)
{
    TGridRect u = UnionGridRect(Selection(), Block);
    if (u.Right != Col())
        std::swap(u.Left, u.Right);
    if (u.Bottom != Row())
        std::swap(u.Top, u.Bottom);
    SetSelection(u);
}

void XnsGrid::DrawCellBorder(const TGridRect& Block, const TRect& Rect)
{
    GdiCanvas& canvas = Canvas();
    int x = Rect.Right;
    int y = Rect.Bottom;
    if (Block.Bottom == RowCount() - 1)
        y = Rect.Bottom > height() - 1 ? height() - 1 : Rect.Bottom - 1;
    if (Block.Right == ColCount() - 1)
        x = Rect.Right - 1;
    // The solid one-pixel polyline (L,T)-(x,T)-(x,y)-(L,y)-(L,T), drawn as the
    // four one-pixel strips it covers; the pen and brush are left as they were.
    const GdiCanvas::Brush saved = canvas.brush;
    canvas.brush.Color = FCellBorderColor;
    canvas.brush.Style = bsSolid;
    const int left = std::min(Rect.Left, x), right = std::max(Rect.Left, x);
    const int top = std::min(Rect.Top, y), bottom = std::max(Rect.Top, y);
    canvas.FillRect(TRect{left, Rect.Top, right + 1, Rect.Top + 1});
    canvas.FillRect(TRect{left, y, right + 1, y + 1});
    canvas.FillRect(TRect{Rect.Left, top, Rect.Left + 1, bottom + 1});
    canvas.FillRect(TRect{x, top, x + 1, bottom + 1});
    canvas.brush = saved;
}

bool XnsGrid::SplitLines(const QString& Text, QStringList& Lines)
{
    // Split in UTF-16: every character survives, where a trip through the
    // ANSI code page would turn the ones it lacks into "?".
    Lines.clear();
    int start = 0;
    for (int i = 0; i < Text.size(); ++i) {
        if (Text[i] == u'\n') {
            Lines.append(Text.mid(start, i - start));
            start = i + 1;
        }
    }
    if (start < Text.size())
        Lines.append(Text.mid(start));
    return true;
}

void XnsGrid::WrapLine(QStringList& Lines, const QString& Text, int Width)
{
    // Greedy: a character that does not fit starts the next line; a single
    // character wider than the cell takes a line of its own.
    Lines.clear();
    GdiCanvas& canvas = Canvas();
    int start = 0;
    int i = 0;
    while (i < Text.size()) {
        if (canvas.TextWidth(Text.mid(start, i - start + 1)) < Width) {
            ++i;
            continue;
        }
        if (i == start) {
            Lines.append(Text.mid(start, 1));
            start = ++i;
        } else {
            Lines.append(Text.mid(start, i - start));
            start = i;
        }
    }
    if (start < Text.size())
        Lines.append(Text.mid(start));
}

bool XnsGrid::AutoColWidth(int ACol)
{
    GdiCanvas& canvas = Canvas();
    const QFont savedFont = canvas.font();
    const TColor savedColor = canvas.fontColor;
    int inUse = -1;
    int widest = 0;
    for (int r = 0; r < RowCount(); ++r) {
        const CellAttr* a = FindCellAttr(r, ACol, false);
        const int number = a ? a->FontNumber : 0;
        if (number != inUse) {
            canvas.setFont(GetFontByNumber(number).Font);
            inUse = number;
        }
        widest = std::max(widest, canvas.TextWidth(GetCellText(ACol, r)));
    }
    canvas.setFont(savedFont);
    canvas.fontColor = savedColor;
    SetColWidths(ACol, widest + 6);
    return true;
}
