/*
 * Draws the form's own title bar: icon and elided caption on the left, then close, maximise and
 * minimise buttons from the right edge, coloured by system-colour mode, activity and the button
 * under the pointer or pressed. A child panel covers the whole bar and passes its mouse events
 * back to the bar, so hover tracking, presses and releases are all handled here. A button acts
 * only when released over the button it was pressed on. A press elsewhere starts a window-system
 * move, or a resize from the top band, falling back to a manual move when the window system cannot
 * move the window.
 */
#include "platform/ui/TitleBar.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

namespace {

// Height of the band at the top of the bar that resizes a window having a maximise button.
constexpr int ResizeMargin = 4;
constexpr int CaptionLeft = 8;
constexpr int IconSize = 16;
constexpr int IconGap = 6;

struct Look {
    TColor back, fore, buttonBack, buttonFore;
};

} // namespace

TitleBarPanel::TitleBarPanel(TitleBar* bar) : QWidget(bar), m_bar(bar)
{
    setMouseTracking(true);
}

// The panel lies over the whole bar at the same coordinates: its own mouse
// events are the bar's.
void TitleBarPanel::mousePressEvent(QMouseEvent* e)
{
    m_bar->mousePressEvent(e);
}

void TitleBarPanel::mouseMoveEvent(QMouseEvent* e)
{
    m_bar->mouseMoveEvent(e);
}

void TitleBarPanel::mouseReleaseEvent(QMouseEvent* e)
{
    m_bar->mouseReleaseEvent(e);
}

void TitleBarPanel::mouseDoubleClickEvent(QMouseEvent* e)
{
    m_bar->mouseDoubleClickEvent(e);
}

void TitleBarPanel::leaveEvent(QEvent* e)
{
    m_bar->leaveEvent(e);
}

TitleBar::TitleBar(QWidget* form) : QWidget(form), m_panel(new TitleBarPanel(this))
{
    setMouseTracking(true);
    setFixedHeight(Height());
}

// heightChanged lets StyledForm keep its client size and resize the form around the new bar.
void TitleBar::setHeight(int h)
{
    m_height = h;
    setFixedHeight(Height());
    emit heightChanged();
}

void TitleBar::setSystemHeight(bool on)
{
    m_systemHeight = on;
    setFixedHeight(Height());
    emit heightChanged();
}

void TitleBar::setButtons(bool minimize, bool maximize)
{
    m_hasMinimize = minimize;
    m_hasMaximize = maximize;
    // resizeEvent ignores its argument; it is called here only to set the panel's geometry again.
    resizeEvent(nullptr);
    update();
}

void TitleBar::setActiveLook(bool active)
{
    if (m_active == active)
        return;
    m_active = active;
    update();
}

QFont TitleBar::captionFont() const
{
    QFont f(QStringLiteral("Segoe UI"));
    f.setPixelSize(12);
    return f;
}

int TitleBar::buttonCount() const
{
    return 1 + (m_hasMinimize ? 1 : 0) + (m_hasMaximize ? 1 : 0);
}

QRect TitleBar::buttonRect(Button b) const
{
    const int h = height();
    int slot = -1; // counted from the right
    switch (b) {
    case CloseButton: slot = 0; break;
    case MaximizeButton: slot = m_hasMaximize ? 1 : -1; break;
    case MinimizeButton: slot = m_hasMinimize ? (m_hasMaximize ? 2 : 1) : -1; break;
    default: break;
    }
    if (slot < 0)
        return QRect();
    // Example: with both extra buttons, close spans the last ButtonWidth pixels, maximise the ones
    // before it and minimise the next; a missing button gives an empty rect, which contains no
    // point and is not painted.
    return QRect(width() - (slot + 1) * ButtonWidth, 0, ButtonWidth, h);
}

TitleBar::Button TitleBar::buttonAt(const QPoint& p) const
{
    for (Button b : {CloseButton, MaximizeButton, MinimizeButton})
        if (buttonRect(b).contains(p))
            return b;
    return NoButton;
}

void TitleBar::resizeEvent(QResizeEvent*)
{
    m_panel->setGeometry(0, 0, width(), height());
}

void TitleBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const bool sys = m_systemColors;
    const TColor back = sys ? (m_active ? clWhite : clWhite) : (m_active ? m_backgroundColor : m_inactiveBackgroundColor);
    const TColor fore = sys ? (m_active ? clBlack : 0x999999) : (m_active ? m_foregroundColor : m_inactiveForegroundColor);
    p.fillRect(rect(), toQColor(back));

    int x = CaptionLeft;
    const QIcon icon = window()->windowIcon();
    if (m_showIcon && !icon.isNull()) {
        icon.paint(&p, QRect(x, (height() - IconSize) / 2, IconSize, IconSize));
        x += IconSize + IconGap;
    }
    if (m_showCaption) {
        p.setFont(captionFont());
        p.setPen(toQColor(fore));
        // The caption stops 4 px before the buttons and is cut with an ellipsis; an icon moves it
        // right by IconSize + IconGap.
        const int right = width() - buttonCount() * ButtonWidth - 4;
        const QRect textRect(x, 0, std::max(0, right - x), height());
        const QString text = p.fontMetrics().elidedText(window()->windowTitle(), Qt::ElideRight, textRect.width());
        p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
    }
    for (Button b : {MinimizeButton, MaximizeButton, CloseButton})
        if (!buttonRect(b).isEmpty())
            paintButton(p, b);
}

