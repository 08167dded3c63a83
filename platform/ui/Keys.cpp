/*
 * Translates Qt key and mouse input into the Windows-style virtual-key codes, shift-state flags,
 * mouse buttons and key characters that the controls' handlers work with. virtualKeyOf tries its
 * mappings in a fixed order: keypad keys when the keypad modifier is set, then letters, digits,
 * function keys, special keys and finally shifted symbols. It returns 0 when none of them match.
 * keyCharOf derives the character a key press delivers, including control codes for Ctrl+letter,
 * Enter, Backspace, Escape and Tab. The remaining helpers flag controls through a widget property
 * and give the owning form a chance to preview a typed character.
 */
#include "platform/ui/Keys.h"

#include "platform/ui/StyledForm.h"

#include <QKeyEvent>
#include <QWidget>

namespace {

// Returns -1 for keys that are not on the keypad, so virtualKeyOf falls through to its other
// mappings. Keypad digit 7 gives VK_NUMPAD0 + 7.
int keypadVirtualKey(int qtKey)
{
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return VK_NUMPAD0 + (qtKey - Qt::Key_0);
    switch (qtKey) {
    case Qt::Key_Asterisk: return VK_MULTIPLY;
    case Qt::Key_Plus: return VK_ADD;
    case Qt::Key_Comma: return VK_SEPARATOR;
    case Qt::Key_Minus: return VK_SUBTRACT;
    case Qt::Key_Period: return VK_DECIMAL;
    case Qt::Key_Slash: return VK_DIVIDE;
    case Qt::Key_Enter: return VK_RETURN;
    // Keypad navigation keys with NumLock off.
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_End: return VK_END;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Clear: return VK_CLEAR;
    default: return -1;
    }
}

// Shifted symbols of a US layout report the key they share with the unshifted one.
int symbolVirtualKey(int qtKey)
{
    switch (qtKey) {
    // Shift+1 arrives as Key_Exclam and is reported as '1', so a handler sees the same key whether
    // or not Shift is held.
    case Qt::Key_ParenRight: return '0';
    case Qt::Key_Exclam: return '1';
    case Qt::Key_At: return '2';
    case Qt::Key_NumberSign: return '3';
    case Qt::Key_Dollar: return '4';
    case Qt::Key_Percent: return '5';
    case Qt::Key_AsciiCircum: return '6';
    case Qt::Key_Ampersand: return '7';
    // A keypad asterisk never reaches this table, because virtualKeyOf maps it to VK_MULTIPLY
    // first.
    case Qt::Key_Asterisk: return '8';
    case Qt::Key_ParenLeft: return '9';
    case Qt::Key_Semicolon: case Qt::Key_Colon: return VK_OEM_1;
    case Qt::Key_Equal: case Qt::Key_Plus: return VK_OEM_PLUS;
    case Qt::Key_Comma: case Qt::Key_Less: return VK_OEM_COMMA;
    case Qt::Key_Minus: case Qt::Key_Underscore: return VK_OEM_MINUS;
    case Qt::Key_Period: case Qt::Key_Greater: return VK_OEM_PERIOD;
    case Qt::Key_Slash: case Qt::Key_Question: return VK_OEM_2;
    case Qt::Key_QuoteLeft: case Qt::Key_AsciiTilde: return VK_OEM_3;
    case Qt::Key_BracketLeft: case Qt::Key_BraceLeft: return VK_OEM_4;
    // The yen key shares VK_OEM_5 with the backslash.
    case Qt::Key_Backslash: case Qt::Key_Bar: case Qt::Key_yen: return VK_OEM_5;
    case Qt::Key_BracketRight: case Qt::Key_BraceRight: return VK_OEM_6;
    case Qt::Key_Apostrophe: case Qt::Key_QuoteDbl: return VK_OEM_7;
    default: return -1;
    }
}

int specialVirtualKey(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Cancel: return VK_CANCEL;
    case Qt::Key_Backspace: return VK_BACK;
    // Backtab (Shift+Tab) is also VK_TAB; the Shift shows in the shift state instead.
    case Qt::Key_Tab: case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Clear: return VK_CLEAR;
    case Qt::Key_Return: case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    case Qt::Key_Pause: return VK_PAUSE;
    case Qt::Key_CapsLock: return VK_CAPITAL;
    case Qt::Key_Kana_Lock: case Qt::Key_Katakana: case Qt::Key_Hiragana_Katakana: return VK_KANA;
    case Qt::Key_Kanji: case Qt::Key_Zenkaku_Hankaku: return VK_KANJI;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Henkan: return VK_CONVERT;
    case Qt::Key_Muhenkan: return VK_NONCONVERT;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Select: return VK_SELECT;
    case Qt::Key_Printer: return VK_PRINT;
    case Qt::Key_Execute: return VK_EXECUTE;
    case Qt::Key_Print: return VK_SNAPSHOT;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_Help: return VK_HELP;
    // Meta and both Super keys all map to VK_LWIN, so left and right are not told apart.
    case Qt::Key_Meta: case Qt::Key_Super_L: case Qt::Key_Super_R: return VK_LWIN;
    case Qt::Key_Menu: return VK_APPS;
    case Qt::Key_NumLock: return VK_NUMLOCK;
    case Qt::Key_ScrollLock: return VK_SCROLL;
    default: return -1;
    }
}

} // namespace

