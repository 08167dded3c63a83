#include "report/PdfGlyphEmbedder.h"

#include "platform/text/Cp932.h"
#include "platform/ui/Fonts.h"
#include "report/CidWidths.h"
#include "report/FontCMaps.h"
#include "report/InstalledFonts.h"
#include "report/PdfContentRecoder.h"
#include "platform/report/PdfObjectReader.h"
#include "report/PdfRewriter.h"
#include "report/RksjCidMap.h"

#include <QString>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <set>

namespace {

// The installed family that the screen draws a library font with: the
// library's "MS-PGothic,Bold" is the family "MS PGothic".
std::string substituteFamilyOf(const std::string& libraryFontName)
{
    std::string family = libraryFontName.substr(0, libraryFontName.find(','));
    for (char& c : family)
        if (c == '-')
            c = ' ';
    return substituteFamily(QString::fromStdString(family)).toStdString();
}

// The six capital letters that mark an embedded subset, the same for the
// same glyphs of the same font.
std::string subsetTag(const std::string& fontName, const CidGlyphMap& map)
{
    uint64_t hash = 14695981039346656037ull;
    auto mix = [&hash](uint64_t value) {
        hash ^= value;
        hash *= 1099511628211ull;
    };
    for (char c : fontName)
        mix(uint8_t(c));
    for (uint32_t glyph : map.glyphs())
        mix(glyph);
    std::string tag;
    for (int i = 0; i < 6; ++i, hash /= 26)
        tag += char('A' + hash % 26);
    return tag;
}

struct LibraryFont {
    int type0Number = 0;
    PdfDictionary type0;
    int cidFontNumber = 0;
    PdfDictionary cidFont;
    int descriptorNumber = 0;
    PdfDictionary descriptor;
};

// A composite font of the document: the library writes one for each of its
// Japanese fonts.
std::optional<PdfDictionary> compositeFont(const PdfObjectReader& file, int number)
{
    std::optional<PdfDictionary> font = file.dictionary(number);
    if (!font || font->name("Type") != "Font" || font->name("Subtype") != "Type0")
        return std::nullopt;
    return font;
}

// A composite font the library wrote with a CID font it does not embed.
std::optional<LibraryFont> libraryFont(const PdfObjectReader& file, int number, PdfDictionary type0)
{
    LibraryFont font;
    font.type0Number = number;
    font.type0 = std::move(type0);
    font.cidFontNumber = font.type0.reference("DescendantFonts");
    std::optional<PdfDictionary> cidFont = file.dictionary(font.cidFontNumber);
    if (!cidFont || cidFont->name("Subtype") != "CIDFontType0")
        return std::nullopt;
    font.cidFont = std::move(*cidFont);
    font.descriptorNumber = font.cidFont.reference("FontDescriptor");
    std::optional<PdfDictionary> descriptor = file.dictionary(font.descriptorNumber);
    if (!descriptor || descriptor->value("FontFile") || descriptor->value("FontFile2") ||
        descriptor->value("FontFile3"))
        return std::nullopt;
    font.descriptor = std::move(*descriptor);
    return font;
}

// The ToUnicode maps that the document's fonts share, one for each way of
// writing codes, each added to the document once, when a font first asks
// for it.
class SharedToUnicodeMaps {
public:
    SharedToUnicodeMaps(PdfRewriter& rewriter, const CodeSet& codes) : m_rewriter(rewriter), m_codes(codes) {}

