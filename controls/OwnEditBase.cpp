/*
 * Holds the text helpers shared by the program's edits (trim, first line, integer parsing,
 * point-to-pixel scaling) and OwnEditBase, a QLineEdit that sends every user insertion through
 * InsertUserText or WMPaste, so case conversion, MaxLength and subclass filtering always apply. Qt
 * events are turned into class-library style events: textChanged feeds Change, with a
 * last-notified text guarding against repeats, and focus, key and mouse events feed the On*
 * handlers. The edit paints its own frame; while unfocused it also fills the background and leaves
 * the text to PaintUnfocused. EditSideButton is a self-painted button that raises press and click
 * events.
 */
#include "controls/OwnEditBase.h"

#include "platform/ui/Fonts.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

namespace {

// QLineEdit keeps a margin of its own around the text line: 2 pixels left and
// right, 1 pixel at the top. The formatting rectangle is set net of them.
constexpr int kLineHorizontalMargin = 2;
constexpr int kLineVerticalMargin = 1;

// Focus lost or gained through window activation or a popup is ignored when deciding whether the
// user left the edit.
bool isPassiveFocusReason(Qt::FocusReason reason)
{
    return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
}

} // namespace

// Both ends stop at the first unit above U+0020. For example, "\t ab \n" gives "ab", and an
// all-blank text gives "".
QString TrimBlanks(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin).unicode() <= 0x20)
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= 0x20)
        --end;
    return text.mid(begin, end - begin);
}

// Cuts at the first CR or LF, so "ab\r\ncd" gives "ab"; a text with no break comes back whole.
QString FirstTextLine(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c == u'\r' || c == u'\n')
            return text.left(i);
    }
    return text;
}

// Only spaces are skipped, not tabs. An empty text, a lone sign, or any non-digit (trailing blanks
// included) gives def.
int32_t StrToIntDef(const QString& text, int32_t def)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i) == u' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == u'-' || text.at(i) == u'+')) {
        negative = text.at(i) == u'-';
        ++i;
    }
    if (i >= text.size())
        return def;
    int64_t value = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < u'0' || c > u'9')
            return def;
        value = value * 10 + (c - u'0');
        // A magnitude above 2^31 fits neither sign, so parsing stops before the 64-bit value can
        // grow further. "-2147483648" passes because the magnitude 2^31 is still allowed here;
        // "2147483648" then fails the range check below.
        if (value > int64_t(INT32_MAX) + 1)
            return def;
    }
    if (negative)
        value = -value;
    if (value > INT32_MAX || value < INT32_MIN)
        return def;
    return static_cast<int32_t>(value);
}

QString ClipboardText()
{
    return QGuiApplication::clipboard()->text();
}

TColor TransparentColorOf(const QImage& image)
{
    // An empty image gives clBlack; otherwise the colour is the pixel at column 0 of the last row.
    if (image.width() < 1 || image.height() < 1)
        return clBlack;
    return fromQColor(image.pixelColor(0, image.height() - 1));
}

int PointsToPixels(int points)
{
    // MulDiv(points, 96, 72), rounded half away from zero.
    const int scaled = points * 96;
    // Adding or subtracting 36 (half of 72) before the truncating division rounds to the nearest
    // pixel: 9 pt gives 864 and (864+36)/72 = 12; 10 pt gives 960 and 996/72 = 13; -10 pt gives
    // -13.
    return scaled >= 0 ? (scaled + 36) / 72 : (scaled - 36) / 72;
}

OwnEditBase::OwnEditBase(QWidget* parent) : QLineEdit(parent)
{
    // The native frame is off because paintEvent draws the frame itself.
    setFrame(false);
    setAcceptDrops(false);
    setDragEnabled(false);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    markOwnKeySteps(this);
    // Every text change, typed or assigned, goes to textChangedByControl, which fits the font and
    // decides whether Change fires.
    connect(this, &QLineEdit::textChanged, this, &OwnEditBase::textChangedByControl);
    applyPalette();
}

OwnEditBase::~OwnEditBase() = default;

void OwnEditBase::SetText(const QString& value)
{
    // Assigning the current text returns before setText, so no change event fires. A new text puts
    // the caret at the start, and MaxLength is not applied, since only InsertUserText checks it.
    if (value == text())
        return;
    setText(value);
    setCursorPosition(0);
}

void OwnEditBase::textChangedByControl(const QString& value)
{
    // The font is fitted on every change notice. Change fires only when the value differs from
    // m_notifiedText, the text last announced.
    FitTextToEditRect();
    if (value == m_notifiedText)
        return;
    m_notifiedText = value;
    Change();
}

