/*
 * Declares the button's properties as getter and setter pairs. Each setter that changes what is
 * drawn calls update(), and the Down, GroupIndex and AllowAllUp setters also reach the other
 * buttons of the group. The mouse, enter and leave overrides update the hot and pressed flags and
 * call the event members below.
 */
#pragma once

#include <QImage>
#include <QWidget>

#include "controls/OwnEditBase.h"

// A flat speed button that paints itself: a face colour for the normal,
// pointer-over, pressed and down states, a 1-pixel frame, a glyph with a
// transparent colour and a caption. Buttons of one parent that share a
// GroupIndex other than 0 stay down one at a time; with AllowAllUp the down
// one may be clicked up again.
class TSpeedButton2 : public QWidget {
    Q_OBJECT

public:
    explicit TSpeedButton2(QWidget* parent = nullptr);
    ~TSpeedButton2() override;

    QString Caption() const { return m_caption; }
    // Setters store the value and repaint; none compares it with the old value first.
    void SetCaption(const QString& value) { m_caption = value; update(); }
    bool Down() const { return m_down; }
    void SetDown(bool value);
    int GroupIndex() const { return m_groupIndex; }
    void SetGroupIndex(int value);
    bool AllowAllUp() const { return m_allowAllUp; }
    void SetAllowAllUp(bool value);
    // Wraps QWidget's enabled state; SetEnabled also repaints.
    bool Enabled() const { return isEnabled(); }
    void SetEnabled(bool value) { setEnabled(value); update(); }
    void SetFontName(const QString& family);
    void SetFontSize(int points);
    TColor FontColor() const { return m_fontColor; }
    void SetFontColor(TColor value) { m_fontColor = value; update(); }

    TColor Color() const { return m_color; }
    void SetColor(TColor value) { m_color = value; update(); }
    TColor BorderColor() const { return m_borderColor; }
    void SetBorderColor(TColor value) { m_borderColor = value; update(); }
    // Pixels between glyph and caption when a glyph is drawn.
    int Spacing() const { return m_spacing; }
    void SetSpacing(int value) { m_spacing = value; update(); }
    const QImage& Bitmap() const { return m_bitmap; }
    void SetBitmap(const QImage& value) { m_bitmap = value; update(); }
    const QImage& DisableBitmap() const { return m_disableBitmap; }
    // Drawn instead of Bitmap only while disabled, and only when non-empty.
    void SetDisableBitmap(const QImage& value) { m_disableBitmap = value; update(); }
    TColor DisableFontColor() const { return m_disableFontColor; }
    void SetDisableFontColor(TColor value) { m_disableFontColor = value; update(); }
    TColor MouseEnterColor() const { return m_mouseEnterColor; }
    // Face colour while the pointer is over an enabled button that is neither pressed nor down.
    void SetMouseEnterColor(TColor value) { m_mouseEnterColor = value; update(); }
    TColor DownColor() const { return m_downColor; }
    void SetDownColor(TColor value) { m_downColor = value; update(); }
    TColor MouseDownColor() const { return m_mouseDownColor; }
    // Face colour while the pointer is over the button with a left press held.
    void SetMouseDownColor(TColor value) { m_mouseDownColor = value; update(); }
    TColor DownBorderColor() const { return m_downBorderColor; }
    void SetDownBorderColor(TColor value) { m_downBorderColor = value; update(); }
    TColor DownFontColor() const { return m_downFontColor; }
    // Caption colour when down and enabled.
    void SetDownFontColor(TColor value) { m_downFontColor = value; update(); }

    TColor GetTransparentColor(const QImage& bitmap) const { return TransparentColorOf(bitmap); }
    // The face colour for the present state.
    TColor FaceColor() const;
    bool Hot() const { return m_hot; }
    bool Pressed() const { return m_pressed; }

    // Called by the mouse overrides after the state changes they make; OnClick fires only for a
    // left click released inside an enabled button, after any group toggle.
    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseLeave;
    // OnMouseDown and OnMouseUp fire for every mouse button, with the position in widget
    // coordinates.
    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;
    TMouseMoveEvent OnMouseMove;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;

private:
    QList<TSpeedButton2*> groupMembers() const;

    QString m_caption;
    // SetDown keeps it false in group 0; another group member going down clears it.
    bool m_down = false;
    int m_groupIndex = 0;
    bool m_allowAllUp = false;
    // True between enter and leave events.
    bool m_hot = false;
    // Set by a left press and cleared by any release and by leave; it selects the mouse-down face
    // colour.
    bool m_pressed = false;
    // Set by a left press and cleared only by a left release; a release counts as a click only
    // while it is set.
    bool m_leftHeld = false;
    TColor m_fontColor = clWindowText;
    TColor m_color = 0xFFFFFF;
    TColor m_borderColor = 0xC0C0C0;
    int m_spacing = 4;
    QImage m_bitmap;
    QImage m_disableBitmap;
    TColor m_disableFontColor = 0x808080;
    TColor m_mouseEnterColor = 0xF7E7C6;
    TColor m_downColor = 0x808080;
    TColor m_mouseDownColor = 0x808080;
    TColor m_downBorderColor = 0x000000;
    TColor m_downFontColor = 0xFF0000;
};
