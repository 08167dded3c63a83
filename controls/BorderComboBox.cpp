/*
 * Paints the closed box itself: a rectangle with a 1-pixel border filled with the box colour, then
 * the inherited drop-down arrow, then the current text at offset 4,4. Each setter stores its value
 * and schedules a repaint.
 */
#include "controls/BorderComboBox.h"

#include <QPainter>

TBorderComboBox::TBorderComboBox(QWidget* parent) : OwnComboBase(parent) {}

TBorderComboBox::~TBorderComboBox() = default;

void TBorderComboBox::SetBorderColor(TColor value)
{
    m_borderColor = value;
    update();
}

void TBorderComboBox::SetBitmap(const QImage& value)
{
    m_bitmap = value;
    update();
}

void TBorderComboBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    GdiCanvas canvas(painter);
    const GdiRect r = ClientRect();
    canvas.pen.Color = m_borderColor;
    canvas.pen.Width = 1;
    canvas.brush.Color = Color();
    canvas.brush.Style = bsSolid;
    canvas.Rectangle(r);
    DrawArrow(canvas, m_bitmap, m_borderColor, Color());
    // DrawArrow's chevron branch leaves the pen 2 pixels wide.
    canvas.pen.Width = 1;
    canvas.setFont(font());
    canvas.fontColor = FontColor();
    canvas.brush.Style = bsClear;
    canvas.TextRect(r, 4, 4, currentText());
}
