#pragma once

// Style routines for forms, panels and input controls. Each sets the control's
// properties from the constants of Mrvconstdef, in a fixed order, and answers true.

class QWidget;
class StyledForm;

// ---------------------------------------------------------------------------
// Forms and panels
// ---------------------------------------------------------------------------

// The form's client colour := FormColor.
bool SetFormStyle(StyledForm* form);
// The panel's colour := PanelColor (the panel paints its background).
bool SetPanelStyle(QWidget* panel);

// ---------------------------------------------------------------------------
// Input controls
// ---------------------------------------------------------------------------

class TDateEdit;
class TBaseEdit;
class TComboBox2;
class XnsSrchItemEdit;

// Font "ＭＳ Ｐゴシック" 10 pt black, height 22, the date edit colours, the
// calendar button on, input method off, no platform border.
bool SetDateEditStyle(TDateEdit* edit);
// Font "ＭＳ Ｐゴシック" 10 pt black, height 21, the number edit colours, centred layout.
bool SetBaseEditStyle(TBaseEdit* edit);
// Font size 9 (the name stays), item height 17, the item colours.
bool SetComboBoxStyle(TComboBox2* combo);
// The search edit's colours and centred layout, and its list's colours and
// font ("ＭＳ Ｐゴシック" 9 pt); the edit's own font stays.
bool SetSearchEditStyle(XnsSrchItemEdit* edit);
