#pragma once

#include <string>
#include <string_view>

// The "system ANSI code page" of the data files: CP932, always, whatever the
// locale says. Conversion goes one code point at a time, so a character that
// CP932 lacks becomes "?" and never cuts the rest of the text short; bytes
// that do not decode become U+FFFD.
std::string utf16ToCp932(std::u16string_view text);
std::u16string cp932ToUtf16(std::string_view bytes);
// The same through UTF-16, for the UTF-8 side of the database engine.
std::string cp932ToUtf8(std::string_view bytes);
std::string utf8ToCp932(std::string_view text);

// True when the byte starts a two-byte CP932 character.
bool isCp932LeadByte(unsigned char byte);
// True when the text ends with the first byte of a two-byte character whose
// second byte is missing (the text was cut inside the character).
bool endsInHalfCp932Character(std::string_view bytes);
