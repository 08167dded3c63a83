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
