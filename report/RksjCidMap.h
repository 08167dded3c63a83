#pragma once

#include <cstdint>
#include <vector>

// The CMap 90ms-RKSJ-H that the document's fonts name: a CP932 code to the
// Adobe-Japan1 CID that a viewer draws for it. Single-byte codes are
// 0x00-0xFF, double-byte codes lead * 256 + trail.
class RksjCidMap {
public:
    static const RksjCidMap& instance();

    // True when the code lies in the CMap's code space: single bytes 00-80
    // and A0-DF, two bytes with a lead of 81-9F or E0-FC and a trail of 40-FC.
    static bool inCodeSpace(uint16_t code);

    // 0 when the CMap gives the code no CID.
    uint16_t cidFor(uint16_t code) const { return m_cids[code]; }

private:
    RksjCidMap();

    std::vector<uint16_t> m_cids;
};