void TitleBar::paintButton(QPainter& p, Button b)
{
    const QRect r = buttonRect(b);
    TColor back, fore;
    if (m_systemColors) {
        back = m_pressed == b ? 0xCCCCCC : m_hovered == b ? 0xE5E5E5 : clWhite;
        fore = m_active ? clBlack : 0x999999;
    } else if (m_pressed == b && m_hovered == b) {
        back = m_buttonPressedBackgroundColor;
        fore = m_buttonPressedForegroundColor;
    } else if (m_hovered == b) {
        back = m_buttonHoverBackgroundColor;
        fore = m_buttonHoverForegroundColor;
    } else if (m_active) {
        back = m_buttonBackgroundColor;
        fore = m_buttonForegroundColor;
    } else {
        back = m_buttonInactiveBackgroundColor;
        fore = m_buttonInactiveForegroundColor;
    }
    p.fillRect(r, toQColor(back));
    paintGlyph(p, b, r, toQColor(fore));
}

void TitleBar::paintGlyph(QPainter& p, Button b, const QRect& r, const QColor& c)
{
    const int gx = r.x() + (r.width() - GlyphSize) / 2;
    const int gy = r.y() + (r.height() - GlyphSize) / 2;
    p.save();
    // Antialiasing off keeps the 1-px glyph lines sharp.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(c, 1));
    p.setBrush(Qt::NoBrush);
    switch (b) {
    case MinimizeButton:
        p.drawLine(gx, gy + GlyphSize / 2, gx + GlyphSize - 1, gy + GlyphSize / 2);
        break;
    case MaximizeButton:
        if (window()->isMaximized()) {
            // A maximised window shows the restore glyph: a smaller square moved down, with two
            // lines for the edges of a square behind it.
            p.drawRect(gx, gy + 2, GlyphSize - 3, GlyphSize - 3);
            p.drawLine(gx + 2, gy, gx + GlyphSize - 1, gy);
            p.drawLine(gx + GlyphSize - 1, gy, gx + GlyphSize - 1, gy + GlyphSize - 3);
        } else {
            p.drawRect(gx, gy, GlyphSize - 1, GlyphSize - 1);
        }
        break;
    case CloseButton:
        p.drawLine(gx, gy, gx + GlyphSize - 1, gy + GlyphSize - 1);
        p.drawLine(gx, gy + GlyphSize - 1, gx + GlyphSize - 1, gy);
        break;
    default:
        break;
    }
    p.restore();
}

void TitleBar::mousePressEvent(QMouseEvent* e)
{
    const Button b = buttonAt(e->position().toPoint());
    if (b != NoButton) {
        // Only the left button arms a title-bar button; other mouse buttons over it do nothing and
        // start no move.
        if (e->button() == Qt::LeftButton) {
            m_pressed = b;
            update();
        }
        return;
    }
    beginMoveOrResize(e);
}

void TitleBar::mouseMoveEvent(QMouseEvent* e)
{
    // A manual move takes each move event; hover is not tracked meanwhile.
    if (m_manualMove) {
        continueManualMove(e);
        return;
    }
    const Button b = buttonAt(e->position().toPoint());
    if (b != m_hovered) {
        m_hovered = b;
        update();
    }
}

void TitleBar::mouseReleaseEvent(QMouseEvent* e)
{
    endManualMove();
    const Button pressed = m_pressed;
    m_pressed = NoButton;
    update();
    // A press dragged off its button and released elsewhere does nothing.
    if (e->button() != Qt::LeftButton || pressed == NoButton || buttonAt(e->position().toPoint()) != pressed)
        return;
    QWidget* w = window();
    switch (pressed) {
    case MinimizeButton: w->showMinimized(); break;
    case MaximizeButton: toggleMaximized(); break;
    // For a StyledForm this goes through its closeEvent, so a modal form ends with Cancel.
    case CloseButton: w->close(); break;
    default: break;
    }
}

void TitleBar::mouseDoubleClickEvent(QMouseEvent* e)
{
    // Double-clicking the bar outside the buttons toggles maximise, which does nothing without a
    // maximise button.
    if (e->button() == Qt::LeftButton && buttonAt(e->position().toPoint()) == NoButton)
        toggleMaximized();
}

void TitleBar::leaveEvent(QEvent*)
{
    if (m_hovered != NoButton) {
        m_hovered = NoButton;
        update();
    }
}

void TitleBar::toggleMaximized()
{
    if (!m_hasMaximize)
        return;
    QWidget* w = window();
    if (w->isMaximized())
        w->showNormal();
    else
        w->showMaximized();
    update();
}

void TitleBar::beginMoveOrResize(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    QWidget* w = window();
    QWindow* handle = w->windowHandle();
    const QPoint local = mapFromGlobal(e->globalPosition().toPoint());
    // A sizeable window is resized from the top edge of its title bar.
    if (m_hasMaximize && local.y() < ResizeMargin && handle && !w->isMaximized()) {
        // Falls through to a move when the window system refuses the resize.
        if (handle->startSystemResize(Qt::TopEdge))
            return;
    }
    if (handle && handle->startSystemMove())
        return;
    // The window system cannot move it (no window manager): move it ourselves.
    m_manualMove = true;
    // Example: a press at (500, 300) with the frame at (400, 280) keeps offset (100, 20); the
    // pointer at (600, 350) then moves the window to (500, 330).
    m_moveOffset = e->globalPosition().toPoint() - w->frameGeometry().topLeft();
}

void TitleBar::continueManualMove(QMouseEvent* e)
{
    if (m_manualMove)
        window()->move(e->globalPosition().toPoint() - m_moveOffset);
}

void TitleBar::endManualMove()
{
    // Every release ends a manual move, whichever mouse button is let go.
    m_manualMove = false;
}
