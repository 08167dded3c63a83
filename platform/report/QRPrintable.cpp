/*
 * Paints a report's printable controls with QPainter: labels and memos as clipped, top-aligned
 * text boxes, shapes as outlines or hairlines, and images stretched, centred or placed at their
 * corner. Each control's box is its Left, Top, Width and Height, and its text and images are
 * clipped to it. Colours come as packed values read by colorFromValue. Each control clones itself
 * through its copy constructor, and a control on a band detaches from it when destroyed. A label
 * with AutoSize and no wrapping takes its Width in prepareForPrint, which must run before paint
 * for the width to apply.
 */
#include "platform/report/QRPrintable.h"

#include "platform/report/QRBand.h"

#include <QPainter>
#include <QTextOption>

// Copies only the geometry and Enabled; band_ is not taken from other, so a clone does not share
// the original's band.
TQRPrintable::TQRPrintable(const TQRPrintable& other)
    : Left(other.Left), Top(other.Top), Width(other.Width), Height(other.Height), Enabled(other.Enabled)
{
}

// Tells the band, if any, to drop this control, so the band keeps no pointer to a destroyed one.
TQRPrintable::~TQRPrintable()
{
    if (band_)
        band_->detach(this);
}

// Null for a control that is on no band.
TQuickRep* TQRPrintable::parentReport() const { return band_ ? band_->parentReport() : nullptr; }

// Reads the low byte as red, the next as green and the third as blue, ignoring the top byte:
// 0x0000FF gives (255, 0, 0) and 0xFF0000 gives (0, 0, 255).
QColor colorFromValue(uint32_t bgr)
{
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

namespace {

Qt::Alignment horizontalAlignment(TQRAlignment alignment)
{
    switch (alignment) {
    case TQRAlignment::taRightJustify: return Qt::AlignRight;
    case TQRAlignment::taCenter: return Qt::AlignHCenter;
    case TQRAlignment::taLeftJustify: break;
    }
    // Any value outside the two cases above also falls back to the left.
    return Qt::AlignLeft;
}

// The pair "\r\n" must be replaced before a lone "\r", or each pair would become two line breaks.
QString withPlainLineBreaks(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

void paintText(QPainter& painter, const QRect& box, const QString& text, const TQRFont& font,
               TQRAlignment alignment, bool wordWrap, bool transparent, uint32_t color)
{
    // Save and restore keep this control's clip, font and pen from reaching the next control
    // painted.
    painter.save();
    painter.setClipRect(box);
    if (!transparent)
        painter.fillRect(box, colorFromValue(color));
    painter.setFont(font.toQFont());
    painter.setPen(Qt::black);
    QTextOption option(horizontalAlignment(alignment) | Qt::AlignTop);
    // Wrapping breaks at words, and inside a word wider than the box; without it a long line runs
    // past the box and is cut by the clip.
    option.setWrapMode(wordWrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    painter.drawText(QRectF(box), withPlainLineBreaks(text), option);
    painter.restore();
}

QRect boxOf(const TQRPrintable& control) { return QRect(control.Left, control.Top, control.Width, control.Height); }

} // namespace

std::unique_ptr<TQRPrintable> TQRLabel::clone() const { return std::unique_ptr<TQRPrintable>(new TQRLabel(*this)); }

void TQRLabel::paint(QPainter& painter) const
{
    paintText(painter, boxOf(*this), Caption, Font, Alignment, WordWrap, Transparent, Color);
}

void TQRLabel::prepareForPrint()
{
    // Only the first line counts: a caption "AB\r\nLonger" sizes the label to "AB".
    if (AutoSize && !WordWrap)
        Width = Font.textWidth(withPlainLineBreaks(Caption).section(QLatin1Char('\n'), 0, 0));
}

std::unique_ptr<TQRPrintable> TQRMemo::clone() const { return std::unique_ptr<TQRPrintable>(new TQRMemo(*this)); }

void TQRMemo::paint(QPainter& painter) const
{
    paintText(painter, boxOf(*this), Lines.join(QLatin1Char('\n')), Font, Alignment, WordWrap, Transparent, Color);
}

std::unique_ptr<TQRPrintable> TQRShape::clone() const { return std::unique_ptr<TQRPrintable>(new TQRShape(*this)); }

// The outline runs through the middle of the pixels it covers, as a frame of
// Width x Height pixels covers its first and last pixel rows and columns.
void TQRShape::strokeOutline(QPainter& painter) const
{
    // With Left 0 and Width 10 the box runs from 0.5 to 9.5, the centres of pixel columns 0 and 9.
    const QRectF box(Left + 0.5, Top + 0.5, Width - 1, Height - 1);
    // With Top 10 and Height 20, midY is 20.5, the centre of pixel row 20.
    const double midX = Left + Width / 2 + 0.5;
    const double midY = Top + Height / 2 + 0.5;
    switch (Shape) {
    case TQRShapeType::qrsRectangle: painter.drawRect(box); break;
    case TQRShapeType::qrsCircle: painter.drawEllipse(box); break;
    case TQRShapeType::qrsHorLine: painter.drawLine(QPointF(box.left(), midY), QPointF(box.right(), midY)); break;
    case TQRShapeType::qrsVertLine: painter.drawLine(QPointF(midX, box.top()), QPointF(midX, box.bottom())); break;
    case TQRShapeType::qrsTopAndBottom:
        painter.drawLine(box.topLeft(), box.topRight());
        painter.drawLine(box.bottomLeft(), box.bottomRight());
        break;
    case TQRShapeType::qrsRightAndLeft:
        painter.drawLine(box.topLeft(), box.bottomLeft());
        painter.drawLine(box.topRight(), box.bottomRight());
        break;
    }
}

void TQRShape::paint(QPainter& painter) const
{
    painter.save();
    QPen pen(Qt::black);
    pen.setWidth(PenWidth);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(BrushClear ? QBrush(Qt::NoBrush) : QBrush(colorFromValue(BrushColor)));
    strokeOutline(painter);
    painter.restore();
}

void TQRShape::paintHairline(QPainter& painter) const
{
    // A shape with no pen width gets no hairline either.
    if (PenWidth <= 0)
        return;
    painter.save();
    // A width of 0 on a cosmetic pen draws one device pixel wide whatever the painter's scale.
    QPen pen(Qt::black, 0); // one pixel of the device, at any scale
    pen.setCosmetic(true);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    strokeOutline(painter);
    painter.restore();
}

std::unique_ptr<TQRPrintable> TQRImage::clone() const { return std::unique_ptr<TQRPrintable>(new TQRImage(*this)); }

void TQRImage::paint(QPainter& painter) const
{
    if (Picture.isEmpty())
        return;
    const QRect box = boxOf(*this);
    painter.save();
    painter.setClipRect(box);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (Stretch) {
        painter.drawImage(QRectF(box), Picture.graphic());
    } else {
        QPoint at = box.topLeft();
        if (Center)
            at += QPoint((Width - Picture.width()) / 2, (Height - Picture.height()) / 2);
        painter.drawImage(at, Picture.graphic());
    }
    painter.restore();
}
