#pragma once

// Title-bar and push-button style routines, the message box caption and the
// printf-style message-box wrappers.

#include "platform/ui/MessageBoxResponder.h"
#include "platform/ui/MessageFormat.h"

#include <QString>
#include <QStringView>
#include <type_traits>

class QWidget;
class StyledForm;
class TBitBtn2;

// ---------------------------------------------------------------------------
// Title-bar and push-button styles
// ---------------------------------------------------------------------------

bool SetTitleBarStyle(StyledForm* form);
bool SetBitBtnStyleBlue(TBitBtn2* button);
bool SetBitBtnStyleRed(TBitBtn2* button);
bool SetBitBtnStyleGreen(TBitBtn2* button);
// The caption of the message box nsMsgForm.
bool SetMsgBoxCaption(const QString& text);
// When the form has a control of that name: the client width becomes its
// left, the client height its top, and the control is hidden. Otherwise
// (no such component, or not a control) nothing changes.
bool FitFormToMarker(StyledForm* form, const QString& name);

// ---------------------------------------------------------------------------
// Message boxes
// ---------------------------------------------------------------------------

// Shows the formatted message in the message box (or hands it to the
// installed responder) and answers as the box does.
int showMessageBox(MsgBoxKind kind, const QString& text);

// The wrappers take a printf-style format (see MessageFormat.h: %s a text,
// %d/%i/%ld/%u an integer, %%) and its arguments; the owner window is
// accepted and ignored. Messages have no length limit.
//   MsgBoxError, MsgBoxWarning, MsgBoxInfo: the box's modal result (2).
//   MsgBoxYesNo: 0 for はい, 1 for いいえ or a closed box.
//   MsgBoxYesNoWarning: 0 はい, 1 いいえ, 2 closed.
//   MsgBoxYesNoCancel: 0 はい, 1 いいえ, 2 キャンセル or closed.
// A format text (not a null pointer, not an owner window).
template <class T>
concept MessageFormatText = std::is_convertible_v<const T&, QStringView> &&
                            !std::is_same_v<std::decay_t<T>, std::nullptr_t>;

#define MIREVO_MSGBOX_WRAPPER(Name, Kind)                                          \
    template <class... Args>                                                       \
    int Name(QWidget*, QStringView format, const Args&... args)                    \
    {                                                                              \
        return showMessageBox(Kind, formatMessage(format, {FormatArg(args)...}));  \
    }                                                                              \
    template <class Format, class... Args>                                         \
        requires MessageFormatText<Format>                                         \
    int Name(const Format& format, const Args&... args)                            \
    {                                                                              \
        return showMessageBox(Kind, formatMessage(QStringView(format), {FormatArg(args)...})); \
    }

MIREVO_MSGBOX_WRAPPER(MsgBoxError, MsgBoxKind::Error)
MIREVO_MSGBOX_WRAPPER(MsgBoxWarning, MsgBoxKind::Warning)
MIREVO_MSGBOX_WRAPPER(MsgBoxInfo, MsgBoxKind::Info)
MIREVO_MSGBOX_WRAPPER(MsgBoxYesNo, MsgBoxKind::YesNo)
MIREVO_MSGBOX_WRAPPER(MsgBoxYesNoWarning, MsgBoxKind::YesNoWarning)
MIREVO_MSGBOX_WRAPPER(MsgBoxYesNoCancel, MsgBoxKind::YesNoCancel)

#undef MIREVO_MSGBOX_WRAPPER

// ---------------------------------------------------------------------------
// Speed button style
// ---------------------------------------------------------------------------

class TSpeedButton2;

// Font ButtonFontName and the SpeedButton* colours of Mrvconstdef, in the
// order of their declaration.
bool SetSpeedButtonStyle(TSpeedButton2* button);