void OwnEditBase::SetCharCase(TEditCharCase value)
{
    // The current text is converted at once through SetText, which fires Change only if the case
    // really changed; ecNormal leaves the text alone.
    m_charCase = value;
    if (value == ecUpperCase)
        SetText(text().toUpper());
    else if (value == ecLowerCase)
        SetText(text().toLower());
}

void OwnEditBase::SetImeMode(TImeMode value)
{
    m_imeMode = value;
    // Only imDisable turns input methods off; every other mode leaves them on.
    setAttribute(Qt::WA_InputMethodEnabled, value != imDisable);
}

void OwnEditBase::SetEnabled(bool value)
{
    setEnabled(value);
    update();
}

void OwnEditBase::SetColor(TColor value)
{
    m_color = value;
    applyPalette();
    update();
}

void OwnEditBase::SetFontColor(TColor value)
{
    m_fontColor = value;
    applyPalette();
    update();
}

void OwnEditBase::SetFontName(const QString& family)
{
    QFont f = font();
    f.setFamily(family);
    setFont(f);
}

void OwnEditBase::SetFontSize(int points)
{
    // The points are kept for FontSize, but the font gets a pixel size so the layout does not
    // depend on the screen dpi: 10 pt becomes 13 px.
    m_fontPoints = points;
    QFont f = font();
    f.setPixelSize(PointsToPixels(points));
    setFont(f);
}

void OwnEditBase::SetFont(const QFont& value)
{
    setFont(value);
}

void OwnEditBase::SetMargins(const QMargins& value)
{
    m_margins = value;
    // Resized is the hook where subclasses place their edit rectangle again.
    Resized();
}

void OwnEditBase::applyPalette()
{
    QPalette p = palette();
    // The same colours go into all three groups, so the native edit looks the same when active,
    // inactive or disabled.
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(g, QPalette::Base, toQColor(m_color));
        p.setColor(g, QPalette::Window, toQColor(m_color));
        p.setColor(g, QPalette::Text, toQColor(m_fontColor));
    }
    setPalette(p);
}

QMenu* OwnEditBase::CreateContextMenu()
{
    // The edit menu of the platform, with its Paste going through the control's paste.
    auto* menu = new QMenu(this);
    // Undo, cut, paste and delete need a writable edit. Cut and copy also need echoMode Normal, so
    // masked text cannot be copied. Select all needs a non-empty text.
    const bool editable = !isReadOnly();
    auto add = [menu](const char* name, const QString& caption, bool enabled, auto&& slot) {
        QAction* a = menu->addAction(caption);
        a->setObjectName(QLatin1String(name));
        a->setEnabled(enabled);
        // The menu is the connection context, so the connections end when the menu is deleted.
        QObject::connect(a, &QAction::triggered, menu, slot);
    };
    add("edit-undo", u"元に戻す(&U)"_qs, editable && isUndoAvailable(), [this] { undo(); });
    menu->addSeparator();
    add("edit-cut", u"切り取り(&T)"_qs, editable && hasSelectedText() && echoMode() == Normal, [this] { cut(); });
    add("edit-copy", u"コピー(&C)"_qs, hasSelectedText() && echoMode() == Normal, [this] { copy(); });
    // Paste goes to WMPaste rather than QLineEdit::paste, so the subclass's own paste rules apply.
    add("edit-paste", u"貼り付け(&P)"_qs, editable && !ClipboardText().isEmpty(), [this] { WMPaste(); });
    add("edit-delete", u"削除(&D)"_qs, editable && hasSelectedText(), [this] { del(); });
    menu->addSeparator();
    add("select-all", u"すべて選択(&A)"_qs, !text().isEmpty(), [this] { selectAll(); });
    return menu;
}

void OwnEditBase::contextMenuEvent(QContextMenuEvent* e)
{
    QMenu* menu = CreateContextMenu();
    // popup does not block, so WA_DeleteOnClose frees the menu once it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(e->globalPos());
}

// Each default handler passes this edit as the sender.
void OwnEditBase::Change() { OnChange(this); }
void OwnEditBase::DoEnter() { OnEnter(this); }
void OwnEditBase::DoExit() { OnExit(this); }
void OwnEditBase::KeyDown(int& key, TShiftState shift) { OnKeyDown(this, key, shift); }
void OwnEditBase::KeyPress(QChar& key) { OnKeyPress(this, key); }

void OwnEditBase::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    OnMouseDown(this, button, shift, x, y);
}

