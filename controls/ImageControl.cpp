/*
 * Shows one optional picture in a widget. LoadFromFile, SetGraphic, SetPicture and Clear set or
 * drop the picture and the file name, and each setter asks for a repaint. paintEvent fills the
 * control with the colour, draws the picture inside the rectangle PictureRect works out from zoom,
 * centring and fit, then draws the optional frame. Mouse presses and releases are passed on as
 * OnMouseDown and OnMouseUp, with OnClick and OnDblClick raised on top of them.
 */
#include "controls/ImageControl.h"

#include <QFile>
#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>
#include <unistd.h>

TImageControl::TImageControl(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

TImageControl::~TImageControl() = default;

void TImageControl::SetPen(const TPen& value)
{
    m_pen = value;
    PenChanged();
}

void TImageControl::SetZoom(int value)
{
    if (value >= 1 && value <= 999)
        m_zoom = value;
    update();
}

void TImageControl::SetPicture(const QImage& value)
{
    m_picture = value;
    update();
}

bool TImageControl::LoadFromFile(const QString& name)
{
    QImage image;
    const QByteArray path = QFile::encodeName(name);
    // The file must pass a read-access check before a reader is built. A failed check or an
    // undecodable file drops any earlier picture and name, so Picture() then returns nullptr.
    const bool readable = ::access(path.constData(), R_OK) == 0;
    if (readable) {
        QImageReader reader(name);
        // The format is chosen from the file's bytes rather than from its extension.
        reader.setDecideFormatFromContent(true);
        image = reader.read();
    }
    if (!readable || image.isNull()) {
        m_picture.reset();
        m_fileName.clear();
        update();
        return false;
    }
    m_picture = image;
    m_fileName = name;
    update();
    return true;
}

bool TImageControl::SetGraphic(const QImage& graphic)
{
    m_picture = graphic;
    // The picture no longer comes from a file, so FileName() becomes empty.
    m_fileName.clear();
    update();
    return true;
}

bool TImageControl::Clear()
{
    m_picture.reset();
    m_fileName.clear();
    update();
    return true;
}

GdiRect TImageControl::PictureRect() const
{
    if (!m_picture || m_picture->isNull())
        return GdiRect();
    // 64-bit arithmetic: large pictures must not overflow the products.
    const int64_t pw = m_picture->width();
    const int64_t ph = m_picture->height();
    const int64_t W = width();
    const int64_t H = height();
    // At zoom 100, a picture that is not proportional, or that already fits, keeps its natural
    // size even when it is larger than the control. Only proportional pictures that overflow are
    // shrunk.
    if (m_zoom == 100 && (!m_proportional || (pw <= W && ph <= H))) {
        const int64_t x = m_center && pw < W ? (W - pw) / 2 : 0;
        const int64_t y = m_center && ph < H ? (H - ph) / 2 : 0;
        return GdiRect(int(x), int(y), int(x + pw), int(y + ph));
    }
    int64_t w = 0;
    int64_t h = 0;
    if (m_zoom == 100) {
        // Fit by the tighter side: a 400x300 picture in a 200x200 control gives 60000 < 80000, so
        // w = 200 and h = 150, and centring puts it at y = 25.
        if (ph * W < pw * H) {
            w = W;
            h = ph * W / pw;
        } else {
            w = pw * H / ph;
            h = H;
        }
    } else {
        // Other zooms ignore Proportional: a picture 250 wide at zoom 50 becomes 125 wide.
        w = pw * m_zoom / 100;
        h = ph * m_zoom / 100;
    }
    const int64_t x = m_center && w < W ? (W - w) / 2 : 0;
    const int64_t y = m_center && h < H ? (H - h) / 2 : 0;
    return GdiRect(int(x), int(y), int(x + w), int(y + h));
}

void TImageControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    GdiCanvas canvas(painter);
    canvas.brush.Color = m_color;
    canvas.FillRect(GdiRect(0, 0, width(), height()));
    if (m_picture && !m_picture->isNull()) {
        const GdiRect r = PictureRect();
        // A picture at its own size is drawn directly; any other size is stretched into the
        // rectangle.
        if (r.width() == m_picture->width() && r.height() == m_picture->height())
            canvas.Draw(r.Left, r.Top, *m_picture);
        else
            canvas.StretchDraw(r, *m_picture);
    }
    if (m_borderDraw) {
        canvas.pen = m_pen;
        canvas.brush.Color = m_color;
        // A clear brush leaves only the pen's outline over the picture.
        canvas.brush.Style = bsClear;
        canvas.Rectangle(0, 0, width(), height());
    }
}

void TImageControl::mousePressEvent(QMouseEvent* e)
{
    const QPoint p = e->position().toPoint();
    OnMouseDown(this, mouseButtonOf(e->button()), shiftStateOf(e->modifiers(), e->buttons()), p.x(), p.y());
}

void TImageControl::mouseReleaseEvent(QMouseEvent* e)
{
    const QPoint p = e->position().toPoint();
    OnMouseUp(this, mouseButtonOf(e->button()), shiftStateOf(e->modifiers(), e->buttons()), p.x(), p.y());
    // OnClick fires only for a left-button release inside the control.
    if (e->button() == Qt::LeftButton && rect().contains(p))
        OnClick(this);
}

void TImageControl::mouseDoubleClickEvent(QMouseEvent*)
{
    // Overriding this keeps Qt from passing the second press to mousePressEvent, so a double click
    // raises OnDblClick instead of a second OnMouseDown.
    OnDblClick(this);
}
