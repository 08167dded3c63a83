/*
 * Keeps a QImage and repaints on any change of it or of the stretch flag, drawing it scaled to the
 * widget or unscaled at the origin.
 */
#include "app/Image.h"

#include <QPainter>

TImage::TImage(QWidget* parent) : QWidget(parent) {}

void TImage::SetPicture(const QImage& picture)
{
    m_picture = picture;
    update();
}

void TImage::SetStretch(bool on)
{
    m_stretch = on;
    update();
}

void TImage::paintEvent(QPaintEvent*)
{
    if (m_picture.isNull())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    if (m_stretch)
        p.drawImage(rect(), m_picture);
    else
        p.drawImage(QPoint(0, 0), m_picture);
}
