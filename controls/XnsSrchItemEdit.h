#pragma once

#include <QEvent>
#include <cstdint>

#include "controls/OwnEditBase.h"

// The window-message hooks of the program's own edits: every event of the
// control reaches OnWndProc first and OnWndMsg second (with the event type as
// the message number; Qt events carry no message parameters, so both are 0).
using TWndProcEvent = HandlerSlot<void(QObject* sender, QEvent& message)>;
using TWndMsgEvent = HandlerSlot<void(QObject* sender, uint32_t msg, int32_t wParam, int32_t lParam)>;
