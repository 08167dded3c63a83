/*
 * Implements a push button that draws itself entirely: a flat face in its own colours with an
 * optional picture and caption, a border, and a dashed focus frame. Setters store a value and
 * repaint. paintEvent builds the face in an off-screen image through paintFace, which places the
 * picture and the caption with placeBitBtn2Face. Mouse events keep the hot and pressed flags that
 * choose the face colour, and they call the mouse handlers before the native button logic runs.
 * The default and cancel roles are registered with the enclosing StyledForm, and again whenever
 * the parent changes.
 */
#include "controls/BitBtn2.h"

#include "controls/Gdiplusunit.h"
#include "platform/ui/StyledForm.h"

#include <QEnterEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {

// The focus frame's dash pattern: one pixel on, one off.
const std::vector<float>& focusDashPattern()
{
    static const std::vector<float> pattern{1.0f, 1.0f, 1.0f, 1.0f};
    return pattern;
}

bool hasPicture(const QImage& image)
{
    return image.width() > 0 && image.height() > 0;
}

} // namespace

BitBtn2Placement placeBitBtn2Face(const GdiRect& r, TBBLayout2 layout, int spacing, QSize picture, QSize caption,
                                  bool hasCaption)
{
    const int gw = picture.width(), gh = picture.height();
    const int tw = caption.width(), th = caption.height();
    BitBtn2Placement p;
    // With bb2Top the picture sits above the caption, the pair centred as one block: for a 100×40
    // face, a 16×16 picture, a 30×12 caption and spacing 4, the picture goes to (42, 4) and the
    // caption to (35, 24).
    if (layout == bb2Top) {
        const int block = gh + (hasCaption ? th + spacing : 0);
        p.picture = QPoint((r.Right - gw - r.Left) / 2, (r.Bottom - block - r.Top) / 2);
        p.caption = QPoint((r.Right - tw - r.Left) / 2, p.picture.y() + gh + spacing);
    } else {
        p.picture = QPoint((r.Right - (tw + gw + spacing) - r.Left) / 2, (r.Bottom - gh - r.Top) / 2);
        p.caption = QPoint(p.picture.x() + gw + spacing, (r.Bottom - th - r.Top) / 2);
    }
    return p;
}

TBitBtn2::TBitBtn2(QWidget* parent) : QPushButton(parent)
{
    // Focus never makes the button the default one; that role comes only from SetDefault.
    setAutoDefault(false);
    // Hot tracking relies on enter and leave events rather than on hover repaints.
    setAttribute(Qt::WA_Hover, false);
    markOwnKeySteps(this);
}

void TBitBtn2::keyPressEvent(QKeyEvent* e)
{
    const KeyDispatchResult r = dispatchControlKey(
        this, e, [this](int& key, TShiftState shift) { OnKeyDown(this, key, shift); },
        [this](QChar& ch) { OnKeyPress(this, ch); });
    // The native key handling runs only when the dispatch leaves the key to it.
    if (r.runNative)
        QPushButton::keyPressEvent(e);
}

TBitBtn2::~TBitBtn2() = default;

void TBitBtn2::SetColor(TColor c) { m_color = c; update(); }
void TBitBtn2::SetBorderColor(TColor c) { m_borderColor = c; update(); }
void TBitBtn2::SetSpacing(int spacing) { m_spacing = spacing; update(); }
// Pictures are copied, so later changes to the caller's image do not show on the button.
void TBitBtn2::SetBitmap(const QImage& image) { m_bitmap = image.copy(); update(); }
void TBitBtn2::SetDisableBitmap(const QImage& image) { m_disableBitmap = image.copy(); update(); }
void TBitBtn2::SetDisableFontColor(TColor c) { m_disableFontColor = c; update(); }
void TBitBtn2::SetLayout(TBBLayout2 layout) { m_layout = layout; update(); }
void TBitBtn2::SetMouseEnterColor(TColor c) { m_mouseEnterColor = c; update(); }
void TBitBtn2::SetDownColor(TColor c) { m_downColor = c; update(); }
void TBitBtn2::SetFontColor(TColor c) { m_fontColor = c; update(); }

