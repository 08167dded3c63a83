#pragma once

#include <QString>
#include <cstdint>

// ---- Text rules shared by the program's own edits --------------------------------

// The platform's trim: removes leading and trailing units up to U+0020
// (blanks and control characters), nothing else (U+3000 stays).
QString TrimBlanks(const QString& text);

// The first line of a text split like a string list's text (CR, LF and CR LF
// end a line); "" for an empty text or one that starts with a line break.
QString FirstTextLine(const QString& text);

// The class library's string-to-integer with a default: leading blanks and a
// sign allowed, decimal digits to the end, 32-bit range; otherwise `def`.
int32_t StrToIntDef(const QString& text, int32_t def);
