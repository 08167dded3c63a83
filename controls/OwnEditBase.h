#pragma once

#include <QLineEdit>
#include <QImage>
#include <QMargins>
#include <QString>
#include <cstdint>

#include "platform/ui/Colors.h"
#include "platform/ui/GdiCanvas.h"
#include "platform/ui/HandlerSlot.h"
#include "platform/ui/Keys.h"

class QMenu;

// ---- Text rules shared by the program's own edits --------------------------------

// The platform's trim: removes leading and trailing units up to U+0020
// (blanks and control characters), nothing else (U+3000 stays).
QString TrimBlanks(const QString& text);

// The first line of a text split like a string list's text (CR, LF and CR LF
// end a line); "" for an empty text or one that starts with a line break.
QString FirstTextLine(const QString& text);

// The class library's string-to-integer with a default: leading blanks and a
// sign allowed, decimal digits to the end, 32-bit range; otherwise `def`.
int32_t StrToIntDef(const QString& text, int32_t def);

// The clipboard's text ("" when it holds none).
QString ClipboardText();

// The transparent colour of a glyph: its bottom-left pixel.
TColor TransparentColorOf(const QImage& image);

// A font size in points as pixels on the 96-dpi screen the forms are laid out for.
int PointsToPixels(int points);

// ---- Properties shared with the class library's controls ----------------------

enum TAlignment { taLeftJustify, taRightJustify, taCenter };
enum TTextLayout { tlTop, tlCenter, tlBottom };
enum TComboBoxStyle { csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable };
enum TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };
enum TImeMode { imDisable, imClose, imOpen, imDontCare, imSAlpha, imAlpha, imHira, imSKata, imKata, imChinese,
                imSHanguel, imHanguel };

using TNotifyEvent = HandlerSlot<void(QObject* sender)>;
using TKeyEvent = HandlerSlot<void(QObject* sender, int& key, TShiftState shift)>;
using TKeyPressEvent = HandlerSlot<void(QObject* sender, QChar& key)>;
using TMouseEvent = HandlerSlot<void(QObject* sender, TMouseButton button, TShiftState shift, int x, int y)>;
using TMouseMoveEvent = HandlerSlot<void(QObject* sender, TShiftState shift, int x, int y)>;

// The one-line edit under the program's own edits (number, date and search
// edits). It keeps the class library's rules that the forms rely on:
// - the change event fires synchronously whenever the text really changes,
//   typed, pasted or assigned, and never when the same text is assigned;
// - MaxLength limits what the user types or pastes, never what the program assigns;
// - every insertion path (typing, input-method commits, the paste keys, the
//   context menu, middle-click, drops) goes through the control's key filter
//   and paste handling;
// - focus changes caused by switching applications or opening a menu do not
//   count as entering or leaving the control;
// - the text sits in a formatting rectangle (EditRect) that the control places;
//   the control paints its own frame and, while unfocused, its own text.
class OwnEditBase : public QLineEdit {
    Q_OBJECT

public:
    explicit OwnEditBase(QWidget* parent = nullptr);
    ~OwnEditBase() override;

    QString Text() const { return text(); }
    // Text assigned by the program: never cut to MaxLength.
    void SetText(const QString& value);
    QString GetTrimText() const { return TrimBlanks(text()); }

    int MaxLength() const { return m_maxLength; }
    void SetMaxLength(int value) { m_maxLength = value < 0 ? 0 : value; }
    TEditCharCase CharCase() const { return m_charCase; }
    virtual void SetCharCase(TEditCharCase value);
    TImeMode ImeMode() const { return m_imeMode; }
    void SetImeMode(TImeMode value);
    bool AutoSelect() const { return m_autoSelect; }
    void SetAutoSelect(bool value) { m_autoSelect = value; }
    bool ReadOnly() const { return isReadOnly(); }
    bool Enabled() const { return isEnabled(); }
    virtual void SetEnabled(bool value);
    bool Focused() const { return hasFocus(); }

    // The control's Color: the background the native edit paints while focused.
    TColor Color() const { return m_color; }
    void SetColor(TColor value);
    TColor FontColor() const { return m_fontColor; }
    void SetFontColor(TColor value);
    void SetFontName(const QString& family);
    void SetFontSize(int points);
    int FontSize() const { return m_fontPoints; }
    void SetFont(const QFont& font);

    // The class library's control margins (3 pixels on every side by default).
    QMargins Margins() const { return m_margins; }
    void SetMargins(const QMargins& value);

    // The look every program edit shares: state colours, frame, text offset,
    // alignment and vertical layout. Each edit sets its own starting values
    // where they differ, and places its text itself (SetAlignment/SetLayout).
    QString TrimText() const { return GetTrimText(); }
    TAlignment Alignment() const { return m_alignment; }
    TAlignment AlignmentReadOnly() const { return m_alignmentReadOnly; }
    void SetAlignmentReadOnly(TAlignment value) { m_alignmentReadOnly = value; update(); }
    TTextLayout Layout() const { return m_layout; }
    bool BeBorder() const { return m_beBorder; }
    void SetBeBorder(bool value) { m_beBorder = value; update(); }
    TColor BorderColor() const { return m_borderColor; }
    void SetBorderColor(TColor value) { m_borderColor = value; update(); }
    TColor EnterColor() const { return m_enterColor; }
    void SetEnterColor(TColor value) { m_enterColor = value; update(); }
    TColor ExitColor() const { return m_exitColor; }
    void SetExitColor(TColor value) { m_exitColor = value; update(); }
    TColor ReadOnlyColor() const { return m_readOnlyColor; }
    void SetReadOnlyColor(TColor value) { m_readOnlyColor = value; update(); }
    TColor ReadOnlyBorderColor() const { return m_readOnlyBorderColor; }
    void SetReadOnlyBorderColor(TColor value) { m_readOnlyBorderColor = value; update(); }
    TColor DisableFontColor() const { return m_disableFontColor; }
    void SetDisableFontColor(TColor value) { m_disableFontColor = value; update(); }
    TColor DisableBorderColor() const { return m_disableBorderColor; }
    void SetDisableBorderColor(TColor value) { m_disableBorderColor = value; update(); }
    int dx() const { return m_dx; }
    void Setdx(int value) { m_dx = value; update(); }
    int dy() const { return m_dy; }
    void Setdy(int value) { m_dy = value; update(); }

