/*
 * Lets a push button with a key-down handler keep the special keys for itself. event() takes them
 * before focus handling or shortcuts do, keyPressEvent passes other keys to the handler, and
 * keyReleaseEvent reports releases. Auto-default is off.
 */
#include "controls/ButtonEx.h"

#include <QKeyEvent>

TButtonEx::TButtonEx(QWidget* parent) : QPushButton(parent)
{
    setAutoDefault(false);
}

TButtonEx::~TButtonEx() = default;

bool TButtonEx::WantsSpecialKey(int vk) const
{
    const bool special = vk == VK_CANCEL || vk == VK_TAB || vk == VK_RETURN || vk == VK_ESCAPE
                         || (vk >= VK_LEFT && vk <= VK_DOWN) || vk == VK_EXECUTE;
    // Without a handler every key falls through to the native behaviour.
    return special && static_cast<bool>(OnKeyDown);
}

bool TButtonEx::event(QEvent* e)
{
    // Tab and the other special keys are taken before the focus moves or the
    // form acts on them.
    if (e->type() == QEvent::KeyPress || e->type() == QEvent::ShortcutOverride) {
        auto* k = static_cast<QKeyEvent*>(e);
        const int vk = virtualKeyOf(k);
        if (WantsSpecialKey(vk)) {
            // Accepting the override stops the key acting as a shortcut, so it arrives next as a
            // KeyPress.
            if (e->type() == QEvent::ShortcutOverride) {
                e->accept();
                return true;
            }
            int key = vk;
            OnKeyDown(this, key, shiftStateOf(k));
            e->accept();
            return true;
        }
    }
    return QPushButton::event(e);
}

void TButtonEx::keyPressEvent(QKeyEvent* e)
{
    int key = virtualKeyOf(e);
    if (key != 0) {
        OnKeyDown(this, key, shiftStateOf(e));
        // A handler that zeroes the key consumes it; otherwise the native button still sees it.
        if (key == 0) {
            e->accept();
            return;
        }
    }
    QPushButton::keyPressEvent(e);
}

void TButtonEx::keyReleaseEvent(QKeyEvent* e)
{
    int key = virtualKeyOf(e);
    if (key != 0)
        OnKeyUp(this, key, shiftStateOf(e));
    QPushButton::keyReleaseEvent(e);
}
