/*
 * Maps ∑, the one character listed, to Σ, and swaps every such character in a string.
 */
#include "report/GlyphLookAlikes.h"

char32_t glyphLookAlike(char32_t character)
{
    switch (character) {
    case U'\u2211': return U'\u03A3'; // N-ARY SUMMATION as GREEK CAPITAL LETTER SIGMA
    // Zero means there is no look-alike.
    default: return 0;
    }
}

QString withGlyphLookAlikes(QString text)
{
    for (qsizetype i = 0; i < text.size(); ++i)
        if (const char32_t lookAlike = glyphLookAlike(text.at(i).unicode()))
            text[i] = QChar(char16_t(lookAlike));
    return text;
}
