/*
 * Reads a PDF /W width array into a CID-to-width map, and writes such a map back out as a /W
 * array. parse splits the text into tokens, then walks them as runs and ranges. It stops quietly
 * at the first entry it cannot read and keeps the widths read before it. widthOf falls back to the
 * /DW default for any CID that is not in the map.
 */
#include "report/CidWidths.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <vector>

namespace {

// The array's numbers and brackets, in order; a bracket is a token of its own.
std::vector<std::string_view> tokens(std::string_view text)
{
    // Brackets need no space around them: "1[2" gives the tokens "1", "[" and "2".
    std::vector<std::string_view> result;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '[' || c == ']') {
            result.push_back(text.substr(i++, 1));
        } else if (c == ' ' || c == '\n' || c == '\r' || c == '\t') {
            ++i;
        } else {
            const std::size_t end = std::min(text.find_first_of(" \n\r\t[]", i), text.size());
            result.push_back(text.substr(i, end - i));
            i = end;
        }
    }
    return result;
}

std::optional<long> number(std::string_view token)
{
    long value = 0;
    // The whole token must be a decimal integer, so "500.5" or "+5" gives no value.
    const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
    if (error != std::errc() || end != token.data() + token.size())
        return std::nullopt;
    return value;
}

} // namespace

// The array holds runs "first [ w1 w2 ... ]" and ranges "first last w".
CidWidths CidWidths::parse(std::string_view array, int defaultWidth)
{
    CidWidths widths;
    widths.m_default = defaultWidth;
    const std::vector<std::string_view> t = tokens(array);
    // The outer bracket is optional; without it, reading starts at the first token.
    std::size_t i = !t.empty() && t[0] == "[" ? 1 : 0;
    while (i < t.size() && t[i] != "]") {
        const std::optional<long> first = number(t[i]);
        if (!first || *first < 0 || i + 1 >= t.size())
            break;
        if (t[i + 1] == "[") {
            uint32_t cid = uint32_t(*first);
            // A token in a run that is not a number sets no width, but it still uses up its CID.
            for (i += 2; i < t.size() && t[i] != "]"; ++i, ++cid)
                if (const std::optional<long> w = number(t[i]))
                    widths.m_widths[cid] = int(*w);
            ++i;
        } else if (i + 2 < t.size()) {
            const std::optional<long> last = number(t[i + 1]);
            const std::optional<long> w = number(t[i + 2]);
            // Capping the span means one range entry adds at most 65536 widths.
            if (!last || !w || *last < *first || *last - *first > 0xFFFF)
                break;
            for (long cid = *first; cid <= *last; ++cid)
                widths.m_widths[uint32_t(cid)] = int(*w);
            i += 3;
        } else {
            break;
        }
    }
    return widths;
}

int CidWidths::widthOf(uint32_t cid) const
{
    const auto found = m_widths.find(cid);
    return found == m_widths.end() ? m_default : found->second;
}

std::string CidWidths::array(const std::map<uint32_t, int>& widths)
{
    std::string text = "[";
    uint32_t next = 0;
    bool open = false;
    for (const auto& [cid, width] : widths) {
        // Example: {1:500, 2:500, 5:700} gives "[ 1 [ 500 500 ] 5 [ 700 ] ]", and an empty map
        // gives "[ ]".
        if (!open || cid != next) {
            text += open ? " ] " : " ";
            text += std::to_string(cid) + " [";
            open = true;
        }
        text += ' ' + std::to_string(width);
        next = cid + 1;
    }
    return text + (open ? " ] ]" : " ]");
}