bool OwnEditBase::InsertUserText(const QString& value)
{
    // Read-only edits accept nothing. Case conversion runs first, then MaxLength. The room is
    // MaxLength minus the text that stays once the selection is replaced: with MaxLength 5, text
    // "abcd" and "c" selected, pasting "xyz" gives room 5-(4-1) = 2 and the result "abxyd".
    // Non-empty input with no room answers false. Empty input over a selection deletes the
    // selection and answers true.
    if (isReadOnly())
        return false;
    QString s = value;
    if (m_charCase == ecUpperCase)
        s = s.toUpper();
    else if (m_charCase == ecLowerCase)
        s = s.toLower();
    if (m_maxLength > 0) {
        const qsizetype room = m_maxLength - (text().size() - selectedText().size());
        if (room <= 0 && !s.isEmpty())
            return false;
        s = s.left(room);
    }
    if (s.isEmpty() && !hasSelectedText())
        return false;
    insert(s);
    return true;
}

void OwnEditBase::ReplaceSelection(const QString& line)
{
    InsertUserText(line);
    // The selection is cleared after the insert, leaving only the caret.
    deselect();
}

void OwnEditBase::SetEditRect(const GdiRect& r)
{
    m_editRect = r;
    // QLineEdit adds its own margins, so they are taken off to start the text line exactly at
    // r.Left and r.Top. The right and bottom margins count from the widget size: with width 100
    // and r.Right 97, the right margin is 100-97-2 = 1.
    setTextMargins(r.Left - kLineHorizontalMargin, r.Top - kLineVerticalMargin,
                   width() - r.Right - kLineHorizontalMargin, height() - r.Bottom - kLineVerticalMargin);
    FitTextToEditRect();
    update();
}

void OwnEditBase::FitTextToEditRect()
{
    // One pixel of the room stays free for the caret, or the native edit scrolls.
    const int room = m_editRect.Right - m_editRect.Left - 1;
    if (room <= 0)
        return;
    const QFont fitted = fitTextFont(font(), text(), room);
    if (fitted.stretch() != font().stretch())
        setFont(fitted); // comes back here once through FontChanged, then stops
}

int OwnEditBase::FontTextHeight() const
{
    return QFontMetrics(font()).height();
}

void OwnEditBase::DrawOwnText(GdiCanvas& canvas, const QString& value, TAlignment alignment, int dx, int dy,
                              TColor color) const
{
    const int w = canvas.TextWidth(value);
    // Centred text sits at Left plus half the rectangle minus half the text: Left 3, Right 97 and
    // a text width of 40 give 3+47-20 = 30. Right-justified text ends at Right. dx and dy are
    // added afterwards, and TextRect clips to the edit rectangle.
    int x = m_editRect.Left;
    if (alignment == taCenter)
        x = m_editRect.Left + (m_editRect.Right - m_editRect.Left) / 2 - w / 2;
    else if (alignment == taRightJustify)
        x = m_editRect.Right - w;
    canvas.brush.Style = bsClear;
    canvas.fontColor = color;
    canvas.TextRect(m_editRect, x + dx, m_editRect.Top + dy, value);
}

void OwnEditBase::paintEvent(QPaintEvent* e)
{
    // While focused, the state background from GetBackColor is copied into m_color, so the native
    // edit's palette follows the state and Color() reports that value afterwards. The frame is
    // drawn over the native painting with a clear brush. While unfocused, the background and
    // optional frame use a solid brush, and PaintUnfocused then draws the text.
    const TColor back = GetBackColor();
    const GdiRect r = ClientRect();
    if (hasFocus()) {
        if (m_color != back) {
            m_color = back;
            applyPalette();
        }
        QLineEdit::paintEvent(e);
        if (BeBorderOn()) {
            QPainter painter(this);
            GdiCanvas canvas(painter);
            canvas.pen.Color = BorderPenColor();
            canvas.brush.Style = bsClear;
            canvas.Rectangle(r);
        }
        return;
    }
    QPainter painter(this);
    GdiCanvas canvas(painter);
    canvas.setFont(font());
    canvas.pen.Color = BorderPenColor();
    canvas.brush.Color = back;
    canvas.brush.Style = bsSolid;
    if (BeBorderOn())
        canvas.Rectangle(r);
    else
        canvas.FillRect(r);
    PaintUnfocused(canvas);
}

bool OwnEditBase::event(QEvent* e)
{
    // WndProc sees every event first, including Tab presses that are swallowed below.
    WndProc(e);
    // Tab reaches the key-down step before it moves the focus.
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // Tab and Backtab without Ctrl or Alt reach KeyDown here, because QLineEdit::event would
        // move the focus before keyPressEvent runs. A handler that sets the key to 0 keeps the
        // focus where it is.
        if ((k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab)
            && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            int key = virtualKeyOf(k);
            KeyDown(key, shiftStateOf(k));
            if (key == 0)
                return true;
        }
    }
    return QLineEdit::event(e);
}