int virtualKeyOf(int qtKey, Qt::KeyboardModifiers modifiers)
{
    // The keypad is checked first so that keypad digits and operators get keypad codes rather than
    // those of the main keys.
    if (modifiers & Qt::KeypadModifier) {
        const int vk = keypadVirtualKey(qtKey);
        if (vk >= 0)
            return vk;
    }
    // Letters give their upper-case code whatever the Shift state: Key_C gives 'C'.
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return 'A' + (qtKey - Qt::Key_A);
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return '0' + (qtKey - Qt::Key_0);
    // The function keys are contiguous in both code sets, so F5 gives VK_F1 + 4.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return VK_F1 + (qtKey - Qt::Key_F1);
    if (int vk = specialVirtualKey(qtKey); vk >= 0)
        return vk;
    if (int vk = symbolVirtualKey(qtKey); vk >= 0)
        return vk;
    return 0;
}

int virtualKeyOf(const QKeyEvent* e)
{
    return virtualKeyOf(e->key(), e->modifiers());
}

TShiftState shiftStateOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons)
{
    // Each modifier and each held mouse button adds its own flag, and they combine freely.
    TShiftState s = 0;
    if (modifiers & Qt::ShiftModifier) s |= ssShift;
    if (modifiers & Qt::AltModifier) s |= ssAlt;
    if (modifiers & Qt::ControlModifier) s |= ssCtrl;
    if (buttons & Qt::LeftButton) s |= ssLeft;
    if (buttons & Qt::RightButton) s |= ssRight;
    if (buttons & Qt::MiddleButton) s |= ssMiddle;
    return s;
}

TShiftState shiftStateOf(const QKeyEvent* e)
{
    return shiftStateOf(e->modifiers());
}

// Any other button, including none, counts as the left button.
TMouseButton mouseButtonOf(Qt::MouseButton b)
{
    if (b == Qt::RightButton) return mbRight;
    if (b == Qt::MiddleButton) return mbMiddle;
    return mbLeft;
}

QChar keyCharOf(const QKeyEvent* e)
{
    const int key = e->key();
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    const bool alt = e->modifiers() & Qt::AltModifier;
    // Alt without Ctrl gives no character. Ctrl together with Alt goes on to the checks below.
    if (alt && !ctrl)
        return QChar(); // Alt+key produces a system character, not a key press
    if (ctrl && key >= Qt::Key_A && key <= Qt::Key_Z)
        return QChar(char16_t(key - Qt::Key_A + 1));
    switch (key) {
    case Qt::Key_Return: case Qt::Key_Enter: return QChar(u'\r');
    case Qt::Key_Backspace: return QChar(u'\b');
    case Qt::Key_Escape: return QChar(char16_t(27));
    case Qt::Key_Tab: case Qt::Key_Backtab: return QChar(u'\t');
    default: break;
    }
    // Ctrl with any key not handled above gives no character.
    if (ctrl)
        return QChar();
    const QString text = e->text();
    if (text.isEmpty())
        return QChar();
    const QChar c = text.at(0);
    // Only the first character of the event's text counts, and codes below 32 and 127 give none.
    if (c.unicode() == 127 || (c.unicode() < 32))
        return QChar(); // Delete and other non-character keys
    return c;
}

void markOwnKeySteps(QWidget* control)
{
    // hasOwnKeySteps reads this property back. A widget that was never marked has no such
    // property, which reads as false.
    control->setProperty("mirevoOwnKeySteps", true);
}

bool hasOwnKeySteps(const QWidget* control)
{
    return control->property("mirevoOwnKeySteps").toBool();
}

bool previewFormKeyPress(QWidget* control, QChar& ch)
{
    // With no owning form, or with key preview off, ch is left unchanged. Otherwise the form's
    // previewKeyPress may change it, and a null result means no character remains, so the call
    // returns false.
    if (StyledForm* form = StyledForm::formOf(control); form && form->keyPreview())
        form->previewKeyPress(ch);
    return !ch.isNull();
}
