#pragma once

#include "platform/ui/Keys.h"

class TActionMainMenuBar2;

// Alt and a letter key (A to Z) posts the menu accelerator to the bar and
// consumes the key (key := 0, answer true); any other key is left alone
// (answer false). The menu opens after the current key handling returns.
bool PostMenuAccelerator(TActionMainMenuBar2* bar, int& key, TShiftState shift);