void OwnEditBase::keyPressEvent(QKeyEvent* e)
{
    const int vk = virtualKeyOf(e);
    const bool paste = e->matches(QKeySequence::Paste);
    // A printable key has no Ctrl, Alt or Meta, and its first character is at least 32 and not
    // 127.
    const bool textKey = !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
                         && !e->text().isEmpty() && e->text().at(0).unicode() >= 32 && e->text().at(0).unicode() != 127;
    const KeyDispatchResult r = dispatchControlKey(
        this, e, [this](int& key, TShiftState shift) { KeyDown(key, shift); }, [this](QChar& ch) { KeyPress(ch); });
    const bool formKey = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Escape;
    // A key with a virtual code that the handlers set to 0 is swallowed. Printable keys never
    // reach QLineEdit; their character, possibly changed by the handlers, goes through
    // InsertUserText. Paste keys go to WMPaste. Any other key reaches the native edit only when
    // runNative is set, except Return, Enter and Escape, which always pass on.
    if (vk != 0 && r.key == 0) {
        e->accept();
        return;
    }
    if (textKey) {
        if (r.runNative && !r.ch.isNull())
            InsertUserText(QString(r.ch));
        e->accept();
        return;
    }
    if (paste) {
        if (r.runNative)
            WMPaste();
        e->accept();
        return;
    }
    if (!r.runNative && !formKey) {
        e->accept();
        return;
    }
    QLineEdit::keyPressEvent(e);
}

void OwnEditBase::keyReleaseEvent(QKeyEvent* e)
{
    int key = virtualKeyOf(e);
    // Keys without a virtual code raise no OnKeyUp.
    if (key != 0)
        OnKeyUp(this, key, shiftStateOf(e));
    QLineEdit::keyReleaseEvent(e);
}

void OwnEditBase::inputMethodEvent(QInputMethodEvent* e)
{
    // A pre-edit-only event goes straight to QLineEdit, so the composition shows as usual.
    if (e->commitString().isEmpty()) {
        QLineEdit::inputMethodEvent(e);
        return;
    }
    // A commit arrives as typed characters: each one passes the key-press step.
    QString accepted;
    for (QChar c : e->commitString()) {
        // Characters that previewFormKeyPress refuses are dropped. KeyPress may change a character
        // or set it to null; only non-null characters of 32 and above are kept.
        if (!previewFormKeyPress(this, c))
            continue;
        KeyPress(c);
        if (!c.isNull() && c.unicode() >= 32)
            accepted += c;
    }
    // The rebuilt event keeps the pre-edit text and attributes but carries no commit, so the
    // native edit updates the composition without inserting. The accepted text then goes through
    // InsertUserText in one step.
    QInputMethodEvent rest(e->preeditString(), e->attributes());
    QLineEdit::inputMethodEvent(&rest);
    if (!accepted.isEmpty())
        InsertUserText(accepted);
    e->accept();
}

void OwnEditBase::focusInEvent(QFocusEvent* e)
{
    // The native edit would select everything on Tab; the control's AutoSelect decides.
    const int start = selectionStart();
    // The selection and caret are saved before the base class's focus-in and restored after it.
    const qsizetype length = selectedText().size();
    const int cursor = cursorPosition();
    QLineEdit::focusInEvent(e);
    if (length > 0) {
        setSelection(start, static_cast<int>(length));
    } else {
        deselect();
        setCursorPosition(cursor);
    }
    // Because focusOutEvent leaves m_entered set when focus goes to another window or a popup,
    // coming back from there does not fire DoEnter again.
    if (!m_entered) {
        m_entered = true;
        DoEnter();
    }
    update();
}

void OwnEditBase::focusOutEvent(QFocusEvent* e)
{
    QLineEdit::focusOutEvent(e);
    // DoExit fires only for a real leave, and at most once per entry.
    if (!isPassiveFocusReason(e->reason()) && m_entered) {
        m_entered = false;
        DoExit();
    }
    update();
}

void OwnEditBase::mousePressEvent(QMouseEvent* e)
{
    const TMouseButton button = mouseButtonOf(e->button());
    const QPoint pos = e->position().toPoint();
    if (e->button() == Qt::MiddleButton)
        e->accept();   // no paste of the selection buffer
    else
        QLineEdit::mousePressEvent(e);
    // m_leftPressed pairs this press with the release that may raise OnClick.
    if (e->button() == Qt::LeftButton)
        m_leftPressed = true;
    MouseDown(button, shiftStateOf(e->modifiers(), e->buttons()), pos.x(), pos.y());
}

