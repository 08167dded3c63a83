#include "report/FontCMaps.h"

#include "platform/text/Cp932.h"
#include "report/RksjCidMap.h"

#include <algorithm>
#include <cstdio>
#include <vector>

const char* const kIdentitySystemInfo = "<< /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>";

namespace {

// A CMap may list at most 100 mappings in one block.
constexpr std::size_t kMappingsPerBlock = 100;

std::string cmapStart(FontCodes form)
{
    const char* const codeSpace = form == FontCodes::Rksj ? "4 begincodespacerange\n"
                                                            "<00> <80>\n"
                                                            "<8140> <9FFC>\n"
                                                            "<A0> <DF>\n"
                                                            "<E040> <FCFC>\n"
                                                            "endcodespacerange\n"
                                                          : "1 begincodespacerange\n"
                                                            "<0000> <FFFF>\n"
                                                            "endcodespacerange\n";
    return std::string("/CIDInit /ProcSet findresource begin\n"
                       "12 dict begin\n"
                       "begincmap\n"
                       "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                       "/CMapName /") +
           (form == FontCodes::Rksj ? "RKSJ-UCS" : "Adobe-Identity-UCS") +
           " def\n"
           "/CMapType 2 def\n" +
           codeSpace;
}

const char* const kCMapEnd = "endcmap\n"
                             "CMapName currentdict /CMap defineresource pop\n"
                             "end\n"
                             "end\n";

// The lines in blocks of at most 100, each block announcing its size.
std::string blocks(const std::vector<std::string>& lines, const char* begin, const char* end)
{
    std::string text;
    for (std::size_t start = 0; start < lines.size(); start += kMappingsPerBlock) {
        const std::size_t stop = std::min(start + kMappingsPerBlock, lines.size());
        text += std::to_string(stop - start) + ' ' + begin + '\n';
        for (std::size_t i = start; i < stop; ++i)
            text += lines[i];
        text += std::string(end) + '\n';
    }
    return text;
}

std::string codeBytes(uint16_t code)
{
    return code > 0xFF ? std::string{char(code >> 8), char(code & 0xFF)} : std::string(1, char(code));
}

// In 90ms-RKSJ-H single-byte codes are written with two hex digits and
// double-byte codes with four, so that each falls in its own code space
// range; in Identity-H every code has four.
std::string hexCode(uint16_t code, FontCodes form)
{
    char text[8];
    std::snprintf(text, sizeof text, code > 0xFF || form == FontCodes::TwoByte ? "<%04X>" : "<%02X>", unsigned(code));
    return text;
}

} // namespace

// One mapping a code, the simplest form for every reader; only the codes
// drawn are listed, so the map stays small.
std::string toUnicodeCMap(const CodeSet& codes, FontCodes form)
{
    std::vector<std::string> mappings;
    for (unsigned code = 0; code < codes.size(); ++code) {
        if (!codes.test(code) || !RksjCidMap::inCodeSpace(uint16_t(code)))
            continue;
        const std::u16string decoded = cp932ToUtf16(codeBytes(uint16_t(code)));
        if (decoded.size() != 1 || decoded[0] == u'\uFFFD')
            continue;
        char character[8];
        std::snprintf(character, sizeof character, "<%04X>", unsigned(decoded[0]));
        mappings.push_back(hexCode(uint16_t(code), form) + ' ' + character + '\n');
    }
    return cmapStart(form) + blocks(mappings, "beginbfchar", "endbfchar") + kCMapEnd;
}
