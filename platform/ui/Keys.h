#pragma once

#include <QChar>
#include <Qt>

class QKeyEvent;
class QWidget;

// Virtual key codes as the forms and controls compare them.
enum VirtualKey : int {
    VK_CANCEL = 3, VK_BACK = 8, VK_TAB = 9, VK_CLEAR = 12, VK_RETURN = 13,
    VK_SHIFT = 16, VK_CONTROL = 17, VK_MENU = 18, VK_PAUSE = 19, VK_CAPITAL = 20,
    VK_KANA = 21, VK_KANJI = 25, VK_ESCAPE = 27, VK_CONVERT = 28, VK_NONCONVERT = 29,
    VK_SPACE = 32, VK_PRIOR = 33, VK_NEXT = 34, VK_END = 35, VK_HOME = 36,
    VK_LEFT = 37, VK_UP = 38, VK_RIGHT = 39, VK_DOWN = 40, VK_SELECT = 41, VK_PRINT = 42,
    VK_EXECUTE = 43, VK_SNAPSHOT = 44, VK_INSERT = 45, VK_DELETE = 46, VK_HELP = 47,
    // '0'..'9' are 48..57 and 'A'..'Z' are 65..90.
    VK_LWIN = 91, VK_APPS = 93,
    VK_NUMPAD0 = 96, VK_NUMPAD9 = 105, VK_MULTIPLY = 106, VK_ADD = 107, VK_SEPARATOR = 108,
    VK_SUBTRACT = 109, VK_DECIMAL = 110, VK_DIVIDE = 111,
    VK_F1 = 112, VK_F2, VK_F3, VK_F4, VK_F5, VK_F6, VK_F7, VK_F8, VK_F9, VK_F10, VK_F11, VK_F12,
    VK_F24 = 135,
    VK_NUMLOCK = 144, VK_SCROLL = 145,
    VK_OEM_1 = 186, VK_OEM_PLUS = 187, VK_OEM_COMMA = 188, VK_OEM_MINUS = 189,
    VK_OEM_PERIOD = 190, VK_OEM_2 = 191, VK_OEM_3 = 192, VK_OEM_4 = 219, VK_OEM_5 = 220,
    VK_OEM_6 = 221, VK_OEM_7 = 222, VK_OEM_102 = 226,
    VK_PROCESSKEY = 229,
};

// Shift state: which modifier keys and mouse buttons are held.
using TShiftState = unsigned;
inline constexpr TShiftState ssShift = 1;
inline constexpr TShiftState ssAlt = 2;
inline constexpr TShiftState ssCtrl = 4;
inline constexpr TShiftState ssLeft = 8;
inline constexpr TShiftState ssRight = 16;
inline constexpr TShiftState ssMiddle = 32;
inline constexpr TShiftState ssDouble = 64;

// Mouse button as the mouse events report it.
enum TMouseButton { mbLeft, mbRight, mbMiddle };

// The virtual key code of a key event (0 when the key has none). Keypad keys
// (Qt::KeypadModifier) give 96..111; keypad Enter gives VK_RETURN.
int virtualKeyOf(const QKeyEvent* e);
int virtualKeyOf(int qtKey, Qt::KeyboardModifiers modifiers);

// The shift state of modifier keys and mouse buttons.
TShiftState shiftStateOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons = Qt::NoButton);
TShiftState shiftStateOf(const QKeyEvent* e);
TMouseButton mouseButtonOf(Qt::MouseButton b);

// The character a key press produces (U+0000 when it produces none). Ctrl+letter
// gives the control character (Ctrl+C is U+0003), Enter U+000D, Backspace U+0008,
// Esc U+001B, Tab U+0009, as the key-press step expects.
QChar keyCharOf(const QKeyEvent* e);

// One key dispatch order for a key press in a form:
//   1. the form's key preview (StyledForm::OnKeyDown, when KeyPreview is on; a key
//      set to 0 is consumed),
//   2. the control's own key-down step and its OnKeyDown (may set the key to 0),
//   3. the key-press step with the character: the form's OnKeyPress preview, then
//      the control's filtering and OnKeyPress (a character set to U+0000 is dropped),
//   4. the native action.
// Step 1 runs in the form base for every control of the form. A control with its
// own key steps calls dispatchControlKey from its keyPressEvent and marks itself
// with markOwnKeySteps so that the form leaves step 3's preview to it; for every
// other widget the form runs step 3's preview itself after step 1.
struct KeyDispatchResult {
    bool runNative = false;   // true: the native action should run
    int key = 0;              // the key after step 2
    QChar ch;                 // the character after step 3 (may differ from the typed one)
};

template <class KeyDown, class KeyPress>
KeyDispatchResult dispatchControlKey(QWidget* control, const QKeyEvent* e, KeyDown&& keyDown,
                                     KeyPress&& keyPress);

void markOwnKeySteps(QWidget* control);
bool hasOwnKeySteps(const QWidget* control);

// Runs the form's key-press preview (step 3, first half) for a control's form;
// false when the character was dropped.
bool previewFormKeyPress(QWidget* control, QChar& ch);

template <class KeyDown, class KeyPress>
KeyDispatchResult dispatchControlKey(QWidget* control, const QKeyEvent* e, KeyDown&& keyDown,
                                     KeyPress&& keyPress)
{
    KeyDispatchResult r;
    r.key = virtualKeyOf(e);
    const TShiftState shift = shiftStateOf(e);
    if (r.key != 0) {
        keyDown(r.key, shift);
        if (r.key == 0)
            return r;
    }
    r.ch = keyCharOf(e);
    if (!r.ch.isNull()) {
        if (!previewFormKeyPress(control, r.ch))
            return r;
        keyPress(r.ch);
        if (r.ch.isNull())
            return r;
    }
    r.runNative = true;
    return r;
}
