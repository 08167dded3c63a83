/*
 * Applies the look constants to title bars, bitmap buttons and speed buttons, sets the caption of
 * the shared message form, and sizes a form's client area from a hidden marker control. Every
 * style routine answers true. The three button colour variants differ only in the ButtonStyle they
 * pass to one helper. Message boxes go to an installed responder when there is one; otherwise they
 * go to the form that ensureMsgForm returns, which also carries the caption set by
 * SetMsgBoxCaption.
 */
#include "controls/Mrvwindowdef.h"

#include "controls/BitBtn2.h"
#include "controls/Mrvconstdef.h"
#include "controls/SpeedButton2.h"
#include "controls/nsMsgFrm.h"
#include "platform/ui/StyledForm.h"
#include "platform/ui/TitleBar.h"

#include <QWidget>

// ---------------------------------------------------------------------------
// Title-bar and push-button styles
// ---------------------------------------------------------------------------

bool SetTitleBarStyle(StyledForm* form)
{
    // The three system switches and the height are set both before and after the colours, and the
    // form is repainted at the end so the new colours show.
    TitleBar* bar = form->titleBar();
    bar->setSystemButtons(false);
    bar->setSystemColors(false);
    bar->setSystemHeight(false);
    bar->setHeight(TitleBarHeight);
    bar->setBackgroundColor(TitleBarColor);
    bar->setButtonBackgroundColor(TitleBarColor);
    bar->setButtonForegroundColor(TitleBarTextColor);
    bar->setButtonHoverBackgroundColor(TitleBarButtonHoverColor);
    bar->setForegroundColor(TitleBarTextColor);
    bar->setInactiveBackgroundColor(TitleBarInactiveColor);
    bar->setButtonInactiveBackgroundColor(TitleBarInactiveColor);
    bar->setInactiveForegroundColor(TitleBarInactiveTextColor);
    bar->setSystemButtons(false);
    bar->setSystemColors(false);
    bar->setSystemHeight(false);
    bar->setHeight(TitleBarHeight);
    form->update();
    return true;
}

namespace {

// The six colours of one button variant, in the order applyButtonStyle sets them; every variant
// shares the font name.
struct ButtonStyle {
    TColor font, face, mouseEnter, down, border, disableFont;
};

// Sets the shared font name first and then the six colours.
bool applyButtonStyle(TBitBtn2* b, const ButtonStyle& s)
{
    b->SetFontName(ButtonFontName);
    b->SetFontColor(s.font);
    b->SetColor(s.face);
    b->SetMouseEnterColor(s.mouseEnter);
    b->SetDownColor(s.down);
    b->SetBorderColor(s.border);
    b->SetDisableFontColor(s.disableFont);
    return true;
}

} // namespace

bool SetBitBtnStyleBlue(TBitBtn2* button)
{
    // The initialiser order must follow the ButtonStyle fields: font, face, mouse-enter, down,
    // border, disabled font.
    return applyButtonStyle(button, {BlueButtonFontColor, BlueButtonColor, BlueButtonMouseEnterColor,
                                     BlueButtonDownColor, BlueButtonBorderColor, BlueButtonDisableFontColor});
}

bool SetBitBtnStyleRed(TBitBtn2* button)
{
    return applyButtonStyle(button, {RedButtonFontColor, RedButtonColor, RedButtonMouseEnterColor,
                                     RedButtonDownColor, RedButtonBorderColor, RedButtonDisableFontColor});
}

bool SetBitBtnStyleGreen(TBitBtn2* button)
{
    return applyButtonStyle(button, {GreenButtonFontColor, GreenButtonColor, GreenButtonMouseEnterColor,
                                     GreenButtonDownColor, GreenButtonBorderColor, GreenButtonDisableFontColor});
}

bool SetMsgBoxCaption(const QString& text)
{
    // This is the same form that showMessageBox uses when no responder is installed.
    ensureMsgForm()->setCaption(text);
    return true;
}

bool FitFormToMarker(StyledForm* form, const QString& name)
{
    QWidget* marker = nullptr;
    // Takes the first child of that name that is a widget and is neither the title bar nor the
    // client area; objects of that name that are not widgets are passed over.
    for (QObject* o : form->findChildren<QObject*>(name))
        if (auto* w = qobject_cast<QWidget*>(o); w && w != form->titleBar() && w != form->clientArea()) {
            marker = w;
            break;
        }
    // With no marker, or with an empty name, nothing changes, but the answer is still true.
    if (!marker || name.isEmpty())
        return true;
    // The marker's own Left and Top, in its parent's coordinates, as the form
    // designer placed it (also when that parent is a panel).
    form->setClientSize(marker->x(), marker->y());
    // The marker is hidden after its position is read, so it is never seen at run time.
    marker->hide();
    return true;
}

// ---------------------------------------------------------------------------
// Message boxes
// ---------------------------------------------------------------------------

int showMessageBox(MsgBoxKind kind, const QString& text)
{
    // An installed responder replaces the box entirely: no form is shown, and its answer is
    // returned unchanged.
    if (MessageBoxResponder* responder = messageBoxResponder())
        return responder->answer(kind, text);
    TnsMsgForm* box = ensureMsgForm();
    switch (kind) {
    case MsgBoxKind::Error: return box->ShowError(text);
    case MsgBoxKind::Warning: return box->ShowWarning(text);
    case MsgBoxKind::Info: return box->ShowInfo(text);
    case MsgBoxKind::YesNo: return box->ShowYesNo(text);
    case MsgBoxKind::YesNoWarning: return box->ShowYesNoWarning(text);
    case MsgBoxKind::YesNoCancel: return box->ShowYesNoCancel(text);
    }
    // Reached only for a kind outside the six cases.
    return mrCancel;
}

// ---------------------------------------------------------------------------
// Speed button style
// ---------------------------------------------------------------------------

bool SetSpeedButtonStyle(TSpeedButton2* button)
{
    // The font comes first, then the ten colours.
    button->SetFontName(ButtonFontName);
    button->SetFontColor(SpeedButtonFontColor);
    button->SetColor(SpeedButtonColor);
    button->SetDownColor(SpeedButtonDownColor);
    button->SetMouseEnterColor(SpeedButtonMouseEnterColor);
    button->SetMouseDownColor(SpeedButtonMouseDownColor);
    button->SetDisableFontColor(SpeedButtonDisableFontColor);
    button->SetBorderColor(SpeedButtonBorderColor);
    button->SetDownBorderColor(SpeedButtonDownBorderColor);
    button->SetDownFontColor(SpeedButtonDownFontColor);
    return true;
}
