/*
 * Implements the program's combo boxes. OwnComboBase installs a style that drops the list below
 * the box, turns Qt focus, key and mouse events into the form-style handlers, and keeps its
 * colours in the palette. TComboBox2 adds its own colour set and swaps the background on enter,
 * exit and enable changes. List rows, and the closed box's item area unless ExtendDraw paints the
 * whole box, are drawn through DrawItem, which an OnDrawItem handler can replace.
 */
#include "controls/ComboBox2.h"

#include <QAbstractItemView>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionComboBox>
#include <QStyledItemDelegate>

namespace {

// The list drops below the box and honours DropDownCount, as on the
// platform the forms were made for (not over the box, as some styles do).
class DropBelowStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        // Returning 0 for this hint makes the popup open below the box instead of over the current
        // item.
        if (hint == QStyle::SH_ComboBox_Popup)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

bool isPassiveFocusReason(Qt::FocusReason reason)
{
    // Focus lost to a window switch or to a popup, such as the combo's own list, does not count as
    // leaving the control.
    return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
}

// List rows at the fixed item height, drawn by the combo box.
class Combo2Delegate : public QStyledItemDelegate {
public:
    explicit Combo2Delegate(TComboBox2* combo) : QStyledItemDelegate(combo), m_combo(combo) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Only the selected flag reaches DrawItem; focus and disabled states are not reported for
        // list rows.
        const TOwnerDrawState state = (option.state & QStyle::State_Selected) ? TOwnerDrawState(odSelected) : TOwnerDrawState(0);
        m_combo->DrawItem(*painter, index.row(), GdiRect::fromQRect(option.rect), state);
    }
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        return QSize(1, m_combo->ItemHeight());
    }

private:
    TComboBox2* m_combo;
};

} // namespace

// ---- OwnComboBase ------------------------------------------------------------------

OwnComboBase::OwnComboBase(QWidget* parent) : QComboBox(parent)
{
    // The style is parented to the combo so it is deleted with it, since setStyle does not take
    // ownership.
    auto* style = new DropBelowStyle;
    style->setParent(this);
    setStyle(style);
    setMaxVisibleItems(8);
    setEditable(true);
    // activated fires only on the user's choice, not on setCurrentIndex, so OnChange stays silent
    // for programmatic changes.
    connect(this, &QComboBox::activated, this, [this](int) { OnChange(this); });
    SetColor(m_color);
}

void OwnComboBase::SetStyle(TComboBoxStyle value)
{
    m_style = value;
    // Both csDropDown and csSimple get an edit field; the other styles become non-editable lists.
    setEditable(value == csDropDown || value == csSimple);
    update();
}

void OwnComboBase::SetItemIndex(int value)
{
    // Out-of-range values clear the selection instead of being rejected: 5 on a 3-item box gives
    // -1.
    setCurrentIndex(value >= 0 && value < count() ? value : -1);
}

void OwnComboBase::SetItemHeight(int value)
{
    m_itemHeight = value;
    // The closed box is as high as an item and its 3-pixel edges.
    setFixedHeight(value + 6);
    // Re-lays out the list so its rows pick up the new height from the delegate.
    view()->doItemsLayout();
    update();
}

void OwnComboBase::SetColor(TColor value)
{
    m_color = value;
    QPalette p = palette();
    for (QPalette::ColorRole role : {QPalette::Base, QPalette::Button, QPalette::Window})
        p.setColor(role, toQColor(value));
    setPalette(p);
    update();
}

void OwnComboBase::SetFontColor(TColor value)
{
    m_fontColor = value;
    QPalette p = palette();
    for (QPalette::ColorRole role : {QPalette::Text, QPalette::ButtonText, QPalette::WindowText})
        p.setColor(role, toQColor(value));
    setPalette(p);
    update();
}

void OwnComboBase::SetFontName(const QString& family)
{
    QFont f = font();
    f.setFamily(family);
    setFont(f);
}

void OwnComboBase::SetFontSize(int points)
{
    QFont f = font();
    // The size is converted to pixels, so the font no longer carries a point size.
    f.setPixelSize(PointsToPixels(points));
    setFont(f);
}

void OwnComboBase::focusInEvent(QFocusEvent* e)
{
    QComboBox::focusInEvent(e);
    // m_entered pairs each DoEnter with one DoExit, so a repeated focus-in, such as after the list
    // closes, does not fire OnEnter again.
    if (!m_entered) {
        m_entered = true;
        DoEnter();
    }
}

void OwnComboBase::focusOutEvent(QFocusEvent* e)
{
    QComboBox::focusOutEvent(e);
    // A passive loss keeps the control entered, so no DoExit fires while the list is open or the
    // window is inactive.
    if (!isPassiveFocusReason(e->reason()) && m_entered) {
        m_entered = false;
        DoExit();
    }
}

