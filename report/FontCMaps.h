#pragma once

#include "report/CidGlyphMap.h"

#include <string>

// The CMaps that the document's fonts carry, over the code space of
// 90ms-RKSJ-H, the encoding the library writes its text in: single bytes
// 00-80 and A0-DF, two bytes with a lead of 81-9F or E0-FC.

// The encoding of an embedded font: each code to the CID of its own value
// (0x41 to CID 65, 0x8140 to CID 33088), so that each code has a glyph of
// its own and every CID lies in the code space, where MuPDF 1.21 looks for
// the CIDs of a ToUnicode map.
std::string codeAsCidCMap();
// The registry, ordering and supplement of those CIDs, as a PDF dictionary.
extern const char* const kCodeAsCidSystemInfo;
extern const char* const kCodeAsCidCMapName;

// The ToUnicode map: each code of `codes` that lies in the code space to the
// character that the program's CP932 decoding gives it, the character the
// data files and the list hold. Readers then search, copy and extract the
// list's own characters, whatever glyph draws them (∑ drawn with Σ's glyph
// reads back as ∑). Codes that decode to no character are left out.
std::string toUnicodeCMap(const CodeSet& codes);
