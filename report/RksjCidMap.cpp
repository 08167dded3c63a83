#include "report/RksjCidMap.h"

#include <hpdf.h>
#include <hpdf_encoder.h>

namespace {

bool isSingleByteCode(unsigned code) { return code <= 0x80 || (code >= 0xA0 && code <= 0xDF); }

bool isDoubleByteCode(unsigned code)
{
    const unsigned lead = code >> 8;
    const unsigned trail = code & 0xFF;
    return ((lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC)) && trail >= 0x40 && trail <= 0xFC;
}

// The CMap's notdef range: control codes are drawn as CID 231, the blank.
constexpr unsigned kLastControlCode = 0x1F;
constexpr uint16_t kBlankCid = 231;

void ignoreLibraryError(HPDF_STATUS, HPDF_STATUS, void*) {}

} // namespace

bool RksjCidMap::inCodeSpace(uint16_t code) { return isSingleByteCode(code) || isDoubleByteCode(code); }

const RksjCidMap& RksjCidMap::instance()
{
    static const RksjCidMap map;
    return map;
}

// The library carries the CMap for the text it measures; its table equals
// the standard one apart from the notdef range, which it leaves out.
RksjCidMap::RksjCidMap() : m_cids(0x10000, 0)
{
    HPDF_Doc doc = HPDF_New(ignoreLibraryError, nullptr);
    if (!doc)
        return;
    HPDF_UseJPEncodings(doc);
    if (HPDF_Encoder encoder = HPDF_GetEncoder(doc, "90ms-RKSJ-H")) {
        for (unsigned code = 0; code < 0x10000; ++code)
            if (code <= kLastControlCode)
                m_cids[code] = kBlankCid;
            else if (inCodeSpace(uint16_t(code)))
                m_cids[code] = HPDF_CMapEncoder_ToCID(encoder, HPDF_UINT16(code));
    }
    HPDF_Free(doc);
}
