#pragma once

#include "report/CidGlyphMap.h"

#include <string>

// The ToUnicode CMap of the document's fonts: each code of `codes` that lies
// in 90ms-RKSJ-H's code space to the character that the program's CP932
// decoding gives it, the character the data files and the list hold. Readers
// then search, copy and extract the list's own characters, whatever glyph
// draws them (∑ drawn with Σ's glyph reads back as ∑). Codes that decode to
// no character are left out.
std::string toUnicodeCMap(const CodeSet& codes);
