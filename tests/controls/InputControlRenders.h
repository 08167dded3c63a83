#pragma once

#include "UiKitRenders.h"

// Renders of the input controls in their states: number edits (unfocused,
// focused, read-only, disabled, the search icon), date edits (valid, invalid,
// focused, read-only), the search edit with its open candidate list, both
// combo boxes, the speed button's faces, the special-key button and the image control.
std::vector<UiKitRender> renderInputControls();
