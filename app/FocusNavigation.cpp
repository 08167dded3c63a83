/*
 * Moves the focus by walking Qt's focus chain from a control. Only widgets of the form that are
 * visible within it, enabled and reachable by Tab are taken. MoveFocusByEnterOrUp builds the Enter
 * and Up keys on this walk.
 */
#include "app/FocusNavigation.h"

#include <QWidget>

#include "platform/ui/Keys.h"

namespace {

bool isTabStop(const QWidget* w, const QWidget* form)
{
    return w->isVisibleTo(form) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) && form->isAncestorOf(w);
}

} // namespace

QWidget* FindNextControl(QWidget* form, QWidget* current, bool forward)
{
    if (!form || !current)
        return nullptr;
    QWidget* w = current;
    // The focus chain is a ring over every widget of the window.
    for (int guard = 0; guard < 10000; ++guard) {
        w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
        // Coming back round to current, or reaching a null link, means no other tab stop exists.
        if (!w || w == current)
            return nullptr;
        if (isTabStop(w, form))
            return w;
    }
    return nullptr;
}

bool LiesLowerOnScreen(const QWidget* other, const QWidget* control)
{
    return other->mapToGlobal(QPoint(0, 0)).y() > control->mapToGlobal(QPoint(0, 0)).y();
}

bool MoveFocusByEnterOrUp(QWidget* form, QWidget* control, int& key)
{
    if (key == VK_RETURN) {
        if (QWidget* next = FindNextControl(form, control, true))
            next->setFocus(Qt::TabFocusReason);
        key = 0;
        return true;
    }
    if (key != VK_UP)
        return false;
    QWidget* previous = FindNextControl(form, control, false);
    // Up never wraps from the first field to a lower one. When the previous control lies lower on
    // screen, the key is left unchanged, though true is still returned.
    if (previous && !LiesLowerOnScreen(previous, control)) {
        previous->setFocus(Qt::BacktabFocusReason);
        key = 0;
    }
    return true;
}
