#include "platform/text/Cp932.h"

#include "platform/text/Utf8.h"

#include <array>
#include <cstdint>
#include <iconv.h>
#include <memory>
#include <mutex>
#include <vector>

namespace {

constexpr char16_t kReplacement = 0xFFFD;
constexpr uint16_t kUnmapped = 0xFFFF;

struct Cp932Tables {
    std::array<char16_t, 256> single{};          // decode of single bytes
    std::vector<char16_t> twoByte;               // [lead * 256 + trail]
    std::vector<uint16_t> encode;                // UTF-16 unit -> CP932 code (<0x100: one byte)
};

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

void fillDecodeTables(Cp932Tables& t)
{
    iconv_t cd = iconv_open("UTF-16LE", "CP932");
    t.twoByte.assign(256 * 256, kReplacement);
    char out[8];
    size_t outLen = 0;
    for (int b = 0; b < 256; ++b) {
        t.single[b] = kReplacement;
        if (isLead(static_cast<unsigned char>(b)))
            continue;
        const char in = static_cast<char>(b);
        if (cd != reinterpret_cast<iconv_t>(-1) && convertOne(cd, &in, 1, out, sizeof out, outLen) && outLen == 2)
            t.single[b] = static_cast<char16_t>(static_cast<unsigned char>(out[0]) | (static_cast<unsigned char>(out[1]) << 8));
    }
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        for (int b = 0; b < 0x80; ++b)
            t.single[b] = static_cast<char16_t>(b);
        return;
    }
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        if (!isLead(static_cast<unsigned char>(lead)))
            continue;
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            const char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
            if (convertOne(cd, in, 2, out, sizeof out, outLen) && outLen == 2)
                t.twoByte[lead * 256 + trail] = static_cast<char16_t>(
                    static_cast<unsigned char>(out[0]) | (static_cast<unsigned char>(out[1]) << 8));
        }
    }
    iconv_close(cd);
}

void fillEncodeTable(Cp932Tables& t)
{
    t.encode.assign(0x10000, kUnmapped);
    iconv_t cd = iconv_open("CP932", "UTF-16LE");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        for (int c = 0; c < 0x80; ++c)
            t.encode[c] = static_cast<uint16_t>(c);
        return;
    }
    char out[8];
    size_t outLen = 0;
    for (uint32_t c = 0; c < 0x10000; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF)
            continue;
        const char in[2] = {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
        if (!convertOne(cd, in, 2, out, sizeof out, outLen))
            continue;
        if (outLen == 1)
            t.encode[c] = static_cast<unsigned char>(out[0]);
        else if (outLen == 2)
            t.encode[c] = static_cast<uint16_t>((static_cast<unsigned char>(out[0]) << 8) | static_cast<unsigned char>(out[1]));
    }
    iconv_close(cd);

    // Best-fit mappings of the platform's converter for characters whose
    // Unicode forms differ between the JIS and the Microsoft tables.
    struct BestFit { char16_t from; uint16_t to; };
    static const BestFit bestFits[] = {
        {u'\u301C', 0x8160}, {u'\u2016', 0x8161}, {u'\u2212', 0x817C}, {u'\u00A2', 0x8191},
        {u'\u00A3', 0x8192}, {u'\u00AC', 0x81CA}, {u'\u2014', 0x815C}, {u'\u00A5', 0x5C},
        {u'\u203E', 0x7E},
    };
    for (const BestFit& f : bestFits)
        if (t.encode[f.from] == kUnmapped)
            t.encode[f.from] = f.to;
}

const Cp932Tables& tables()
{
    static std::once_flag once;
    static std::unique_ptr<Cp932Tables> instance;
    std::call_once(once, [] {
        instance = std::make_unique<Cp932Tables>();
        fillDecodeTables(*instance);
        fillEncodeTable(*instance);
    });
    return *instance;
}

} // namespace

bool isCp932LeadByte(unsigned char byte) { return isLead(byte); }

std::string utf16ToCp932(std::u16string_view text)
{
    const Cp932Tables& t = tables();
    std::string out;
    out.reserve(text.size() * 2);
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            ++i; // a character beyond the BMP has no CP932 form
            out.push_back('?');
            continue;
        }
        const uint16_t code = t.encode[c];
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
    const Cp932Tables& t = tables();
    std::u16string out;
    out.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (isLead(b)) {
            if (i + 1 < bytes.size()) {
                const auto trail = static_cast<unsigned char>(bytes[i + 1]);
                const char16_t c = t.twoByte[b * 256 + trail];
                if (c != kReplacement) {
                    out.push_back(c);
                    ++i;
                    continue;
                }
            }
            out.push_back(kReplacement);
            continue;
        }
        out.push_back(t.single[b]);
    }
    return out;
}

std::string cp932ToUtf8(std::string_view bytes) { return utf16ToUtf8(cp932ToUtf16(bytes)); }

std::string utf8ToCp932(std::string_view text) { return utf16ToCp932(utf8ToUtf16(text)); }
