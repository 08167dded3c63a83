#include "report/FontCMaps.h"

#include "platform/text/Cp932.h"
#include "report/RksjCidMap.h"

#include <algorithm>
#include <cstdio>
#include <vector>

const char* const kCodeAsCidSystemInfo = "<< /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>";
const char* const kCodeAsCidCMapName = "RKSJ-CodeAsCID";

namespace {

// A CMap may list at most 100 mappings in one block.
constexpr std::size_t kMappingsPerBlock = 100;

std::string cmapStart(const std::string& systemInfo, const std::string& name, int type)
{
    return "/CIDInit /ProcSet findresource begin\n"
           "12 dict begin\n"
           "begincmap\n"
           "/CIDSystemInfo " + systemInfo + " def\n"
           "/CMapName /" + name + " def\n"
           "/CMapType " + std::to_string(type) + " def\n"
           "4 begincodespacerange\n"
           "<00> <80>\n"
           "<8140> <9FFC>\n"
           "<A0> <DF>\n"
           "<E040> <FCFC>\n"
           "endcodespacerange\n";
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

// Single-byte codes are written with two hex digits and double-byte codes
// with four, so that each falls in its own code space range.
std::string hexCode(uint16_t code)
{
    char text[8];
    std::snprintf(text, sizeof text, code > 0xFF ? "<%04X>" : "<%02X>", unsigned(code));
    return text;
}

std::string cidRange(uint16_t first, uint16_t last)
{
    return hexCode(first) + ' ' + hexCode(last) + ' ' + std::to_string(first) + '\n';
}

} // namespace

std::string codeAsCidCMap()
{
    // A range varies only in its last byte, one range a lead byte.
    std::vector<std::string> ranges{cidRange(0x00, 0x80)};
    for (unsigned lead = 0x81; lead <= 0x9F; ++lead)
        ranges.push_back(cidRange(uint16_t(lead << 8 | 0x40), uint16_t(lead << 8 | 0xFC)));
    ranges.push_back(cidRange(0xA0, 0xDF));
    for (unsigned lead = 0xE0; lead <= 0xFC; ++lead)
        ranges.push_back(cidRange(uint16_t(lead << 8 | 0x40), uint16_t(lead << 8 | 0xFC)));
    return cmapStart(kCodeAsCidSystemInfo, kCodeAsCidCMapName, 1) + blocks(ranges, "begincidrange", "endcidrange") +
           kCMapEnd;
}

// One mapping a code, the simplest form for every reader; only the codes
// drawn are listed, so the map stays small.
std::string toUnicodeCMap(const CodeSet& codes)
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
        mappings.push_back(hexCode(uint16_t(code)) + ' ' + character + '\n');
    }
    return cmapStart("<< /Registry (Adobe) /Ordering (UCS) /Supplement 0 >>", "RKSJ-UCS", 2) +
           blocks(mappings, "beginbfchar", "endbfchar") + kCMapEnd;
}