    // The formatting rectangle last handed to the native edit.
    GdiRect EditRect() const { return m_editRect; }

    void SetWidth(int w) { resize(w, height()); }
    void SetHeight(int h) { resize(width(), h); }

    // The context menu with its Paste routed through the control's paste.
    QMenu* CreateContextMenu();
    // The paste of the control (the paste keys, the context menu).
    void PasteFromClipboard() { WMPaste(); }

    TNotifyEvent OnChange;
    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;
    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TKeyEvent OnKeyDown;
    TKeyEvent OnKeyUp;
    TKeyPressEvent OnKeyPress;
    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;
    TMouseMoveEvent OnMouseMove;

protected:
    // The class library's dynamic handlers; the defaults fire the events.
    virtual void Change();
    virtual void DoEnter();
    virtual void DoExit();
    virtual void KeyDown(int& key, TShiftState shift);
    virtual void KeyPress(QChar& key);
    // Runs after the native edit handled the press (and took the focus).
    virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
    // WM_PASTE: the control's own paste.
    virtual void WMPaste() = 0;
    // The background for the current state and the frame's colour.
    virtual TColor GetBackColor() const = 0;
    virtual TColor BorderPenColor() const = 0;
    virtual bool BeBorderOn() const { return m_beBorder; }
    // Painting while unfocused, after the frame and background.
    virtual void PaintUnfocused(GdiCanvas& canvas) = 0;
    // Every event of the control reaches this first (the window-message hooks).
    virtual void WndProc(QEvent* e) { (void)e; }
    // WM_SIZE.
    virtual void Resized() {}
    virtual void FontChanged() {}

    // Replaces the selection with text the user typed or pasted: case
    // conversion and MaxLength apply. Returns whether anything changed.
    bool InsertUserText(const QString& text);
    // The paste of the first clipboard line when every unit passes `allowed`.
    // Returns whether the line was inserted.
    template <class Allowed>
    bool PasteFirstLine(Allowed&& allowed);
    void ReplaceSelection(const QString& line);

    void SetEditRect(const GdiRect& r);
    // Condenses the font where the text would otherwise run past EditRect
    // (see fitTextFont); the native edit and the own painting both use it.
    void FitTextToEditRect();
    // Text in the font, placed by alignment in EditRect and clipped to it.
    void DrawOwnText(GdiCanvas& canvas, const QString& text, TAlignment alignment, int dx, int dy,
                     TColor color) const;
    int FontTextHeight() const;
    // The control's client rectangle as the formulas use it.
    GdiRect ClientRect() const { return GdiRect(0, 0, width(), height()); }

    TAlignment m_alignment = taLeftJustify;
    TAlignment m_alignmentReadOnly = taLeftJustify;
    TTextLayout m_layout = tlCenter;
    bool m_beBorder = true;
    TColor m_borderColor = 0x808080;
    TColor m_enterColor = 0xFFFFFF;
    TColor m_exitColor = 0xFFFFFF;
    TColor m_readOnlyColor = 0xC0C0C0;
    TColor m_readOnlyBorderColor = clBtnShadow;
    TColor m_disableFontColor = 0x808080;
    TColor m_disableBorderColor = 0xC0C0C0;
    int m_dx = 0;
    int m_dy = 0;

    void paintEvent(QPaintEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;
    bool event(QEvent* e) override;

private:
    void textChangedByControl(const QString& text);
    void applyPalette();

    TColor m_color = clWhite;
    TColor m_fontColor = clBlack;
    int m_fontPoints = 0;
    QMargins m_margins{3, 3, 3, 3};
    GdiRect m_editRect;
    int m_maxLength = 0;
    TEditCharCase m_charCase = ecNormal;
    TImeMode m_imeMode = imDontCare;
    bool m_autoSelect = true;
    bool m_entered = false;
    bool m_leftPressed = false;
    QString m_notifiedText;
};

template <class Allowed>
bool OwnEditBase::PasteFirstLine(Allowed&& allowed)
{
    if (isReadOnly())
        return false;
    const QString clip = ClipboardText();
    if (clip.isEmpty())
        return false;
    const QString line = FirstTextLine(clip);
    for (QChar c : line)
        if (!allowed(c))
            return false;
    ReplaceSelection(line);
    return true;
}

// The small button at the right edge of the date and search edits: a raised
// face in the button colours with a centred caption, the arrow cursor, and
// events for a press (any mouse button) and a click (left button released on it).
class EditSideButton : public QWidget {
    Q_OBJECT

public:
    EditSideButton(const QString& caption, QWidget* parent);

    QString Caption() const { return m_caption; }

    HandlerSlot<void(TMouseButton button)> OnPress;
    HandlerSlot<void()> OnClick;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    QString m_caption;
    bool m_down = false;
};
