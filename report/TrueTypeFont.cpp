/*
 * Reads a TrueType font file through HarfBuzz and gives a PDF what it needs to embed it: glyph ids
 * by character or by name, a PostScript name fit for a PDF name, and a subset of the file. load
 * keeps only faces that have glyphs and both glyf and loca tables, and the returned object owns
 * the face and font handles until its destructor releases them. subset keeps the asked glyphs plus
 * glyph 0 at their own ids and drops the listed tables.
 */
#include "report/TrueTypeFont.h"

#include <hb-ot.h>
#include <hb-subset.h>
#include <hb.h>

namespace {

bool hasTable(hb_face_t* face, const char* tag)
{
    // A table the face lacks comes back as an empty blob, so a zero length means absent; the
    // reference is released either way.
    hb_blob_t* table = hb_face_reference_table(face, hb_tag_from_string(tag, 4));
    const bool present = hb_blob_get_length(table) > 0;
    hb_blob_destroy(table);
    return present;
}

// A name token of a PDF holds no white space, delimiters or '#'.
bool isPdfNameCharacter(char c)
{
    static const std::string delimiters = "()<>[]{}/%#";
    // Anything outside printable ASCII, and each delimiter, is dropped: a name "My Font#1" becomes
    // "MyFont1".
    return c > ' ' && c < 0x7F && delimiters.find(c) == std::string::npos;
}

// Tables that a PDF viewer never reads from an embedded font: text layout,
// vertical metrics, kerning, device metrics. Leaving them out also keeps the
// subset from pulling in the glyphs that layout features would substitute.
const char* const kUnusedTables[] = {"GSUB", "GPOS", "GDEF", "BASE", "JSTF", "vhea", "vmtx", "VORG",
                                     "kern", "morx", "mort", "kerx", "DSIG", "hdmx", "LTSH", "VDMX"};

} // namespace

std::shared_ptr<const TrueTypeFont> TrueTypeFont::load(const std::string& path, unsigned faceIndex)
{
    hb_blob_t* blob = hb_blob_create_from_file_or_fail(path.c_str());
    if (!blob)
        return nullptr;
    hb_face_t* face = hb_face_create(blob, faceIndex);
    hb_blob_destroy(blob);
    // A file HarfBuzz cannot parse, or a faceIndex past the file's faces, gives an empty face with
    // no glyphs, so it fails here too.
    if (hb_face_get_glyph_count(face) == 0 || !hasTable(face, "glyf") || !hasTable(face, "loca")) {
        hb_face_destroy(face);
        return nullptr;
    }
    return std::shared_ptr<const TrueTypeFont>(new TrueTypeFont(face, hb_font_create(face)));
}

TrueTypeFont::TrueTypeFont(hb_face_t* face, hb_font_t* font) : m_face(face), m_font(font) {}

TrueTypeFont::~TrueTypeFont()
{
    hb_font_destroy(m_font);
    hb_face_destroy(m_face);
}

uint32_t TrueTypeFont::glyphFor(char32_t character) const
{
    hb_codepoint_t glyph = 0;
    return hb_font_get_nominal_glyph(m_font, character, &glyph) ? glyph : 0;
}

uint32_t TrueTypeFont::glyphNamed(const std::string& name) const
{
    hb_codepoint_t glyph = 0;
    return hb_font_get_glyph_from_name(m_font, name.data(), int(name.size()), &glyph) ? glyph : 0;
}

std::string TrueTypeFont::postScriptName() const
{
    char buffer[128];
    unsigned size = sizeof buffer;
    // size goes in as the buffer's capacity and comes back as the bytes written, so a longer name
    // is cut short; a face without that name leaves 0 and gets "Font".
    hb_ot_name_get_utf8(m_face, HB_OT_NAME_ID_POSTSCRIPT_NAME, HB_LANGUAGE_INVALID, &size, buffer);
    std::string name;
    for (unsigned i = 0; i < size; ++i)
        if (isPdfNameCharacter(buffer[i]))
            name += buffer[i];
    return name.empty() ? std::string("Font") : name;
}

std::string TrueTypeFont::subset(const std::set<uint32_t>& glyphs) const
{
    hb_subset_input_t* input = hb_subset_input_create_or_fail();
    if (!input)
        return {};
    hb_set_t* glyphSet = hb_subset_input_glyph_set(input);
    hb_set_add(glyphSet, 0);
    for (uint32_t glyph : glyphs)
        hb_set_add(glyphSet, glyph);
    hb_set_t* dropped = hb_subset_input_set(input, HB_SUBSET_SETS_DROP_TABLE_TAG);
    for (const char* tag : kUnusedTables)
        hb_set_add(dropped, hb_tag_from_string(tag, 4));
    // The document's CIDToGIDMap names the font's own glyph ids.
    hb_subset_input_set_flags(input, HB_SUBSET_FLAGS_RETAIN_GIDS);
    hb_face_t* subsetFace = hb_subset_or_fail(m_face, input);
    hb_subset_input_destroy(input);
    if (!subsetFace)
        return {};
    hb_blob_t* blob = hb_face_reference_blob(subsetFace);
    unsigned length = 0;
    const char* data = hb_blob_get_data(blob, &length);
    // The data belongs to the subset face, so it is copied out before both are released; the guard
    // covers a blob that gives a null pointer.
    std::string bytes(data ? data : "", data ? length : 0);
    hb_blob_destroy(blob);
    hb_face_destroy(subsetFace);
    return bytes;
}