void OwnComboBase::keyPressEvent(QKeyEvent* e)
{
    int key = virtualKeyOf(e);
    // A key of 0 has no virtual key mapping; a handler that sets the key to 0 consumes the event.
    if (key != 0) {
        OnKeyDown(this, key, shiftStateOf(e));
        if (key == 0) {
            e->accept();
            return;
        }
    }
    QComboBox::keyPressEvent(e);
}

void OwnComboBase::mousePressEvent(QMouseEvent* e)
{
    // The base class handles the press first, so the list may already be open when OnMouseDown
    // runs.
    QComboBox::mousePressEvent(e);
    const QPoint p = e->position().toPoint();
    OnMouseDown(this, mouseButtonOf(e->button()), shiftStateOf(e->modifiers(), e->buttons()), p.x(), p.y());
}

void OwnComboBase::enterEvent(QEnterEvent* e)
{
    QComboBox::enterEvent(e);
    OnMouseEnter(this);
}

void OwnComboBase::leaveEvent(QEvent* e)
{
    QComboBox::leaveEvent(e);
    OnMouseLeave(this);
}

void OwnComboBase::DrawArrow(GdiCanvas& canvas, const QImage& glyph, TColor chevronColor, TColor back) const
{
    const GdiRect r = ClientRect();
    // An empty glyph draws a chevron instead: on a 20-high box it runs from (Right-16, 7) down to
    // (Right-11, 13) and back up to (Right-6, 7).
    if (glyph.width() < 1 || glyph.height() < 1) {
        canvas.pen.Color = chevronColor;
        canvas.pen.Width = 2;
        canvas.pen.Style = psSolid;
        canvas.MoveTo(r.Right - 16, r.Bottom / 2 - 3);
        canvas.LineTo(r.Right - 11, r.Bottom / 2 + 3);
        canvas.LineTo(r.Right - 6, r.Bottom / 2 - 3);
        return;
    }
    const int w = glyph.width();
    const int h = glyph.height();
    // Centres the glyph vertically: a 20-high box and an 8-high glyph give top 6.
    const int top = (r.Bottom - r.Top - h) / 2;
    canvas.brush.Color = back;
    canvas.brush.Style = bsSolid;
    // The glyph sits 3 pixels from the right edge over the background brush; TransparentColorOf
    // picks the colour to treat as transparent.
    canvas.BrushCopy(GdiRect(r.Right - w - 3, top, r.Right - 3, top + h), glyph, GdiRect(0, 0, w - 1, h - 1),
                     TransparentColorOf(glyph));
}

// ---- TComboBox2 ---------------------------------------------------------------------

TComboBox2::TComboBox2(QWidget* parent) : OwnComboBase(parent)
{
    // The delegate routes every list row through DrawItem at the fixed ItemHeight.
    setItemDelegate(new Combo2Delegate(this));
    SetColor(0xFFFFFF);
    SetListColor(m_listColor);
}

TComboBox2::~TComboBox2() = default;

void TComboBox2::SetItemIndex(int value)
{
    // A repaint is needed because the closed box's item is drawn by this class.
    OwnComboBase::SetItemIndex(value);
    update();
}

void TComboBox2::SetExtendDraw(bool value) { m_extendDraw = value; update(); }
void TComboBox2::SetBorderColor(TColor value) { m_borderColor = value; update(); }
void TComboBox2::SetBitmap(const QImage& value) { m_bitmap = value; update(); }
void TComboBox2::SetEditBoxColor(TColor value) { m_editBoxColor = value; update(); }
void TComboBox2::SetSelectedEditBoxColor(TColor value) { m_selectedEditBoxColor = value; update(); }
void TComboBox2::SetEditBoxFontColor(TColor value) { m_editBoxFontColor = value; update(); }
void TComboBox2::SetSelectedEditBoxFontColor(TColor value) { m_selectedEditBoxFontColor = value; update(); }

void TComboBox2::SetListColor(TColor value)
{
    m_listColor = value;
    QPalette p = view()->palette();
    p.setColor(QPalette::Base, toQColor(value));
    view()->setPalette(p);
    update();
}

void TComboBox2::SetSelectedListColor(TColor value) { m_selectedListColor = value; update(); }
void TComboBox2::SetListFontColor(TColor value) { m_listFontColor = value; update(); }
void TComboBox2::SetSelectedListFontColor(TColor value) { m_selectedListFontColor = value; update(); }

void TComboBox2::SetEnableColor(TColor value)
{
    m_enableColor = value;
    // The value takes effect now only if the box is already enabled; otherwise SetEnabled applies
    // it later.
    if (isEnabled())
        SetColor(value);
    update();
}

