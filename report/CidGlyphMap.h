#pragma once

#include "report/TrueTypeFont.h"

#include <bitset>
#include <cstdint>
#include <map>
#include <set>
#include <string>

// The CP932 codes (single-byte 0x00-0xFF, double-byte lead * 256 + trail)
// that a document's text uses in one font.
using CodeSet = std::bitset<0x10000>;

// For a font embedded in place of a CID font: the glyph that each code of
// the text is drawn with, the glyph the program's CP932 decoding of the code
// gives in that font. The embedded font's encoding gives each code the CID
// of its own value, so the map is keyed by code.
class CidGlyphMap {
public:
    static CidGlyphMap forCodes(const CodeSet& codes, const TrueTypeFont& font);

    bool empty() const { return m_glyphs.empty(); }
    std::set<uint32_t> glyphs() const;
    // The CIDToGIDMap stream: the glyph id of every CID (code) from 0 to the
    // highest one mapped, two bytes each, high byte first.
    std::string streamBytes() const;

private:
    std::map<uint16_t, uint32_t> m_glyphs;
};