void OwnEditBase::mouseReleaseEvent(QMouseEvent* e)
{
    const QPoint pos = e->position().toPoint();
    if (e->button() == Qt::MiddleButton)
        e->accept();
    else
        QLineEdit::mouseReleaseEvent(e);
    // OnMouseUp fires for every button. OnClick fires only for a left release that follows a left
    // press on this edit and lands inside it.
    OnMouseUp(this, mouseButtonOf(e->button()), shiftStateOf(e->modifiers(), e->buttons()), pos.x(), pos.y());
    if (e->button() == Qt::LeftButton && m_leftPressed) {
        m_leftPressed = false;
        if (rect().contains(pos))
            OnClick(this);
    }
}

void OwnEditBase::mouseMoveEvent(QMouseEvent* e)
{
    QLineEdit::mouseMoveEvent(e);
    const QPoint pos = e->position().toPoint();
    OnMouseMove(this, shiftStateOf(e->modifiers(), e->buttons()), pos.x(), pos.y());
}

void OwnEditBase::mouseDoubleClickEvent(QMouseEvent* e)
{
    QLineEdit::mouseDoubleClickEvent(e);
    // OnDblClick fires after the base class has handled the double-click.
    OnDblClick(this);
}

void OwnEditBase::resizeEvent(QResizeEvent* e)
{
    QLineEdit::resizeEvent(e);
    Resized();
}

void OwnEditBase::changeEvent(QEvent* e)
{
    QLineEdit::changeEvent(e);
    // The enabled state is repainted because the edit draws its own frame and unfocused text.
    if (e->type() == QEvent::FontChange)
        FontChanged();
    else if (e->type() == QEvent::EnabledChange)
        update();
}

// ---- EditSideButton ------------------------------------------------------------------

EditSideButton::EditSideButton(const QString& caption, QWidget* parent) : QWidget(parent), m_caption(caption)
{
    setCursor(Qt::ArrowCursor);
    // NoFocus keeps a click on the button from taking focus away from the edit.
    setFocusPolicy(Qt::NoFocus);
    QFont f = font();
    // The 6 pt caption becomes (576+36)/72 = 8 px.
    f.setPixelSize(PointsToPixels(6));
    setFont(f);
}

void EditSideButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    GdiCanvas canvas(painter);
    canvas.setFont(font());
    const GdiRect r(0, 0, width(), height());
    canvas.brush.Color = clBtnFace;
    canvas.FillRect(r);
    // Raised edges (sunken while held): light top-left, dark bottom-right.
    const TColor light = m_down ? clBtnShadow : clBtnHighlight;
    const TColor dark = m_down ? clBtnHighlight : cl3DDkShadow;
    canvas.pen.Color = light;
    canvas.MoveTo(r.Left, r.Bottom - 1);
    canvas.LineTo(r.Left, r.Top);
    canvas.LineTo(r.Right, r.Top);
    canvas.pen.Color = dark;
    canvas.MoveTo(r.Right - 1, r.Top);
    canvas.LineTo(r.Right - 1, r.Bottom - 1);
    canvas.LineTo(r.Left - 1, r.Bottom - 1);
    if (!m_down) {
        canvas.pen.Color = clBtnShadow;
        canvas.MoveTo(r.Right - 2, r.Top + 1);
        canvas.LineTo(r.Right - 2, r.Bottom - 2);
        canvas.LineTo(r.Left, r.Bottom - 2);
    }
    const int shift = m_down ? 1 : 0;
    canvas.brush.Style = bsClear;
    canvas.fontColor = isEnabled() ? clBtnText : clGrayText;
    const int x = (r.width() - canvas.TextWidth(m_caption)) / 2 + shift;
    const int y = (r.height() - canvas.TextHeight(m_caption)) / 2 + shift;
    canvas.TextOut(x, y, m_caption);
}

void EditSideButton::mousePressEvent(QMouseEvent* e)
{
    // Only the left button shows the held look, but OnPress fires for any button.
    if (e->button() == Qt::LeftButton) {
        m_down = true;
        update();
    }
    e->accept();
    OnPress(mouseButtonOf(e->button()));
    // A handler that ran a modal window took the release with it.
    if (m_down && !(QGuiApplication::mouseButtons() & Qt::LeftButton)) {
        m_down = false;
        update();
    }
}

void EditSideButton::mouseReleaseEvent(QMouseEvent* e)
{
    // A click needs the held look, the left button and a release point inside the button. The held
    // look is cleared and repainted in every case.
    const bool click = m_down && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint());
    m_down = false;
    update();
    e->accept();
    if (click)
        OnClick();
}