void TComboBox2::SetDisableColor(TColor value)
{
    m_disableColor = value;
    if (!isEnabled())
        SetColor(value);
    update();
}

void TComboBox2::SetDisableFontColor(TColor value)
{
    m_disableFontColor = value;
    if (!isEnabled())
        SetFontColor(value);
    update();
}

void TComboBox2::SetEnterColor(TColor value) { m_enterColor = value; update(); }
void TComboBox2::SetExitColor(TColor value) { m_exitColor = value; update(); }

void TComboBox2::SetEnabled(bool value)
{
    setEnabled(value);
    // Enabling swaps the background between the enable and disable colours; the enter and exit
    // colours replace it on the next focus change.
    SetColor(value ? m_enableColor : m_disableColor);
    update();
}

void TComboBox2::DoEnter()
{
    SetColor(m_enterColor);
    OwnComboBase::DoEnter();
}

void TComboBox2::DoExit()
{
    SetColor(m_exitColor);
    OwnComboBase::DoExit();
}

void TComboBox2::DrawItem(QPainter& painter, int index, const GdiRect& rect, TOwnerDrawState state)
{
    // A handler takes over drawing completely, for list rows and the closed box alike.
    if (OnDrawItem) {
        OnDrawItem(this, index, rect, state);
        return;
    }
    GdiCanvas canvas(painter);
    canvas.setFont(font());
    // The line height comes from a fixed sample character, so every row centres its text the same
    // way whatever the text is.
    const int h = canvas.TextHeight(QStringLiteral("あ"));
    // The check comes after the measurement; an index of -1 (no selection) draws nothing at all,
    // not even the background.
    if (index < 0 || index >= count())
        return;
    const bool selected = state & odSelected;
    const bool edit = state & odComboBoxEdit;
    // List rows use the list colours; the closed box's item uses the edit-box colours, or the
    // disable colour while disabled.
    if (!edit)
        canvas.brush.Color = selected ? m_selectedListColor : m_listColor;
    else if (isEnabled())
        canvas.brush.Color = selected ? m_selectedEditBoxColor : m_editBoxColor;
    else
        canvas.brush.Color = m_disableColor;
    canvas.brush.Style = bsSolid;
    canvas.FillRect(rect);
    if (!edit)
        canvas.fontColor = selected ? m_selectedListFontColor : m_listFontColor;
    else if (selected)
        canvas.fontColor = m_selectedEditBoxFontColor;
    else
        canvas.fontColor = isEnabled() ? m_editBoxFontColor : m_disableFontColor;
    canvas.brush.Style = bsClear;
    // Text is inset 3 pixels and centred: a row from Top 0 to Bottom 16 with h 12 puts the text at
    // y 2.
    canvas.TextOut(3 + rect.Left, rect.Top + (rect.Bottom - h - rect.Top) / 2, itemText(index));
}

void TComboBox2::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (m_extendDraw)
        PaintClosedBox(painter);
    else
        PaintNativeBox(painter);
}

void TComboBox2::PaintNativeBox(QPainter& painter)
{
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    // Text and icon are cleared so the style draws only the frame and the button; DrawItem paints
    // the item.
    opt.currentText.clear();
    opt.currentIcon = QIcon();
    style()->drawComplexControl(QStyle::CC_ComboBox, &opt, &painter, this);
    // An editable box shows its text in its line edit, so only drop-down lists get the owner-drawn
    // item.
    if (isEditable())
        return;
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
    TOwnerDrawState state = odComboBoxEdit;
    if (hasFocus())
        state |= odSelected | odFocused;
    if (!isEnabled())
        state |= odDisabled;
    DrawItem(painter, currentIndex(), GdiRect::fromQRect(field), state);
}

void TComboBox2::PaintClosedBox(QPainter& painter)
{
    GdiCanvas canvas(painter);
    const GdiRect r = ClientRect();
    canvas.setFont(font());
    canvas.pen.Color = m_borderColor;
    canvas.pen.Width = 1;
    canvas.brush.Color = Color();
    canvas.brush.Style = bsSolid;
    canvas.Rectangle(r);
    DrawArrow(canvas, m_bitmap, m_borderColor, Color());
    canvas.fontColor = isEnabled() ? FontColor() : m_disableFontColor;
    const QString text = currentText();
    // An empty text is measured with a sample character so the centring still has a height.
    const int h = canvas.TextHeight(text.isEmpty() ? QStringLiteral("剛") : text);
    canvas.pen.Width = 1;
    canvas.brush.Style = bsClear;
    canvas.TextRect(r, 4, r.Top + (r.Bottom - h - r.Top) / 2, text);
}
