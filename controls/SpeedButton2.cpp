/*
 * Paints a flat button and turns mouse input into its state and events. Press and release set and
 * clear the pressed flag, and a left release inside the button counts as a click. A click on a
 * grouped button toggles Down through SetDown, which raises the other down buttons of the same
 * group among the parent's direct children. Enter and leave set the hot flag. FaceColor and
 * paintEvent read the hot, pressed and down flags to pick colours, so each state change ends with
 * update().
 */
#include "controls/SpeedButton2.h"

#include <QMouseEvent>
#include <QPainter>

TSpeedButton2::TSpeedButton2(QWidget* parent) : QWidget(parent)
{
    resize(23, 22);
}

TSpeedButton2::~TSpeedButton2() = default;

// Members are the parent's direct children of this class that have the same nonzero group index,
// with this button left out; group 0 or no parent gives an empty list.
QList<TSpeedButton2*> TSpeedButton2::groupMembers() const
{
    QList<TSpeedButton2*> out;
    if (m_groupIndex == 0 || !parentWidget())
        return out;
    for (TSpeedButton2* b : parentWidget()->findChildren<TSpeedButton2*>(Qt::FindDirectChildrenOnly))
        if (b != this && b->m_groupIndex == m_groupIndex)
            out.append(b);
    return out;
}

void TSpeedButton2::SetDown(bool value)
{
    // Group 0 forces false, so an ungrouped button stays up whatever is asked.
    if (m_groupIndex == 0)
        value = false;
    // With AllowAllUp false, a click on the down button calls SetDown(false), which stops at the
    // next check, and the button stays down.
    if (value == m_down)
        return;
    if (m_down && !m_allowAllUp)
        return;   // the down button of a group stays down unless all may be up
    m_down = value;
    // Going down raises every other down member of the group; going up leaves the members as they
    // are.
    if (value)
        for (TSpeedButton2* b : groupMembers())
            if (b->m_down) {
                b->m_down = false;
                b->update();
            }
    update();
}

void TSpeedButton2::SetGroupIndex(int value)
{
    // Joining a group while down raises the down members of the new group, so this button keeps
    // its down state.
    m_groupIndex = value;
    if (m_down)
        for (TSpeedButton2* b : groupMembers())
            if (b->m_down) {
                b->m_down = false;
                b->update();
            }
    update();
}

void TSpeedButton2::SetAllowAllUp(bool value)
{
    m_allowAllUp = value;
    // AllowAllUp is copied only to the buttons grouped now; a button that joins later keeps its
    // own value.
    for (TSpeedButton2* b : groupMembers())
        b->m_allowAllUp = value;
    update();
}

void TSpeedButton2::SetFontName(const QString& family)
{
    QFont f = font();
    f.setFamily(family);
    setFont(f);
    update();
}

void TSpeedButton2::SetFontSize(int points)
{
    QFont f = font();
    // The size is stored in pixels, converted from points by PointsToPixels.
    f.setPixelSize(PointsToPixels(points));
    setFont(f);
    update();
}

TColor TSpeedButton2::FaceColor() const
{
    // While the pointer is over the button, a disabled button shows the normal colour and a held
    // left press wins over down; when not hot, the pressed flag is ignored.
    if (m_hot) {
        if (!isEnabled())
            return m_color;
        if (m_pressed)
            return m_mouseDownColor;
        return m_down ? m_downColor : m_mouseEnterColor;
    }
    return m_down ? m_downColor : m_color;
}

