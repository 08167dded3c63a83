/*
 * Checks the UI helpers. TColor values keep red in the low byte and blue in the third, named
 * system colours map to fixed RGB, and clNone is transparent. virtualKeyOf turns Qt key events
 * into virtual key numbers, using the keypad modifier to tell keypad keys apart. shiftStateOf and
 * keyCharOf give the modifier set and the character a key press delivers, and HandlerSlot holds an
 * optional callable that does nothing when empty.
 */
#include "platform/ui/Colors.h"
#include "platform/ui/HandlerSlot.h"
#include "platform/ui/Keys.h"

#include <gtest/gtest.h>

#include <QKeyEvent>

TEST(Colors, ValuesAreBlueGreenRed)
{
    struct Case { TColor value; QRgb rgb; };
    // 0xA56110 gives red 0x10 from the low byte, green 0x61 and blue 0xA5 from the third byte. A
    // set bit in the fourth byte does not change the colour.
    const Case cases[] = {
        {0xA56110, qRgb(0x10, 0x61, 0xA5)}, // a blue, not a brown
        {0x0000FF, qRgb(0xFF, 0, 0)},
        {0xCE7918, qRgb(0x18, 0x79, 0xCE)},
        {0x08FF0000, qRgb(0, 0, 0xFF)},     // a marker bit above the colour is ignored
        {clBtnFace, qRgb(0xF0, 0xF0, 0xF0)},
        {clBtnShadow, qRgb(0xA0, 0xA0, 0xA0)},
        {clWindow, qRgb(0xFF, 0xFF, 0xFF)},
        {clWindowText, qRgb(0, 0, 0)},
        {clHighlight, qRgb(0x00, 0x78, 0xD7)},
        {clGrayText, qRgb(0x6D, 0x6D, 0x6D)},
    };
    for (const Case& c : cases) {
        const QColor q = toQColor(c.value);
        EXPECT_EQ(q.rgb(), c.rgb) << std::hex << c.value;
        // Every ordinary colour is opaque; only clNone, checked below, has alpha 0.
        EXPECT_EQ(q.alpha(), 255);
    }
    EXPECT_EQ(toQColor(clNone).alpha(), 0);
    EXPECT_EQ(colorToRGB(clBtnFace), 0xF0F0F0u);
    // fromQColor puts the bytes back in the same order, returning the original value.
    EXPECT_EQ(fromQColor(QColor(0x10, 0x61, 0xA5)), 0xA56110u);
}

TEST(Keys, VirtualKeyCodesFromQtKeys)
{
    struct Case { int qtKey; Qt::KeyboardModifiers mods; int vk; };
    // Letters and top-row digits map to their ASCII codes whether or not Shift is held. Keypad
    // digits and operators get their own codes, so keypad 0 gives 96 where the top-row 0 gives 48,
    // and both Enter and Return give 13. Shift with ! gives 49, the code of the 1 key.
    const Case cases[] = {
        {Qt::Key_A, Qt::NoModifier, 65},
        {Qt::Key_Z, Qt::ShiftModifier, 90},
        {Qt::Key_0, Qt::NoModifier, 48},
        {Qt::Key_9, Qt::NoModifier, 57},
        {Qt::Key_0, Qt::KeypadModifier, 96},
        {Qt::Key_9, Qt::KeypadModifier, 105},
        {Qt::Key_Asterisk, Qt::KeypadModifier, 106},
        {Qt::Key_Plus, Qt::KeypadModifier, 107},
        {Qt::Key_Minus, Qt::KeypadModifier, 109},
        {Qt::Key_Period, Qt::KeypadModifier, 110},
        {Qt::Key_Slash, Qt::KeypadModifier, 111},
        {Qt::Key_Enter, Qt::KeypadModifier, 13},
        {Qt::Key_Return, Qt::NoModifier, 13},
        {Qt::Key_F1, Qt::NoModifier, 112},
        {Qt::Key_F4, Qt::AltModifier, 115},
        {Qt::Key_F7, Qt::NoModifier, 118},
        {Qt::Key_Delete, Qt::NoModifier, 46},
        {Qt::Key_Backspace, Qt::NoModifier, 8},
        {Qt::Key_Tab, Qt::NoModifier, 9},
        {Qt::Key_Backtab, Qt::ShiftModifier, 9},
        {Qt::Key_Escape, Qt::NoModifier, 27},
        {Qt::Key_Left, Qt::NoModifier, 37},
        {Qt::Key_Up, Qt::NoModifier, 38},
        {Qt::Key_Right, Qt::NoModifier, 39},
        {Qt::Key_Down, Qt::NoModifier, 40},
        {Qt::Key_Space, Qt::NoModifier, 32},
        {Qt::Key_Alt, Qt::AltModifier, 18},
        {Qt::Key_Minus, Qt::NoModifier, 189},
        {Qt::Key_Exclam, Qt::ShiftModifier, 49},
        {Qt::Key_Execute, Qt::NoModifier, 43},
        {Qt::Key_Cancel, Qt::NoModifier, 3},
    };
    for (const Case& c : cases) {
        // The event carries no text here, so only the key and the modifiers decide the result.
        QKeyEvent e(QEvent::KeyPress, c.qtKey, c.mods);
        EXPECT_EQ(virtualKeyOf(&e), c.vk) << "Qt key 0x" << std::hex << c.qtKey;
    }
}