void TBitBtn2::SetFontName(const QString& name)
{
    QFont f = font();
    f.setFamily(name);
    setFont(f);
    update();
}

void TBitBtn2::SetCaption(const QString& caption)
{
    m_caption = caption;
    setAccessibleName(caption);
    update();
}

void TBitBtn2::SetEnabled(bool enabled)
{
    // m_enabled is stored apart from the widget state and decides how the face is painted;
    // OnUpdateEnable is called even when nothing changed.
    if (enabled != QWidget::isEnabled())
        QWidget::setEnabled(enabled);
    m_enabled = enabled;
    OnUpdateEnable(this, enabled);
    update();
}

void TBitBtn2::SetDefault(bool on)
{
    m_default = on;
    registerWithForm();
}

void TBitBtn2::SetCancel(bool on)
{
    m_cancel = on;
    registerWithForm();
}

void TBitBtn2::SetModalResult(int result)
{
    StyledForm::setButtonModalResult(this, result);
}

int TBitBtn2::GetModalResult() const
{
    return StyledForm::buttonModalResult(this);
}

void TBitBtn2::registerWithForm()
{
    // Without an enclosing form nothing is registered; event() repeats this when the parent
    // changes.
    StyledForm* form = StyledForm::formOf(this);
    if (!form)
        return;
    // Clearing a role removes the button from the form only if this button is the one holding that
    // role.
    if (m_default)
        form->setDefaultButton(this);
    else if (form->defaultButton() == this)
        form->setDefaultButton(nullptr);
    if (m_cancel)
        form->setCancelButton(this);
    else if (form->cancelButton() == this)
        form->setCancelButton(nullptr);
}

bool TBitBtn2::event(QEvent* e)
{
    if (e->type() == QEvent::ParentChange && (m_default || m_cancel))
        registerWithForm();
    return QPushButton::event(e);
}

TColor TBitBtn2::GetTransparentColor(const QImage& picture)
{
    if (!hasPicture(picture))
        return 0;
    // The bottom-left pixel gives the colour to leave out, packed with red in the low byte:
    // rgb(255, 0, 128) gives 0x8000FF. An image with no pixels gives 0.
    const QRgb p = picture.pixel(0, picture.height() - 1);
    return TColor(qRed(p)) | TColor(qGreen(p)) << 8 | TColor(qBlue(p)) << 16;
}

void TBitBtn2::paintFace(GdiCanvas& c, const GdiRect& r, bool focused) const
{
    c.setFont(font());
    // The down colour shows only while the pointer is over the button and the left button is held.
    // Leaving clears the pressed flag, so coming back with the mouse button still held shows the
    // enter colour.
    const TColor face = m_hot && m_pressed ? m_downColor : m_hot ? m_mouseEnterColor : m_color;
    c.pen = {m_borderColor, 1, psSolid};
    c.brush = {face, bsSolid};
    c.FillRect(r);

    const int tw = c.TextWidth(m_caption);
    const int th = c.TextHeight(m_caption);
    const bool disabled = !m_enabled;
    c.fontColor = disabled ? m_disableFontColor : m_fontColor;
    // The picture is placed only when the normal picture exists, and the disabled picture takes
    // its place when the button is disabled and one is set. Without a normal picture, the caption
    // alone is centred.
    if (hasPicture(m_bitmap)) {
        const BitBtn2Placement place = placeBitBtn2Face(r, m_layout, m_spacing, m_bitmap.size(), QSize(tw, th),
                                                        !m_caption.isEmpty());
        const QImage& picture = disabled && hasPicture(m_disableBitmap) ? m_disableBitmap : m_bitmap;
        const int w = picture.width(), h = picture.height();
        const TColor transparent = GetTransparentColor(picture);
        // The picture with one more column and row in the transparent colour,
        // scaled by one pixel onto the face.
        QImage g(w + 2, h + 2, QImage::Format_RGB32);
        g.fill(Qt::black);
        {
            QPainter gp(&g);
            gp.drawImage(0, 0, picture);
            const QColor t = toQColor(transparent);
            gp.fillRect(QRect(w, 0, 2, h), t);
            gp.fillRect(QRect(0, h, w + 1, 2), t);
        }
        const int x = place.picture.x(), y = place.picture.y();
        c.BrushCopy(GdiRect(x, y, x + w + 2, y + h + 2), g, GdiRect(0, 0, w + 1, h + 1), transparent);
        if (!m_caption.isEmpty()) {
            c.brush.Style = bsClear;
            c.TextOut(place.caption.x(), place.caption.y(), m_caption);
        }
    } else if (!m_caption.isEmpty()) {
        c.TextOut((r.Right - tw - r.Left) / 2, (r.Bottom - th - r.Top) / 2, m_caption);
    }

    // The border is drawn last, over the face and the picture.
    c.pen = {m_borderColor, 1, psSolid};
    c.brush.Style = bsClear;
    c.Rectangle(r);

    // The focus frame lies two pixels inside the border and is drawn dashed through a
    // GdiplusCanvasCL that is started and shut down within this call.
    if (focused) {
        c.pen = {m_borderColor, 1, psUserStyle};
        GdiplusCanvasCL gdip;
        gdip.Startup();
        gdip.SetDashPattern(focusDashPattern());
        gdip.BeginDraw(c, false, 255, false, 0);
        gdip.DrawRectangle(r.Left + 2, r.Top + 2, r.Right - 2, r.Bottom - 2);
        gdip.EndDraw();
        gdip.Shutdown();
    }
}

