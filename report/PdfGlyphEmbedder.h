#pragma once

#include "report/CidGlyphMap.h"

#include <map>
#include <string>
#include <string_view>

// Makes a document that libharu wrote with its Japanese CID fonts, which it
// names but does not carry, carry the glyphs its text uses: from the fonts
// that the program draws those fonts with on screen (MS-Gothic with
// IPAGothic, ...). The text, its encoding and the widths stay as the library
// wrote them; the embedded fonts and the maps that read the text back as
// characters follow as an incremental update.
class PdfGlyphEmbedder {
public:
    // Records the codes of a CP932 text drawn in the library's font of that
    // name (with its style suffix, as in "MS-Gothic,Bold").
    void addText(const std::string& fontName, std::string_view text);

    // The document with the glyphs of every recorded font embedded, and every
    // font with a ToUnicode map of the recorded codes. A font whose substitute
    // is not installed, or cannot be embedded, keeps the library's glyphs; a
    // document that cannot be read stays as it is.
    std::string embedInto(std::string pdf) const;

private:
    CodeSet allCodes() const;

    std::map<std::string, CodeSet> m_codes;
};
