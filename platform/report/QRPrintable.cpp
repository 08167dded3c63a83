#include "platform/report/QRPrintable.h"

#include "platform/report/QRBand.h"

#include <QPainter>
#include <QTextOption>

TQRPrintable::TQRPrintable(const TQRPrintable& other)
    : Left(other.Left), Top(other.Top), Width(other.Width), Height(other.Height), Enabled(other.Enabled)
{
}

TQRPrintable::~TQRPrintable()
{
    if (band_)
        band_->detach(this);
}

TQuickRep* TQRPrintable::parentReport() const { return band_ ? band_->parentReport() : nullptr; }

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
    return Qt::AlignLeft;
}

QString withPlainLineBreaks(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

void paintText(QPainter& painter, const QRect& box, const QString& text, const TQRFont& font,
               TQRAlignment alignment, bool wordWrap, bool transparent, uint32_t color)
{
    painter.save();
    painter.setClipRect(box);
    if (!transparent)
        painter.fillRect(box, colorFromValue(color));
    painter.setFont(font.toQFont());
    painter.setPen(Qt::black);
    QTextOption option(horizontalAlignment(alignment) | Qt::AlignTop);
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
    if (AutoSize && !WordWrap)
        Width = Font.textWidth(withPlainLineBreaks(Caption).section(QLatin1Char('\n'), 0, 0));
}

std::unique_ptr<TQRPrintable> TQRMemo::clone() const { return std::unique_ptr<TQRPrintable>(new TQRMemo(*this)); }

void TQRMemo::paint(QPainter& painter) const
{
    paintText(painter, boxOf(*this), Lines.join(QLatin1Char('\n')), Font, Alignment, WordWrap, Transparent, Color);
}

std::unique_ptr<TQRPrintable> TQRShape::clone() const { return std::unique_ptr<TQRPrintable>(new TQRShape(*this)); }

void TQRShape::paint(QPainter& painter) const
{
    painter.save();
    QPen pen(Qt::black);
    pen.setWidth(PenWidth);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(BrushClear ? QBrush(Qt::NoBrush) : QBrush(colorFromValue(BrushColor)));
    const int right = Left + Width - 1;
    const int bottom = Top + Height - 1;
    const int midX = Left + Width / 2;
    const int midY = Top + Height / 2;
    switch (Shape) {
    case TQRShapeType::qrsRectangle: painter.drawRect(Left, Top, Width - 1, Height - 1); break;
    case TQRShapeType::qrsCircle: painter.drawEllipse(Left, Top, Width - 1, Height - 1); break;
    case TQRShapeType::qrsHorLine: painter.drawLine(Left, midY, right, midY); break;
    case TQRShapeType::qrsVertLine: painter.drawLine(midX, Top, midX, bottom); break;
    case TQRShapeType::qrsTopAndBottom:
        painter.drawLine(Left, Top, right, Top);
        painter.drawLine(Left, bottom, right, bottom);
        break;
    case TQRShapeType::qrsRightAndLeft:
        painter.drawLine(Left, Top, Left, bottom);
        painter.drawLine(right, Top, right, bottom);
        break;
    }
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
