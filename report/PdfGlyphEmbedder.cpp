#include "report/PdfGlyphEmbedder.h"

#include "platform/text/Cp932.h"
#include "platform/ui/Fonts.h"
#include "report/InstalledFonts.h"
#include "report/PdfIncrementalUpdate.h"
#include "report/PdfObjectReader.h"
#include "report/ToUnicodeCMap.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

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

// The ToUnicode stream, compressed as the library compresses its pages.
std::string toUnicodeStreamBody(const CodeSet& codes)
{
    const std::string cmap = toUnicodeCMap(codes);
    QByteArray compressed = qCompress(reinterpret_cast<const uchar*>(cmap.data()), qsizetype(cmap.size()), 9);
    compressed.remove(0, 4); // Qt's own length prefix; the rest is the zlib stream
    PdfDictionary dictionary;
    dictionary.set("Filter", "/FlateDecode");
    return PdfIncrementalUpdate::streamBody(dictionary, std::string_view(compressed.constData(), std::size_t(compressed.size())));
}

// Adds the embedded font to the update: the subset font file, the glyph of
// each CID, and new versions of the library's three font objects that name
// them. False (and nothing added) when the font cannot be embedded.
bool embedFont(LibraryFont font, const CodeSet& codes, PdfIncrementalUpdate& update)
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
    const int fontFileNumber = update.addObject(PdfIncrementalUpdate::streamBody(fontFileDictionary, fontFile));
    const int glyphMapNumber = update.addObject(PdfIncrementalUpdate::streamBody({}, glyphs.streamBytes()));

    font.descriptor.set("FontName", '/' + name);
    font.descriptor.set("FontFile2", PdfIncrementalUpdate::reference(fontFileNumber));
    update.replaceObject(font.descriptorNumber, font.descriptor.text());

    font.cidFont.set("Subtype", "/CIDFontType2");
    font.cidFont.set("BaseFont", '/' + name);
    font.cidFont.set("CIDToGIDMap", PdfIncrementalUpdate::reference(glyphMapNumber));
    update.replaceObject(font.cidFontNumber, font.cidFont.text());

    const std::string encoding = font.type0.name("Encoding");
    font.type0.set("BaseFont", '/' + name + (encoding.empty() ? std::string() : '-' + encoding));
    update.replaceObject(font.type0Number, font.type0.text());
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

// Every composite font gets the one ToUnicode map of all the codes drawn,
// embedded or not, so that the text reads back as the list holds it.
std::string PdfGlyphEmbedder::embedInto(std::string pdf) const
{
    if (m_codes.empty()) // nothing drawn, nothing to embed or read back
        return pdf;
    PdfObjectReader file;
    if (!file.read(pdf))
        return pdf;
    PdfIncrementalUpdate update(file);
    int toUnicodeNumber = 0;
    for (int number : file.objectNumbers()) {
        std::optional<PdfDictionary> type0 = compositeFont(file, number);
        if (!type0)
            continue;
        if (toUnicodeNumber == 0)
            toUnicodeNumber = update.addObject(toUnicodeStreamBody(allCodes()));
        type0->set("ToUnicode", PdfIncrementalUpdate::reference(toUnicodeNumber));
        update.replaceObject(number, type0->text());
        std::optional<LibraryFont> font = libraryFont(file, number, std::move(*type0));
        if (!font)
            continue;
        const auto codes = m_codes.find(font->cidFont.name("BaseFont"));
        if (codes != m_codes.end())
            embedFont(std::move(*font), codes->second, update);
    }
    return update.appendTo(std::move(pdf));
}

CodeSet PdfGlyphEmbedder::allCodes() const
{
    CodeSet all;
    for (const auto& [font, codes] : m_codes)
        all |= codes;
    return all;
}
