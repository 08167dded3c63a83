#include "platform/text/Cp932.h"

#include "platform/text/Utf8.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <iconv.h>
#include <memory>
#include <mutex>

namespace {

constexpr char16_t kReplacement = 0xFFFD;
constexpr uint16_t kUnmapped = 0xFFFF;

bool isLead(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// Converts one short sequence with iconv; false when iconv rejects it.
bool convertOne(iconv_t cd, const char* in, size_t inLen, char* out, size_t outCap, size_t& outLen)
{
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char* inPtr = const_cast<char*>(in);
    char* outPtr = out;
    size_t inLeft = inLen, outLeft = outCap;
    if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1) || inLeft != 0)
        return false;
    if (iconv(cd, nullptr, nullptr, &outPtr, &outLeft) == static_cast<size_t>(-1))
        return false;
    outLen = outCap - outLeft;
    return true;
}

// The CP932 code of one UTF-16 unit as the platform's converter gives it,
// with the best-fit mappings below; kUnmapped when there is none.
uint16_t convertUnit(iconv_t cd, char16_t c)
{
    if (c >= 0xD800 && c <= 0xDFFF)
        return kUnmapped;
    if (cd == reinterpret_cast<iconv_t>(-1))
        return c < 0x80 ? c : kUnmapped;
    const char in[2] = {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
    char out[8];
    size_t outLen = 0;
    if (convertOne(cd, in, 2, out, sizeof out, outLen)) {
        if (outLen == 1)
            return static_cast<unsigned char>(out[0]);
        if (outLen == 2)
            return static_cast<uint16_t>((static_cast<unsigned char>(out[0]) << 8) | static_cast<unsigned char>(out[1]));
    }
    // Best-fit mappings of the platform's converter for characters whose
    // Unicode forms differ between the JIS and the Microsoft tables.
    struct BestFit { char16_t from; uint16_t to; };
    static const BestFit bestFits[] = {
        {u'\u301C', 0x8160}, {u'\u2016', 0x8161}, {u'\u2212', 0x817C}, {u'\u00A2', 0x8191},
        {u'\u00A3', 0x8192}, {u'\u00AC', 0x81CA}, {u'\u2014', 0x815C}, {u'\u00A5', 0x5C},
        {u'\u203E', 0x7E},
    };
    for (const BestFit& f : bestFits)
        if (f.from == c)
            return f.to;
    return kUnmapped;
}

// Both directions are filled one code at a time, on its first use: reading
// the data at start needs only the few hundred characters it holds, not all
// 7,000 pairs of the code page nor all 64K units of the BMP.
class DecodeCache {
public:
    DecodeCache() : m_pairs(new std::atomic<char16_t>[0x10000])
    {
        for (size_t pair = 0; pair < 0x10000; ++pair)
            m_pairs[pair].store(kNotYet, std::memory_order_relaxed);
        m_cd = iconv_open("UTF-16LE", "CP932");
        for (int b = 0; b < 256; ++b)
            m_single[b] = decodeSingle(static_cast<unsigned char>(b));
    }

    ~DecodeCache()
    {
        if (m_cd != kNoConverter)
            iconv_close(m_cd);
    }

    char16_t single(unsigned char b) const { return m_single[b]; }

    // kReplacement when the two bytes are no CP932 character.
    char16_t pair(unsigned char lead, unsigned char trail)
    {
        if (trail < 0x40 || trail > 0xFC)
            return kReplacement;
        std::atomic<char16_t>& slot = m_pairs[lead * 256 + trail];
        const char16_t known = slot.load(std::memory_order_acquire);
        if (known != kNotYet)
            return known;
        std::lock_guard<std::mutex> lock(m_mutex);
        const char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
        const char16_t c = decode(in, 2);
        slot.store(c, std::memory_order_release);
        return c;
    }

private:
    static constexpr char16_t kNotYet = 0xFFFE; // a noncharacter: never decoded
    static inline const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

    char16_t decodeSingle(unsigned char b)
    {
        if (isLead(b))
            return kReplacement;
        if (m_cd == kNoConverter)
            return b < 0x80 ? static_cast<char16_t>(b) : kReplacement;
        const char in = static_cast<char>(b);
        return decode(&in, 1);
    }

    char16_t decode(const char* in, size_t inLen)
    {
        if (m_cd == kNoConverter)
            return kReplacement;
        char out[8];
        size_t outLen = 0;
        if (!convertOne(m_cd, in, inLen, out, sizeof out, outLen) || outLen != 2)
            return kReplacement;
        return static_cast<char16_t>(static_cast<unsigned char>(out[0]) | (static_cast<unsigned char>(out[1]) << 8));
    }

    std::array<char16_t, 256> m_single{};
    std::unique_ptr<std::atomic<char16_t>[]> m_pairs; // [lead * 256 + trail]
    std::mutex m_mutex;
    iconv_t m_cd = kNoConverter;
};

DecodeCache& decodeCache()
{
    static DecodeCache cache;
    return cache;
}

class EncodeCache {
public:
    EncodeCache() : m_codes(new std::atomic<uint16_t>[0x10000])
    {
        for (size_t c = 0; c < 0x10000; ++c)
            m_codes[c].store(kNotYet, std::memory_order_relaxed);
    }

    uint16_t code(char16_t c)
    {
        const uint16_t known = m_codes[c].load(std::memory_order_acquire);
        if (known != kNotYet)
            return known;
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_opened) {
            m_cd = iconv_open("CP932", "UTF-16LE");
            m_opened = true;
        }
        const uint16_t code = convertUnit(m_cd, c);
        m_codes[c].store(code, std::memory_order_release);
        return code;
    }

private:
    static constexpr uint16_t kNotYet = 0xFFFE;
    std::unique_ptr<std::atomic<uint16_t>[]> m_codes;
    std::mutex m_mutex;
    iconv_t m_cd = reinterpret_cast<iconv_t>(-1);
    bool m_opened = false;
};

