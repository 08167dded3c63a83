#pragma once

#include <string>
#include <string_view>

// Locale-free string mapping in the manner of the system's locale mapping
// function, for the quick search: every flag is applied to the whole text,
// width first, then kana, then case. The result never grows: half-width
// katakana with a voiced or semi-voiced mark become one character.
enum StringMapFlags : unsigned {
    MapFullWidth = 1u, // half-width ASCII, signs and katakana to full width
    MapKatakana = 2u,  // hiragana to katakana
    MapUpperCase = 4u, // simple one-to-one upper case
};

std::u16string mapString(std::u16string_view text, unsigned flags);

// The single-character mappings behind mapString (the width mapping needs
// context for the voiced marks and is only offered on whole texts).
char16_t toKatakana(char16_t c);
char16_t toUpperSimple(char16_t c);
