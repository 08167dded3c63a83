#pragma once

#include <QComboBox>
#include <QImage>

#include "controls/OwnEditBase.h"

// Owner-drawing states of a combo box item.
enum TOwnerDrawStateFlag : unsigned { odSelected = 1, odFocused = 2, odDisabled = 4, odComboBoxEdit = 8 };
using TOwnerDrawState = unsigned;

using TDrawItemEvent = HandlerSlot<void(QObject* sender, int index, const GdiRect& rect, TOwnerDrawState state)>;

// The common ground of the program's combo boxes: the list opens below the
// box with DropDownCount rows, OnChange fires for the user's choice only
// (never when the program sets the item), colours are colour values.
class OwnComboBase : public QComboBox {
    Q_OBJECT

public:
    explicit OwnComboBase(QWidget* parent = nullptr);

    int ItemIndex() const { return currentIndex(); }
    virtual void SetItemIndex(int value);
    QString Text() const { return currentText(); }
    int ItemHeight() const { return m_itemHeight; }
    void SetItemHeight(int value);
    int DropDownCount() const { return maxVisibleItems(); }
    void SetDropDownCount(int value) { setMaxVisibleItems(value); }
    TComboBoxStyle Style() const { return m_style; }
    // csDropDown has an edit field; every other style is a drop-down list.
    void SetStyle(TComboBoxStyle value);

    TColor Color() const { return m_color; }
    void SetColor(TColor value);
    TColor FontColor() const { return m_fontColor; }
    void SetFontColor(TColor value);
    void SetFontName(const QString& family);
    void SetFontSize(int points);

    TNotifyEvent OnChange;
    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;
    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseLeave;
    TKeyEvent OnKeyDown;
    TMouseEvent OnMouseDown;

protected:
    virtual void DoEnter() { OnEnter(this); }
    virtual void DoExit() { OnExit(this); }
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
    // The closed box's client rectangle as the painting formulas use it.
    GdiRect ClientRect() const { return GdiRect(0, 0, width(), height()); }
    // The drop-down arrow: a chevron in `chevronColor`, or the glyph 3 pixels from the right.
    void DrawArrow(GdiCanvas& canvas, const QImage& glyph, TColor chevronColor, TColor back) const;

private:
    TColor m_color = 0xFFFFFF;
    TColor m_fontColor = clBlack;
    int m_itemHeight = 16;
    bool m_entered = false;
    TComboBoxStyle m_style = csDropDown;
};

// A combo box that draws its items in colours of its own, follows focus and
// the enabled state with its background, and with ExtendDraw paints the closed
// box itself (flat frame, its own arrow, the text centred vertically).
class TComboBox2 : public OwnComboBase {
    Q_OBJECT

public:
    explicit TComboBox2(QWidget* parent = nullptr);
    ~TComboBox2() override;

    void SetItemIndex(int value) override;
    bool ExtendDraw() const { return m_extendDraw; }
    virtual void SetExtendDraw(bool value);
    TColor BorderColor() const { return m_borderColor; }
    virtual void SetBorderColor(TColor value);
    const QImage& Bitmap() const { return m_bitmap; }
    virtual void SetBitmap(const QImage& value);
    TColor EditBoxColor() const { return m_editBoxColor; }
    virtual void SetEditBoxColor(TColor value);
    TColor SelectedEditBoxColor() const { return m_selectedEditBoxColor; }
    virtual void SetSelectedEditBoxColor(TColor value);
    TColor EditBoxFontColor() const { return m_editBoxFontColor; }
    virtual void SetEditBoxFontColor(TColor value);
    TColor SelectedEditBoxFontColor() const { return m_selectedEditBoxFontColor; }
    virtual void SetSelectedEditBoxFontColor(TColor value);
    TColor ListColor() const { return m_listColor; }
    virtual void SetListColor(TColor value);
    TColor SelectedListColor() const { return m_selectedListColor; }
    virtual void SetSelectedListColor(TColor value);
    TColor ListFontColor() const { return m_listFontColor; }
    virtual void SetListFontColor(TColor value);
    TColor SelectedListFontColor() const { return m_selectedListFontColor; }
    virtual void SetSelectedListFontColor(TColor value);
    TColor EnableColor() const { return m_enableColor; }
    virtual void SetEnableColor(TColor value);
    TColor DisableColor() const { return m_disableColor; }
    virtual void SetDisableColor(TColor value);
    TColor DisableFontColor() const { return m_disableFontColor; }
    virtual void SetDisableFontColor(TColor value);
    virtual TColor GetTransparentColor(const QImage& bitmap) const { return TransparentColorOf(bitmap); }
    TColor EnterColor() const { return m_enterColor; }
    virtual void SetEnterColor(TColor value);
    TColor ExitColor() const { return m_exitColor; }
    virtual void SetExitColor(TColor value);
    bool Enabled() const { return isEnabled(); }
    void SetEnabled(bool value);

    // Draws item `index` into `rect` of the painter (a list row, or the closed
    // box's item with odComboBoxEdit).
    void DrawItem(QPainter& painter, int index, const GdiRect& rect, TOwnerDrawState state);

    TDrawItemEvent OnDrawItem;

protected:
    void DoEnter() override;
    void DoExit() override;
    void paintEvent(QPaintEvent* e) override;

private:
    void PaintClosedBox(QPainter& painter);
    void PaintNativeBox(QPainter& painter);

    bool m_extendDraw = false;
    TColor m_borderColor = 0x808080;
    QImage m_bitmap;
    TColor m_editBoxColor = 0xFFFFFF;
    TColor m_selectedEditBoxColor = 0xFF0000;
    TColor m_editBoxFontColor = 0x000000;
    TColor m_selectedEditBoxFontColor = 0xFFFFFF;
    TColor m_listColor = 0xFFFFFF;
    TColor m_selectedListColor = 0xFF0000;
    TColor m_listFontColor = 0x000000;
    TColor m_selectedListFontColor = 0xFFFFFF;
    TColor m_enableColor = 0xFFFFFF;
    TColor m_disableColor = 0xC0C0C0;
    TColor m_disableFontColor = 0x808080;
    TColor m_enterColor = 0xFFFFFF;
    TColor m_exitColor = 0xFFFFFF;
};