void TSpeedButton2::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    GdiCanvas canvas(painter);
    const GdiRect r(0, 0, width(), height());
    canvas.setFont(font());
    const TColor face = FaceColor();
    canvas.brush.Color = face;
    canvas.brush.Style = bsSolid;
    canvas.FillRect(r);
    const int tw = canvas.TextWidth(m_caption);
    const int th = canvas.TextHeight(m_caption);
    canvas.fontColor = !isEnabled() ? m_disableFontColor : m_down ? m_downFontColor : m_fontColor;
    if (m_bitmap.width() < 1 || m_bitmap.height() < 1) {
        canvas.brush.Style = bsClear;
        // The caption is centred by integer division: a 23-wide button with a 10-pixel caption
        // puts it at x = 6.
        canvas.TextOut((r.Right - tw - r.Left) / 2, (r.Bottom - th - r.Top) / 2, m_caption);
    } else {
        const int gw = m_bitmap.width();
        const int gh = m_bitmap.height();
        const int ty = (r.Bottom - r.Top - th) / 2;
        // Glyph and caption form one row centred together: width 80, caption 30, glyph 16 and
        // spacing 4 give gx = 15 and tx = 15 + 16 + 4 = 35.
        const int gx = (r.Right - tw - gw - m_spacing - r.Left) / 2;
        const int gy = (r.Bottom - r.Top - gh) / 2;
        const int tx = gx + gw + m_spacing;
        // The disabled glyph is drawn only while the button is disabled and that image is
        // non-empty; otherwise the normal glyph is drawn.
        const bool useDisabled = !isEnabled() && m_disableBitmap.width() >= 1 && m_disableBitmap.height() >= 1;
        const QImage& glyph = useDisabled ? m_disableBitmap : m_bitmap;
        canvas.BrushCopy(GdiRect(gx, gy, gx + glyph.width(), gy + glyph.height()), glyph,
                         GdiRect(0, 0, glyph.width() - 1, glyph.height() - 1), GetTransparentColor(glyph));
        canvas.brush.Style = bsClear;
        canvas.TextOut(tx, ty, m_caption);
    }
    canvas.pen.Width = 1;
    canvas.pen.Style = psSolid;
    // Hot or down buttons take the down border colour; the frame is drawn last, over glyph and
    // caption.
    canvas.pen.Color = (m_hot || m_down) ? m_downBorderColor : m_borderColor;
    canvas.brush.Style = bsClear;
    canvas.Rectangle(r);
}

void TSpeedButton2::mousePressEvent(QMouseEvent* e)
{
    const QPoint p = e->position().toPoint();
    // Only the left button arms a click and shows the pressed face; OnMouseDown fires for every
    // button.
    if (e->button() == Qt::LeftButton) {
        m_leftHeld = true;
        m_pressed = true;
    }
    OnMouseDown(this, mouseButtonOf(e->button()), shiftStateOf(e->modifiers(), e->buttons()), p.x(), p.y());
    update();
    e->accept();
}

void TSpeedButton2::mouseReleaseEvent(QMouseEvent* e)
{
    const QPoint p = e->position().toPoint();
    // A click needs a left release, a left press seen before it and a release point inside the
    // button; this is computed before m_leftHeld is cleared.
    const bool click = e->button() == Qt::LeftButton && m_leftHeld && rect().contains(p);
    if (e->button() == Qt::LeftButton)
        m_leftHeld = false;
    OnMouseUp(this, mouseButtonOf(e->button()), shiftStateOf(e->modifiers(), e->buttons()), p.x(), p.y());
    m_pressed = false;
    update();
    e->accept();
    if (!click || !isEnabled())
        return;
    // The group toggle runs before OnClick, so the handler sees the new Down value.
    if (m_groupIndex != 0)
        SetDown(!m_down);
    OnClick(this);
}

void TSpeedButton2::mouseMoveEvent(QMouseEvent* e)
{
    const QPoint p = e->position().toPoint();
    OnMouseMove(this, shiftStateOf(e->modifiers(), e->buttons()), p.x(), p.y());
}

void TSpeedButton2::mouseDoubleClickEvent(QMouseEvent* e)
{
    // Qt sends this event in place of the second press, so the press logic is reused and the
    // release that follows can also count as a click.
    mousePressEvent(e);
    OnDblClick(this);
}

void TSpeedButton2::enterEvent(QEnterEvent* e)
{
    QWidget::enterEvent(e);
    OnMouseEnter(this);
    m_hot = true;
    update();
}

void TSpeedButton2::leaveEvent(QEvent* e)
{
    QWidget::leaveEvent(e);
    OnMouseLeave(this);
    m_hot = false;
    // Leaving clears pressed but not m_leftHeld, so a left release back inside the button still
    // counts as a click.
    m_pressed = false;
    update();
}