    int mapFor(FontCodes form)
    {
        int& number = m_numbers[form];
        if (number == 0)
            number = m_rewriter.addObject(PdfRewriter::compressedStreamBody({}, toUnicodeCMap(m_codes, form)));
        return number;
    }

private:
    PdfRewriter& m_rewriter;
    const CodeSet& m_codes;
    std::map<FontCodes, int> m_numbers;
};

// The /W array of an embedded font, whose CIDs are the codes: each code as
// wide as the library made the CID that 90ms-RKSJ-H gives it, so that the
// text keeps the places the library laid it out at.
std::string codeWidths(const PdfDictionary& libraryCidFont, const CodeSet& codes)
{
    int defaultWidth = 1000;
    if (const std::string* dw = libraryCidFont.value("DW"))
        defaultWidth = std::atoi(dw->c_str());
    const std::string* libraryArray = libraryCidFont.value("W");
    const CidWidths library = CidWidths::parse(libraryArray ? *libraryArray : std::string(), defaultWidth);
    const RksjCidMap& cids = RksjCidMap::instance();
    std::map<uint32_t, int> widths;
    for (std::size_t code = 1; code < codes.size(); ++code)
        if (codes[code] && RksjCidMap::inCodeSpace(uint16_t(code))) {
            const int width = library.widthOf(cids.cidFor(uint16_t(code)));
            if (width != defaultWidth)
                widths[uint32_t(code)] = width;
        }
    return CidWidths::array(widths);
}

// Adds the embedded font to the document: the subset font file, the glyph of
// each code, and new versions of the library's three font objects that name
// them, encoded Identity-H, its CIDs the codes. False (and nothing added)
// when the font cannot be embedded.
bool embedFont(LibraryFont font, const CodeSet& codes, SharedToUnicodeMaps& maps, PdfRewriter& rewriter)
{
    const std::string libraryName = font.cidFont.name("BaseFont");
    const std::shared_ptr<const TrueTypeFont> trueType = installedTrueTypeFont(substituteFamilyOf(libraryName));
    if (!trueType)
        return false;
    const CidGlyphMap glyphs = CidGlyphMap::forCodes(codes, *trueType);
    if (glyphs.empty())
        return false;
    const std::string fontFile = trueType->subset(glyphs.glyphs());
    if (fontFile.empty())
        return false;
    const std::string name = subsetTag(libraryName, glyphs) + '+' + trueType->postScriptName();

    PdfDictionary fontFileDictionary;
    fontFileDictionary.set("Length1", std::to_string(fontFile.size()));
    const int fontFileNumber = rewriter.addObject(PdfRewriter::streamBody(fontFileDictionary, fontFile));
    const int glyphMapNumber = rewriter.addObject(PdfRewriter::compressedStreamBody({}, glyphs.streamBytes()));

    font.descriptor.set("FontName", '/' + name);
    font.descriptor.set("FontFile2", PdfRewriter::reference(fontFileNumber));
    rewriter.replaceObject(font.descriptorNumber, font.descriptor.text());

    font.cidFont.set("Subtype", "/CIDFontType2");
    font.cidFont.set("BaseFont", '/' + name);
    font.cidFont.set("W", codeWidths(font.cidFont, codes));
    font.cidFont.set("CIDSystemInfo", kIdentitySystemInfo);
    font.cidFont.set("CIDToGIDMap", PdfRewriter::reference(glyphMapNumber));
    rewriter.replaceObject(font.cidFontNumber, font.cidFont.text());

    font.type0.set("BaseFont", '/' + name + "-Identity-H");
    font.type0.set("Encoding", "/Identity-H");
    font.type0.set("ToUnicode", PdfRewriter::reference(maps.mapFor(FontCodes::TwoByte)));
    rewriter.replaceObject(font.type0Number, font.type0.text());
    return true;
}

// The names a page gives the embedded fonts among its resources.
std::set<std::string> embeddedFontNames(const PdfObjectReader& file, const PdfDictionary& page,
                                        const std::set<int>& embedded)
{
    std::set<std::string> names;
    const std::string* resourcesValue = page.value("Resources");
    const std::optional<PdfDictionary> resources = resourcesValue ? file.dictionaryIn(*resourcesValue) : std::nullopt;
    const std::string* fontsValue = resources ? resources->value("Font") : nullptr;
    const std::optional<PdfDictionary> fonts = fontsValue ? file.dictionaryIn(*fontsValue) : std::nullopt;
    if (fonts)
        for (const PdfDictionary::Entry& entry : fonts->entries)
            if (embedded.count(fonts->reference(entry.key)))
                names.insert(entry.key);
    return names;
}

// Writes every page's content compressed, with the strings shown in the
// embedded fonts in two-byte codes. False when a content stream cannot be read.
bool recodePages(const PdfObjectReader& file, const std::set<int>& embedded, PdfRewriter& rewriter)
{
    for (int number : file.objectNumbers()) {
        const std::optional<PdfDictionary> page = file.dictionary(number);
        if (!page || page->name("Type") != "Page")
            continue;
        const std::set<std::string> fonts = embeddedFontNames(file, *page, embedded);
        for (int contentNumber : page->references("Contents")) {
            std::optional<PdfDictionary> dictionary = file.dictionary(contentNumber);
            const std::optional<std::string_view> data = file.streamData(contentNumber);
            if (!dictionary || !data || dictionary->value("Filter"))
                return false;
            const std::optional<std::string> content = withTwoByteCodes(*data, fonts);
            if (!content)
                return false;
            // libharu writes a stream's length as an object of its own; the
            // new stream has its length in place.
            if (const int length = dictionary->reference("Length"))
                rewriter.removeObject(length);
            // The pages' text is long: the fastest level still shrinks it
            // several times over, in less time than the default level.
            rewriter.replaceObject(contentNumber, PdfRewriter::compressedStreamBody(std::move(*dictionary), *content, 1));
        }
    }
    return true;
}

} // namespace

void PdfGlyphEmbedder::addText(const std::string& fontName, std::string_view text)
{
    CodeSet& codes = m_codes[fontName];
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (isCp932LeadByte(byte) && i + 1 < text.size())
            codes.set(byte << 8 | static_cast<unsigned char>(text[++i]));
        else if (byte != '\r' && byte != '\n') // line breaks are not drawn
            codes.set(byte);
    }
}

// Every composite font that draws text gets a ToUnicode map of all the codes
// drawn, embedded or not, so that the text reads back as the list holds it.
std::string PdfGlyphEmbedder::embedInto(std::string pdf) const
{
    if (m_codes.empty()) // nothing drawn, nothing to embed or read back
        return pdf;
    PdfObjectReader file;
    if (!file.read(pdf))
        return pdf;
    PdfRewriter rewriter(file);
    const CodeSet all = allCodes();
    SharedToUnicodeMaps maps(rewriter, all);
    std::set<int> embedded;
    for (int number : file.objectNumbers()) {
        std::optional<PdfDictionary> type0 = compositeFont(file, number);
        if (!type0)
            continue;
        const std::optional<PdfDictionary> cidFont = file.dictionary(type0->reference("DescendantFonts"));
        const auto codes = m_codes.find(cidFont ? cidFont->name("BaseFont") : std::string());
        if (codes == m_codes.end()) // draws nothing: nothing to read back
            continue;
        std::optional<LibraryFont> font = libraryFont(file, number, *type0);
        if (font && embedFont(std::move(*font), codes->second, maps, rewriter)) {
            embedded.insert(number);
            continue;
        }
        type0->set("ToUnicode", PdfRewriter::reference(maps.mapFor(FontCodes::Rksj)));
        rewriter.replaceObject(number, type0->text());
    }
    if (!recodePages(file, embedded, rewriter))
        return pdf;
    std::string written = rewriter.write();
    return written.empty() ? pdf : written;
}

CodeSet PdfGlyphEmbedder::allCodes() const
{
    CodeSet all;
    for (const auto& [font, codes] : m_codes)
        all |= codes;
    return all;
}
