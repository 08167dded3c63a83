/*
 * Turns Alt and a capital letter into a queued system command for the menu bar, so the menu opens
 * only after the current key handling ends.
 */
#include "controls/Actionmainmenubarhelper.h"

#include "controls/ActionMainMenuBar2.h"

#include <QPointer>

bool PostMenuAccelerator(TActionMainMenuBar2* bar, int& key, TShiftState shift)
{
    if (!bar || !(shift & ssAlt) || key < 'A' || key > 'Z')
        return false;
    const quint32 wParam = (quint32(key) << 16) + TActionMainMenuBar2::SC_KEYMENU;
    QPointer<TActionMainMenuBar2> target(bar);
    QMetaObject::invokeMethod(
        bar, [target, wParam] {
            if (target)
                target->Dispatch(TActionMainMenuBar2::WM_SYSCOMMAND, wParam);
        },
        Qt::QueuedConnection);
    key = 0;
    return true;
}
