/*
 * Converts between UTF-16 and UTF-8 one code point at a time. utf16ToNative pairs surrogates and
 * encodes each code point with appendUtf8. nativeToUtf16 decodes each code point with decodeUtf8
 * and re-encodes it with appendUtf16. Both reserve one output unit per input unit, as a starting
 * size only.
 */
#include "platform/sys/NativeText.h"

namespace {

constexpr char32_t replacementChar = 0xFFFD;

void appendUtf8(std::string& out, char32_t cp)
{
    // Example: U+00E9 is below 0x800, so it takes two bytes: 0xC0 | (0xE9 >> 6) gives 0xC3, and
    // 0x80 | (0xE9 & 0x3F) gives 0xA9.
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

void appendUtf16(std::u16string& out, char32_t cp)
{
    if (cp < 0x10000) {
        out.push_back(static_cast<char16_t>(cp));
    } else {
        // Example: U+1F600 minus 0x10000 is 0xF600, which gives a high unit of 0xD800 + 0x3D =
        // 0xD83D and a low unit of 0xDC00 + 0x200 = 0xDE00.
        cp -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    }
}

bool isHighSurrogate(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool isLowSurrogate(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }
bool isContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// Decodes one UTF-8 sequence at text[i]; advances i past what was consumed.
char32_t decodeUtf8(std::string_view text, size_t& i)
{
    // The caller must ensure i < text.size(); at least the lead byte is always consumed.
    const auto lead = static_cast<unsigned char>(text[i++]);
    if (lead < 0x80)
        return lead;
    int length = 0;
    char32_t cp = 0;
    char32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 1; cp = lead & 0x1F; minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 2; cp = lead & 0x0F; minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 3; cp = lead & 0x07; minimum = 0x10000;
    } else {
        // A continuation byte or a byte from 0xF8 to 0xFF in lead position consumes only itself.
        return replacementChar;
    }
    for (int k = 0; k < length; ++k) {
        // A truncated sequence stops before the offending byte, so that byte is decoded again on
        // its own: C3 41 gives U+FFFD and then 'A'.
        if (i >= text.size() || !isContinuation(static_cast<unsigned char>(text[i])))
            return replacementChar;
        cp = (cp << 6) | (static_cast<unsigned char>(text[i++]) & 0x3F);
    }
    // Rejects overlong forms (C0 80 decodes to 0, below the minimum 0x80), values above U+10FFFF
    // and encoded surrogates, after all of their bytes were consumed.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return replacementChar;
    return cp;
}

} // namespace

std::string utf16ToNative(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t u = text[i];
        if (isHighSurrogate(u) && i + 1 < text.size() && isLowSurrogate(text[i + 1])) {
            // A valid pair combines back into one code point: D83D DE00 gives 0x10000 + (0x3D <<
            // 10) + 0x200 = U+1F600.
            appendUtf8(out, 0x10000 + ((char32_t(u) - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else if (isHighSurrogate(u) || isLowSurrogate(u)) {
            appendUtf8(out, replacementChar);
        } else {
            appendUtf8(out, u);
        }
    }
    return out;
}

std::u16string nativeToUtf16(std::string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size())
        appendUtf16(out, decodeUtf8(text, i));
    return out;
}