QImage TBitBtn2::renderFace() const
{
    // At least 1×1, so a button with no width or height still gets an image to paint into.
    QImage face(std::max(1, width()), std::max(1, height()), QImage::Format_RGB32);
    QPainter p(&face);
    GdiCanvas c(p);
    paintFace(c, GdiRect(0, 0, width(), height()), hasFocus());
    return face;
}

void TBitBtn2::paintEvent(QPaintEvent*)
{
    // The whole face is built off screen and copied in one step.
    const QImage face = renderFace();
    QPainter p(this);
    p.drawImage(0, 0, face);
}

void TBitBtn2::pointerEntered()
{
    // Guarded so OnMouseEnter fires once per entry, even when move events report the pointer
    // inside again and again.
    if (m_hot)
        return;
    OnMouseEnter(this);
    m_hot = true;
    update();
}

void TBitBtn2::pointerLeft()
{
    if (!m_hot)
        return;
    OnMouseLeave(this);
    m_hot = false;
    m_pressed = false;
    update();
}

void TBitBtn2::enterEvent(QEnterEvent* e)
{
    pointerEntered();
    QPushButton::enterEvent(e);
}

void TBitBtn2::leaveEvent(QEvent* e)
{
    pointerLeft();
    QPushButton::leaveEvent(e);
}

// While a mouse button is held the window system reports no leaving; the
// pointer crossing the edge counts as leaving or entering all the same.
void TBitBtn2::mouseMoveEvent(QMouseEvent* e)
{
    if (e->buttons() != Qt::NoButton) {
        if (rect().contains(e->position().toPoint()))
            pointerEntered();
        else
            pointerLeft();
    }
    QPushButton::mouseMoveEvent(e);
}

void TBitBtn2::mousePressEvent(QMouseEvent* e)
{
    const QPoint p = e->position().toPoint();
    OnMouseDown(this, mouseButtonOf(e->button()), shiftStateOf(e->modifiers(), e->buttons()), p.x(), p.y());
    // Only the left button marks the face as pressed, while OnMouseDown hears every button.
    if (e->button() == Qt::LeftButton)
        m_pressed = true;
    QPushButton::mousePressEvent(e); // the native click logic
}

void TBitBtn2::mouseReleaseEvent(QMouseEvent* e)
{
    const QPoint p = e->position().toPoint();
    OnMouseUp(this, mouseButtonOf(e->button()), shiftStateOf(e->modifiers(), e->buttons()), p.x(), p.y());
    // Any release clears the pressed look, whichever button it was.
    m_pressed = false;
    QPushButton::mouseReleaseEvent(e);
}
