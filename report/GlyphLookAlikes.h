#pragma once

#include <QString>

// Characters that the report's fonts lack and that the PDF draws with a
// look-alike the fonts have, in place of a blank or a box.
char32_t glyphLookAlike(char32_t character);

// The text with every such character replaced by its look-alike, one UTF-16
// unit for one: what the PDF shows, to be measured in the report's font.
QString withGlyphLookAlikes(QString text);
