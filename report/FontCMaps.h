#pragma once

#include "report/CidGlyphMap.h"

#include <string>

// The ToUnicode maps that the document's fonts carry.

// How a font's text writes its codes.
enum class FontCodes {
    // 90ms-RKSJ-H, the encoding the library writes its text in: single bytes
    // 00-80 and A0-DF, two bytes with a lead of 81-9F or E0-FC.
    Rksj,
    // Identity-H, the encoding of the embedded fonts: every code two bytes,
    // a single-byte code b written as 00 b.
    TwoByte,
};

// The registry, ordering and supplement of the CIDs of Identity-H, as a PDF
// dictionary.
extern const char* const kIdentitySystemInfo;

// The ToUnicode map: each code of `codes` that lies in the code space of
// 90ms-RKSJ-H, written as the font's text writes it, to the character that
// the program's CP932 decoding gives it, the character the data files and
// the list hold. Readers then search, copy and extract the list's own
// characters, whatever glyph draws them (∑ drawn with Σ's glyph reads back
// as ∑). Codes that decode to no character are left out.
std::string toUnicodeCMap(const CodeSet& codes, FontCodes form);
