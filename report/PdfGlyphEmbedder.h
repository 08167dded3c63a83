#pragma once

#include "report/CidGlyphMap.h"

#include <map>
#include <string>
#include <string_view>

// Makes a document that libharu wrote with its Japanese CID fonts, which it
// names but does not carry, carry the glyphs its text uses: from the fonts
// that the program draws those fonts with on screen (MS-Gothic with
// IPAGothic, ...). The text's places and widths stay as the library laid
// them out; the text shown in an embedded font is written in its encoding,
// Identity-H, with two-byte codes. The file is written anew, its page
// contents compressed.
class PdfGlyphEmbedder {
public:
    // Records the codes of a CP932 text drawn in the library's font of that
    // name (with its style suffix, as in "MS-Gothic,Bold").
    void addText(const std::string& fontName, std::string_view text);

    // The document with the glyphs of every recorded font embedded, and every
    // font with a ToUnicode map of the recorded codes. A font whose substitute
    // is not installed, or cannot be embedded, keeps the library's glyphs and
    // encoding; a document that cannot be read stays as it is.
    std::string embedInto(std::string pdf) const;

private:
    CodeSet allCodes() const;

    std::map<std::string, CodeSet> m_codes;
};
