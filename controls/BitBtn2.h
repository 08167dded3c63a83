#pragma once

#include "platform/ui/Colors.h"
#include "platform/ui/GdiCanvas.h"
#include "platform/ui/HandlerSlot.h"
#include "platform/ui/Keys.h"

#include <QImage>
#include <QPushButton>

enum TBBLayout2 { bb2Left = 0, bb2Top = 1 };

// Told of every assignment to a button's enabled flag.
using TUpdateEnable = HandlerSlot<void(QObject* sender, bool isEnable)>;

// Where the picture and the caption of a button face go (pure placement).
struct BitBtn2Placement {
    QPoint picture;
    QPoint caption;
};
BitBtn2Placement placeBitBtn2Face(const GdiRect& r, TBBLayout2 layout, int spacing, QSize picture, QSize caption,
                                  bool hasCaption);

// The push button of every form. It keeps the native button's keyboard and
// click behaviour (click, Default, Cancel, ModalResult through the form base)
// but paints its whole face: a flat face in one of three colours (normal,
// pointer over it, pressed), an optional picture with a transparent colour,
// the caption, a 1-px frame and, while focused, a dotted focus frame.
// The caption is kept by the button itself (QAbstractButton::text stays empty,
// so an "&" never becomes a shortcut); so is the enabled flag: use SetEnabled.
class TBitBtn2 : public QPushButton {
    Q_OBJECT
public:
    explicit TBitBtn2(QWidget* parent = nullptr);
    ~TBitBtn2() override;

    TColor GetColor() const { return m_color; }
    void SetColor(TColor c);
    TColor GetBorderColor() const { return m_borderColor; }
    void SetBorderColor(TColor c);
    int GetSpacing() const { return m_spacing; }
    void SetSpacing(int spacing);
    const QImage& GetBitmap() const { return m_bitmap; }
    void SetBitmap(const QImage& image);
    const QImage& GetDisableBitmap() const { return m_disableBitmap; }
    void SetDisableBitmap(const QImage& image);
    TColor GetDisableFontColor() const { return m_disableFontColor; }
    void SetDisableFontColor(TColor c);
    TBBLayout2 GetLayout() const { return m_layout; }
    void SetLayout(TBBLayout2 layout);
    TColor GetMouseEnterColor() const { return m_mouseEnterColor; }
    void SetMouseEnterColor(TColor c);
    TColor GetDownColor() const { return m_downColor; }
    void SetDownColor(TColor c);
    bool GetEnabled() const { return m_enabled; }
    // Fires OnUpdateEnable on every assignment, also of the value it already has.
    void SetEnabled(bool enabled);
    const QString& GetCaption() const { return m_caption; }
    void SetCaption(const QString& caption);

    // The caption's colour (the font colour of the class library's buttons).
    TColor GetFontColor() const { return m_fontColor; }
    void SetFontColor(TColor c);
    void SetFontName(const QString& name);

    // Default, Cancel and ModalResult as the form base handles them.
    void SetDefault(bool on);
    void SetCancel(bool on);
    void SetModalResult(int result);
    int GetModalResult() const;

    bool isHot() const { return m_hot; }
    bool isPressedDown() const { return m_pressed; }

    // The colour of the picture's bottom-left pixel as a 0x00BBGGRR value.
    static TColor GetTransparentColor(const QImage& picture);

    // The face as it would be painted now.
    QImage renderFace() const;

    TUpdateEnable OnUpdateEnable;
    HandlerSlot<void(QObject* sender)> OnMouseEnter;
    HandlerSlot<void(QObject* sender)> OnMouseLeave;
    HandlerSlot<void(QObject* sender, TMouseButton button, TShiftState shift, int x, int y)> OnMouseDown;
    HandlerSlot<void(QObject* sender, TMouseButton button, TShiftState shift, int x, int y)> OnMouseUp;
    HandlerSlot<void(QObject* sender, int& key, TShiftState shift)> OnKeyDown;
    HandlerSlot<void(QObject* sender, QChar& key)> OnKeyPress;

protected:
    void paintEvent(QPaintEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void pointerEntered();
    void pointerLeft();
    void paintFace(GdiCanvas& c, const GdiRect& r, bool focused) const;
    void registerWithForm();

    TColor m_color = 0xFFFFFF;
    TColor m_borderColor = 0x808080;
    int m_spacing = 4;
    QImage m_bitmap;
    QImage m_disableBitmap;
    TColor m_disableFontColor = 0x808080;
    TBBLayout2 m_layout = bb2Left;
    TColor m_mouseEnterColor = 0xF7E7C6;
    TColor m_downColor = clBtnFace;
    bool m_enabled = true;
    QString m_caption;
    TColor m_fontColor = clWindowText;
    bool m_hot = false;
    bool m_pressed = false;
    bool m_default = false;
    bool m_cancel = false;
};
