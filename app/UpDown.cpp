/*
 * Draws two stacked arrow buttons and turns a left press into an OnChangingEx call carrying the
 * half that was hit. m_pressed holds the pressed half from press to release, only to draw it
 * darker. The range stored by SetRange plays no part in drawing or clicking, and OnChangingEx
 * always receives 0 as the new value.
 */
#include "app/UpDown.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>

TUpDown::TUpDown(QWidget* parent) : QWidget(parent)
{
    // The control never takes keyboard focus, so pressing it leaves focus where it was.
    setFocusPolicy(Qt::NoFocus);
}

void TUpDown::SetRange(int min, int max)
{
    m_min = min;
    m_max = max;
}

void TUpDown::Click(TUpDownDirection direction)
{
    // A disabled control ignores programmatic clicks as well as mouse presses.
    if (!isEnabled())
        return;
    bool allow = true;
    OnChangingEx(this, allow, 0, direction);
}

TUpDownDirection TUpDown::directionAt(int y) const
{
    // The upper half means up. With an odd height the middle row belongs to the lower half: for
    // height 21, rows 0 to 9 are up and rows 10 to 20 are down.
    return y < height() / 2 ? updUp : updDown;
}

void TUpDown::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const int half = height() / 2;
    const QRect parts[2] = {QRect(0, 0, width(), half), QRect(0, half, width(), height() - half)};
    for (int i = 0; i < 2; ++i) {
        const QRect r = parts[i].adjusted(0, 0, -1, -1);
        const bool down = m_pressed == (i == 0 ? updUp : updDown);
        p.fillRect(r, down ? QColor(0xC0, 0xC0, 0xC0) : QColor(0xF0, 0xF0, 0xF0));
        p.setPen(QColor(0xA0, 0xA0, 0xA0));
        p.setBrush(Qt::NoBrush);
        p.drawRect(r);
        const QPoint c = r.center();
        QPolygon arrow;
        if (i == 0)
            arrow << QPoint(c.x() - 3, c.y() + 1) << QPoint(c.x() + 3, c.y() + 1) << QPoint(c.x(), c.y() - 2);
        else
            arrow << QPoint(c.x() - 3, c.y() - 1) << QPoint(c.x() + 3, c.y() - 1) << QPoint(c.x(), c.y() + 2);
        p.setPen(Qt::NoPen);
        p.setBrush(isEnabled() ? Qt::black : Qt::gray);
        p.drawPolygon(arrow);
    }
}

void TUpDown::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    m_pressed = directionAt(e->position().toPoint().y());
    update();
    Click(m_pressed);
}

void TUpDown::mouseReleaseEvent(QMouseEvent*)
{
    m_pressed = updNone;
    update();
}
