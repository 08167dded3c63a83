#pragma once

class QWidget;

// The control that Tab (forward) or Shift+Tab (backward) would reach from
// `current` inside `form`: visible, enabled tab stops only, wrapping around
// the form. nullptr when there is none.
QWidget* FindNextControl(QWidget* form, QWidget* current, bool forward);

// Whether `other` lies lower on the screen than `control`: the top of its
// client area, in screen coordinates, is greater.
bool LiesLowerOnScreen(const QWidget* other, const QWidget* control);

// The input fields' own keys: Enter moves the focus to the next control, Up to
// the previous one unless that lies lower on the screen (the key is then left
// to the control). True when the key was one of the two; a key acted on is
// set to 0.
bool MoveFocusByEnterOrUp(QWidget* form, QWidget* control, int& key);
