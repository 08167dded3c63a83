#include "report/ToUnicodeCMap.h"

#include "platform/text/Cp932.h"
#include "report/RksjCidMap.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// A CMap may list at most 100 mappings in one bfchar block.
constexpr std::size_t kMappingsPerBlock = 100;

struct Mapping {
    uint16_t code;
    char16_t character;
};

std::string codeBytes(uint16_t code)
{
    return code > 0xFF ? std::string{char(code >> 8), char(code & 0xFF)} : std::string(1, char(code));
}

std::vector<Mapping> mappingsOf(const CodeSet& codes)
{
    std::vector<Mapping> mappings;
    for (unsigned code = 0; code < codes.size(); ++code) {
        if (!codes.test(code) || !RksjCidMap::inCodeSpace(uint16_t(code)))
            continue;
        const std::u16string decoded = cp932ToUtf16(codeBytes(uint16_t(code)));
        if (decoded.size() == 1 && decoded[0] != u'\uFFFD')
            mappings.push_back({uint16_t(code), decoded[0]});
    }
    return mappings;
}

// Single-byte codes are written with two hex digits and double-byte codes
// with four, so that each falls in its own code space range.
std::string mappingLine(const Mapping& mapping)
{
    char line[24];
    if (mapping.code > 0xFF)
        std::snprintf(line, sizeof line, "<%04X> <%04X>\n", unsigned(mapping.code), unsigned(mapping.character));
    else
        std::snprintf(line, sizeof line, "<%02X> <%04X>\n", unsigned(mapping.code), unsigned(mapping.character));
    return line;
}

} // namespace

// Single mappings only: Ghostscript's text extraction misreads bfrange runs
// of such a mixed code space, and the map stays small after compression.
std::string toUnicodeCMap(const CodeSet& codes)
{
    std::string cmap =
        "/CIDInit /ProcSet findresource begin\n"
        "12 dict begin\n"
        "begincmap\n"
        "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
        "/CMapName /RKSJ-UCS def\n"
        "/CMapType 2 def\n"
        "4 begincodespacerange\n"
        "<00> <80>\n"
        "<8140> <9FFC>\n"
        "<A0> <DF>\n"
        "<E040> <FCFC>\n"
        "endcodespacerange\n";
    const std::vector<Mapping> mappings = mappingsOf(codes);
    for (std::size_t start = 0; start < mappings.size(); start += kMappingsPerBlock) {
        const std::size_t end = std::min(start + kMappingsPerBlock, mappings.size());
        cmap += std::to_string(end - start) + " beginbfchar\n";
        for (std::size_t i = start; i < end; ++i)
            cmap += mappingLine(mappings[i]);
        cmap += "endbfchar\n";
    }
    cmap +=
        "endcmap\n"
        "CMapName currentdict /CMap defineresource pop\n"
        "end\n"
        "end\n";
    return cmap;
}