EncodeCache& encodeCache()
{
    static EncodeCache cache;
    return cache;
}

} // namespace

bool isCp932LeadByte(unsigned char byte) { return isLead(byte); }

bool endsInHalfCp932Character(std::string_view bytes)
{
    // Lead bytes are also valid trail bytes, so the characters are followed
    // from the start: a lead byte pairs with the next byte when that can be a
    // trail byte.
    auto isTrail = [](unsigned char b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC); };
    size_t i = 0;
    while (i < bytes.size()) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (!isLead(b)) {
            ++i;
        } else if (i + 1 == bytes.size()) {
            return true;
        } else {
            i += isTrail(static_cast<unsigned char>(bytes[i + 1])) ? 2 : 1;
        }
    }
    return false;
}

std::string utf16ToCp932(std::u16string_view text)
{
    EncodeCache& encode = encodeCache();
    std::string out;
    out.reserve(text.size() * 2);
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            ++i; // a character beyond the BMP has no CP932 form
            out.push_back('?');
            continue;
        }
        const uint16_t code = encode.code(c);
        if (code == kUnmapped)
            out.push_back('?');
        else if (code < 0x100)
            out.push_back(static_cast<char>(code));
        else {
            out.push_back(static_cast<char>(code >> 8));
            out.push_back(static_cast<char>(code & 0xFF));
        }
    }
    return out;
}

std::u16string cp932ToUtf16(std::string_view bytes)
{
    DecodeCache& decode = decodeCache();
    std::u16string out;
    out.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (isLead(b)) {
            if (i + 1 < bytes.size()) {
                const auto trail = static_cast<unsigned char>(bytes[i + 1]);
                const char16_t c = decode.pair(b, trail);
                if (c != kReplacement) {
                    out.push_back(c);
                    ++i;
                    continue;
                }
            }
            out.push_back(kReplacement);
            continue;
        }
        out.push_back(decode.single(b));
    }
    return out;
}

std::string cp932ToUtf8(std::string_view bytes) { return utf16ToUtf8(cp932ToUtf16(bytes)); }

std::string utf8ToCp932(std::string_view text) { return utf16ToCp932(utf8ToUtf16(text)); }
