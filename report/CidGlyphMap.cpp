#include "report/CidGlyphMap.h"

#include "platform/text/Cp932.h"
#include "report/GlyphLookAlikes.h"
#include "report/RksjCidMap.h"

#include <string_view>

namespace {

constexpr char32_t kNoCharacter = 0;

// The character a code shows, as the program decodes CP932. The control
// codes are drawn as blanks, as the standard CMap's notdef range draws them.
char32_t characterOf(uint16_t code)
{
    if (code < 0x20)
        return U' ';
    const char bytes[2] = {char(code >> 8), char(code & 0xFF)};
    const std::u16string text = code > 0xFF ? cp932ToUtf16(std::string_view(bytes, 2))
                                            : cp932ToUtf16(std::string_view(bytes + 1, 1));
    if (text.size() != 1 || text[0] == u'\uFFFD')
        return kNoCharacter;
    return text[0];
}

// The IPA fonts draw the half-width forms of the ASCII quotes, which their
// character maps give for " and ', as closing quotation marks (” ’). Their
// straight forms are the proportional ones, named, as all of these fonts'
// glyphs are, after their Adobe-Japan1 CIDs.
uint32_t straightQuote(uint16_t code, const TrueTypeFont& font)
{
    switch (code) {
    case '"': return font.glyphNamed("aj3");
    case '\'': return font.glyphNamed("aj8");
    default: return 0;
    }
}

// The glyph a code wants in the font; 0 when the font has none for it.
uint32_t glyphForCode(uint16_t code, const TrueTypeFont& font)
{
    if (const uint32_t straight = straightQuote(code, font))
        return straight;
    const char32_t character = characterOf(code);
    if (character == kNoCharacter)
        return 0;
    if (const uint32_t glyph = font.glyphFor(character))
        return glyph;
    const char32_t substitute = glyphLookAlike(character);
    return substitute == kNoCharacter ? 0 : font.glyphFor(substitute);
}

} // namespace

CidGlyphMap CidGlyphMap::forCodes(const CodeSet& codes, const TrueTypeFont& font)
{
    CidGlyphMap map;
    for (std::size_t code = 1; code < codes.size(); ++code) {
        if (!codes[code] || !RksjCidMap::inCodeSpace(uint16_t(code)))
            continue;
        const uint32_t glyph = glyphForCode(uint16_t(code), font);
        if (glyph != 0 && glyph <= 0xFFFF)
            map.m_glyphs[uint16_t(code)] = glyph;
    }
    return map;
}

std::set<uint32_t> CidGlyphMap::glyphs() const
{
    std::set<uint32_t> glyphs;
    for (const auto& [cid, glyph] : m_glyphs)
        glyphs.insert(glyph);
    return glyphs;
}

std::string CidGlyphMap::streamBytes() const
{
    if (m_glyphs.empty())
        return {};
    std::string bytes(2 * (std::size_t(m_glyphs.rbegin()->first) + 1), '\0');
    for (const auto& [cid, glyph] : m_glyphs) {
        bytes[2 * cid] = char(glyph >> 8);
        bytes[2 * cid + 1] = char(glyph & 0xFF);
    }
    return bytes;
}
