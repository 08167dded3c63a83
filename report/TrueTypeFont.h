#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>

struct hb_face_t;
struct hb_font_t;

// A font file with TrueType outlines, as a PDF can embed it: its glyphs by
// character and by name, and subsets that keep the glyph ids.
class TrueTypeFont {
public:
    // Null when the file cannot be read or has no TrueType outlines.
    static std::shared_ptr<const TrueTypeFont> load(const std::string& path, unsigned faceIndex = 0);
    ~TrueTypeFont();
    TrueTypeFont(const TrueTypeFont&) = delete;
    TrueTypeFont& operator=(const TrueTypeFont&) = delete;

    // The glyph the font's character map gives; 0 (.notdef) when it has none.
    uint32_t glyphFor(char32_t character) const;
    // 0 when the font has no glyph of that name.
    uint32_t glyphNamed(const std::string& name) const;
    // The PostScript name, reduced to the characters a PDF name may hold.
    std::string postScriptName() const;
    // The font file with only these glyphs' outlines (and .notdef), every
    // glyph keeping its id; empty when the subset cannot be made.
    std::string subset(const std::set<uint32_t>& glyphs) const;

private:
    TrueTypeFont(hb_face_t* face, hb_font_t* font);

    hb_face_t* m_face;
    hb_font_t* m_font;
};
