#pragma once

// Maps the font family names that forms and controls use to the fonts
// installed on this system. Call once after the QApplication exists.
void installFontSubstitutions();
