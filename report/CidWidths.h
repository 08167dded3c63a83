#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

// The horizontal widths of a CID font's glyphs, in thousandths of the font
// size, as its /W array and /DW give them.
class CidWidths {
public:
    // Reads a /W array such as "[ 1 [ 500 500 ] 633 700 1000 ]"; what it
    // cannot read gives no width.
    static CidWidths parse(std::string_view array, int defaultWidth);

    int widthOf(uint32_t cid) const;
    int defaultWidth() const { return m_default; }

    // A /W array of the given widths, consecutive CIDs in one run.
    static std::string array(const std::map<uint32_t, int>& widths);

private:
    std::map<uint32_t, int> m_widths;
    int m_default = 1000;
};
