/*
 * Applies the constants of Mrvconstdef.h to widgets that already exist, one routine per kind: a
 * form, a panel, a date edit, a base edit, a combo box and a search edit. Each routine only calls
 * setters on the widget it is given and returns true. None checks for null, so callers must pass a
 * live widget.
 */
#include "controls/Mrvcontroldef.h"

#include "controls/ComboBox2.h"
#include "controls/Mrvconstdef.h"
#include "controls/TBaseEdit.h"
#include "controls/TDateEdit.h"
#include "controls/XnsSrchItemEdit.h"
#include "platform/ui/StyledForm.h"

#include <QPalette>
#include <QWidget>

// ---------------------------------------------------------------------------
// Forms and panels
// ---------------------------------------------------------------------------

bool SetFormStyle(StyledForm* form)
{
    // The form takes its colour through StyledForm's setColor, not through the palette.
    form->setColor(FormColor);
    return true;
}

bool SetPanelStyle(QWidget* panel)
{
    // The palette is copied, changed and set back. Without autoFill a plain QWidget would not
    // paint its Window colour, and update schedules the repaint.
    QPalette pal = panel->palette();
    pal.setColor(QPalette::Window, toQColor(PanelColor));
    panel->setPalette(pal);
    panel->setAutoFillBackground(true);
    panel->update();
    return true;
}

// ---------------------------------------------------------------------------
// Input controls
// ---------------------------------------------------------------------------

bool SetDateEditStyle(TDateEdit* edit)
{
    edit->SetFontName(DateEditFontName);
    edit->SetFontSize(DateEditFontSize);
    edit->SetFontColor(DateEditFontColor);
    edit->SetHeight(DateEditHeight);
    edit->SetEnterColor(DateEditEnterColor);
    edit->SetExitColor(DateEditExitColor);
    edit->SetErrorColor(DateEditErrorColor);
    edit->SetReadOnlyColor(DateEditReadOnlyColor);
    edit->SetBorderColor(DateEditBorderColor);
    edit->SetButtonUse(true);
    edit->SetImeMode(imDisable);
    // BorderStyle none: the edit has no platform border of its own.
    return true;
}

bool SetBaseEditStyle(TBaseEdit* edit)
{
    // The base edit gets the same font and colour setters plus a layout, but no error colour.
    edit->SetFontName(BaseEditFontName);
    edit->SetFontSize(BaseEditFontSize);
    edit->SetFontColor(BaseEditFontColor);
    edit->SetHeight(BaseEditHeight);
    edit->SetEnterColor(BaseEditEnterColor);
    edit->SetExitColor(BaseEditExitColor);
    edit->SetReadOnlyColor(BaseEditReadOnlyColor);
    edit->SetBorderColor(BaseEditBorderColor);
    edit->SetLayout(static_cast<TTextLayout>(BaseEditLayout));
    return true;
}

bool SetComboBoxStyle(TComboBox2* combo)
{
    combo->SetFontSize(ComboBoxFontSize);
    combo->SetItemHeight(ComboBoxItemHeight);
    // The exit and edit-box colours both take ComboBoxEditBoxColor, and selected items in the edit
    // box and in the list share one colour pair.
    combo->SetExitColor(ComboBoxEditBoxColor);
    combo->SetFontColor(ComboBoxFontColor);
    combo->SetEditBoxColor(ComboBoxEditBoxColor);
    combo->SetSelectedEditBoxColor(ComboBoxSelectedColor);
    combo->SetEditBoxFontColor(ComboBoxItemFontColor);
    combo->SetSelectedEditBoxFontColor(ComboBoxSelectedFontColor);
    combo->SetListColor(ComboBoxListColor);
    combo->SetListFontColor(ComboBoxItemFontColor);
    combo->SetSelectedListColor(ComboBoxSelectedColor);
    combo->SetSelectedListFontColor(ComboBoxSelectedFontColor);
    return true;
}

bool SetSearchEditStyle(XnsSrchItemEdit* edit)
{
    // Only the list of the search edit gets a font; no font is set for the edit text itself.
    edit->SetEnterColor(SearchEditEnterColor);
    edit->SetExitColor(SearchEditExitColor);
    edit->SetReadOnlyColor(SearchEditReadOnlyColor);
    edit->SetBorderColor(SearchEditBorderColor);
    edit->SetLayout(static_cast<TTextLayout>(SearchEditLayout));
    edit->SetListColor(SearchEditListColor);
    edit->SetSelectListColor(SearchEditSelectListColor);
    edit->SetListFontName(SearchEditListFontName);
    edit->SetListFontSize(SearchEditListFontSize);
    edit->SetListFontColor(SearchEditListFontColor);
    return true;
}