TEST(Keys, ShiftStateAndKeyCharacters)
{
    // Keyboard modifiers and mouse buttons combine into one shift state.
    EXPECT_EQ(shiftStateOf(Qt::ShiftModifier | Qt::ControlModifier), ssShift | ssCtrl);
    EXPECT_EQ(shiftStateOf(Qt::AltModifier, Qt::LeftButton | Qt::RightButton), ssAlt | ssLeft | ssRight);

    struct Case { int key; Qt::KeyboardModifiers mods; QString text; char16_t ch; };
    // Ctrl with a letter and some special keys give control codes even without text. Alt with a
    // letter, Delete and function keys give 0. Otherwise the event text is used, even when the key
    // is unknown.
    const Case cases[] = {
        {Qt::Key_A, Qt::NoModifier, QStringLiteral("a"), u'a'},
        {Qt::Key_C, Qt::ControlModifier, QString(), 3},
        {Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), 13},
        {Qt::Key_Escape, Qt::NoModifier, QString(), 27},
        {Qt::Key_Backspace, Qt::NoModifier, QString(), 8},
        {Qt::Key_E, Qt::AltModifier, QStringLiteral("e"), 0},   // Alt+letter makes no key press
        {Qt::Key_Delete, Qt::NoModifier, QString(QChar(127)), 0},
        {Qt::Key_F3, Qt::NoModifier, QString(), 0},
        {Qt::Key_unknown, Qt::NoModifier, QStringLiteral("あ"), u'あ'},
    };
    for (const Case& c : cases) {
        QKeyEvent e(QEvent::KeyPress, c.key, c.mods, c.text);
        EXPECT_EQ(keyCharOf(&e).unicode(), c.ch) << "key 0x" << std::hex << c.key;
    }
}

TEST(HandlerSlot, CallsPassResultsBackAndEmptySlotsDoNothing)
{
    HandlerSlot<void(int&)> onKey;
    // An empty slot tests false and calling it does nothing. A slot with a result type returns 0
    // while empty, as the call to twice shows below.
    EXPECT_FALSE(onKey);
    int key = 13;
    onKey(key); // no handler: nothing happens
    EXPECT_EQ(key, 13);
    onKey = [](int& k) { k = 0; };
    EXPECT_TRUE(onKey.assigned());
    onKey(key);
    EXPECT_EQ(key, 0);

    HandlerSlot<int(int)> twice;
    EXPECT_EQ(twice(4), 0);
    twice = [](int v) { return 2 * v; };
    {
        // The slot is empty while detached lives, and it has its handler again once detached is
        // destroyed.
        DetachedHandler<HandlerSlot<int(int)>> detached(twice);
        EXPECT_FALSE(twice);
    }
    ASSERT_TRUE(twice);
    EXPECT_EQ(twice(4), 8);

    HandlerSlot<int(int)> copy = twice; // copies the handler, not wraps the slot
    // Clearing the original leaves the copy's handler in place.
    twice = nullptr;
    EXPECT_EQ(copy(5), 10);
}
