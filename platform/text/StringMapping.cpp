/*
 * Maps UTF-16 text to a normalised form. An optional width pass turns half-width ASCII, signs and
 * katakana into full width, then each unit may be turned from hiragana to katakana and
 * upper-cased. Only the width pass looks at the next unit, so that a half-width kana followed by a
 * voiced or semi-voiced mark becomes one composed character. The kana and case mappings work on
 * single UTF-16 units, so surrogate pairs pass through unchanged. mapString runs the width pass on
 * the whole text first, then kana and case on each unit of its result.
 */
#include "platform/text/StringMapping.h"

#include <array>
#include <cstdint>

namespace {

constexpr char16_t HalfVoicedMark = 0xFF9E;     // ﾞ
constexpr char16_t HalfSemiVoicedMark = 0xFF9F; // ﾟ

// Full-width forms of U+FF61 (｡) to U+FF9F (ﾟ). The lone marks become the
// spacing marks ゛ and ゜, as the system mapping gives them.
constexpr std::array<char16_t, 63> HalfKatakanaToFull = {
    0x3002, 0x300C, 0x300D, 0x3001, 0x30FB, 0x30F2, 0x30A1, 0x30A3, // ｡｢｣､･ｦｧｨ
    0x30A5, 0x30A7, 0x30A9, 0x30E3, 0x30E5, 0x30E7, 0x30C3, 0x30FC, // ｩｪｫｬｭｮｯｰ
    0x30A2, 0x30A4, 0x30A6, 0x30A8, 0x30AA, 0x30AB, 0x30AD, 0x30AF, // ｱｲｳｴｵｶｷｸ
    0x30B1, 0x30B3, 0x30B5, 0x30B7, 0x30B9, 0x30BB, 0x30BD, 0x30BF, // ｹｺｻｼｽｾｿﾀ
    0x30C1, 0x30C4, 0x30C6, 0x30C8, 0x30CA, 0x30CB, 0x30CC, 0x30CD, // ﾁﾂﾃﾄﾅﾆﾇﾈ
    0x30CE, 0x30CF, 0x30D2, 0x30D5, 0x30D8, 0x30DB, 0x30DE, 0x30DF, // ﾉﾊﾋﾌﾍﾎﾏﾐ
    0x30E0, 0x30E1, 0x30E2, 0x30E4, 0x30E6, 0x30E8, 0x30E9, 0x30EA, // ﾑﾒﾓﾔﾕﾖﾗﾘ
    0x30EB, 0x30EC, 0x30ED, 0x30EF, 0x30F3, 0x309B, 0x309C,         // ﾙﾚﾛﾜﾝﾞﾟ
};

// The range U+FF61 to U+FF9F is exactly the 63 entries of HalfKatakanaToFull, so c - 0xFF61 always
// indexes it.
bool isHalfKatakana(char16_t c) { return c >= 0xFF61 && c <= 0xFF9F; }

bool takesVoicedMark(char16_t half)
{
    // The full-width forms of ｶ to ﾄ and ﾊ to ﾎ have their voiced form right after them. ｳ is
    // taken apart because ウ + 1 is ェ, not ヴ.
    return (half >= 0xFF76 && half <= 0xFF84)     // ｶ to ﾄ
           || (half >= 0xFF8A && half <= 0xFF8E)  // ﾊ to ﾎ
           || half == 0xFF73;                     // ｳ (ヴ)
}

// Only ﾊ to ﾎ take the semi-voiced mark; that form sits two after the plain one, as ハ U+30CF leads
// to パ U+30D1.
bool takesSemiVoicedMark(char16_t half) { return half >= 0xFF8A && half <= 0xFF8E; }

char16_t composeVoiced(char16_t half)
{
    // ｶ maps to カ U+30AB, so +1 gives ガ U+30AC; ｳ goes straight to ヴ U+30F4.
    return half == 0xFF73 ? char16_t(0x30F4) : char16_t(HalfKatakanaToFull[half - 0xFF61] + 1);
}

// Width mapping of one character without context.
char16_t toFullWidth(char16_t c)
{
    if (c == 0x0020)
        return 0x3000;
    // Printable ASCII moves by 0xFEE0 into U+FF01 to U+FF5E: 'A' 0x41 becomes Ａ U+FF21.
    if (c >= 0x0021 && c <= 0x007E)
        return char16_t(c + 0xFEE0);
    if (isHalfKatakana(c))
        return HalfKatakanaToFull[c - 0xFF61];
    // These are the remaining signs: Latin-1 signs and the won sign go to their full-width forms,
    // and the half-width forms U+FFE8 to U+FFEE go to ordinary box-drawing, arrow and shape
    // characters.
    switch (c) {
    case 0x00A2: return 0xFFE0; // ¢
    case 0x00A3: return 0xFFE1; // £
    case 0x00AC: return 0xFFE2; // ¬
    case 0x00AF: return 0xFFE3; // ¯
    case 0x00A6: return 0xFFE4; // ¦
    case 0x00A5: return 0xFFE5; // ¥
    case 0x20A9: return 0xFFE6; // ₩
    case 0xFFE8: return 0x2502;
    case 0xFFE9: return 0x2190;
    case 0xFFEA: return 0x2191;
    case 0xFFEB: return 0x2192;
    case 0xFFEC: return 0x2193;
    case 0xFFED: return 0x25A0;
    case 0xFFEE: return 0x25CB;
    default: return c;
    }
}

std::u16string mapFullWidth(std::u16string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        // The NUL sentinel matches neither mark, so the last character is mapped alone.
        const char16_t next = i + 1 < text.size() ? text[i + 1] : u'\0';
        // "ｶﾞ" becomes "ガ", one unit for two, so the output is never longer than the input. A lone
        // ﾞ, or one after a kana that cannot take it, becomes ゛ through the table.
        if (next == HalfVoicedMark && takesVoicedMark(c)) {
            out.push_back(composeVoiced(c));
            ++i;
        } else if (next == HalfSemiVoicedMark && takesSemiVoicedMark(c)) {
            // "ﾊﾟ" becomes U+30CF + 2, which is パ U+30D1.
            out.push_back(char16_t(HalfKatakanaToFull[c - 0xFF61] + 2));
            ++i;
        } else {
            out.push_back(toFullWidth(c));
        }
    }
    return out;
}

} // namespace

char16_t toKatakana(char16_t c)
{
    // The hiragana block moves by 0x60 into katakana: あ U+3042 becomes ア U+30A2, and ゝゞ become ヽヾ.
    if (c >= 0x3041 && c <= 0x3096) // ぁ to ゖ
        return char16_t(c + 0x60);
    if (c == 0x309D || c == 0x309E) // ゝ ゞ
        return char16_t(c + 0x60);
    return c;
}

char16_t toUpperSimple(char16_t c)
{
    if (c >= u'a' && c <= u'z')
        return char16_t(c - 0x20);
    // Below U+00B5 nothing besides ASCII letters has an upper case here.
    if (c < 0x00B5)
        return c;
    if (c == 0x00B5)
        return 0x039C; // µ
    // à to þ, except ÷, move down by 0x20; ÿ goes to Ÿ U+0178, outside Latin-1.
    if ((c >= 0x00E0 && c <= 0x00FE && c != 0x00F7))
        return char16_t(c - 0x20);
    if (c == 0x00FF)
        return 0x0178;
    // In U+0100 to U+012F, U+0132 to U+0137 and U+014A to U+0177 the lower case is odd, as ā
    // U+0101 becomes Ā U+0100. In U+0139 to U+0148 and U+0179 to U+017E it is even, as ł U+0142
    // becomes Ł U+0141. Anything else in the block, such as U+0130 or U+0138, stays.
    if (c >= 0x0100 && c <= 0x017F) { // Latin Extended-A: case pairs
        if (c == 0x0131)
            return u'I';
        if (c == 0x017F)
            return u'S';
        const bool oddLower = (c <= 0x012F) || (c >= 0x0132 && c <= 0x0137) || (c >= 0x014A && c <= 0x0177);
        const bool evenLower = (c >= 0x0139 && c <= 0x0148) || (c >= 0x0179 && c <= 0x017E);
        if (oddLower && (c & 1))
            return char16_t(c - 1);
        if (evenLower && !(c & 1))
            return char16_t(c - 1);
        return c;
    }
    // α to ρ and σ to ϋ move by 0x20. Final sigma and the accented letters go through the switch
    // because their capitals are not 0x20 away.
    if ((c >= 0x03B1 && c <= 0x03C1) || (c >= 0x03C3 && c <= 0x03CB))
        return char16_t(c - 0x20); // Greek
    switch (c) {
    case 0x03C2: return 0x03A3; // final sigma
    case 0x03AC: return 0x0386;
    case 0x03AD: return 0x0388;
    case 0x03AE: return 0x0389;
    case 0x03AF: return 0x038A;
    case 0x03CC: return 0x038C;
    case 0x03CD: return 0x038E;
    case 0x03CE: return 0x038F;
    default: break;
    }
    // Cyrillic а to я move by 0x20 and ѐ to џ by 0x50, to Ѐ to Џ.
    if (c >= 0x0430 && c <= 0x044F)
        return char16_t(c - 0x20); // Cyrillic а to я
    if (c >= 0x0450 && c <= 0x045F)
        return char16_t(c - 0x50); // ѐ to џ
    if (c >= 0x2170 && c <= 0x217F)
        return char16_t(c - 0x10); // small Roman numerals
    // ⓐ U+24D0 minus 0x1A gives Ⓐ U+24B6.
    if (c >= 0x24D0 && c <= 0x24E9)
        return char16_t(c - 0x1A); // circled small letters
    if (c >= 0xFF41 && c <= 0xFF5A)
        return char16_t(c - 0x20); // full-width ａ to ｚ
    return c;
}

std::u16string mapString(std::u16string_view text, unsigned flags)
{
    // Width runs first so that the later mappings see its result: with MapFullWidth and
    // MapUpperCase, "a" becomes ａ U+FF41 and then Ａ U+FF21.
    std::u16string out = (flags & MapFullWidth) ? mapFullWidth(text) : std::u16string(text);
    for (char16_t& c : out) {
        if (flags & MapKatakana)
            c = toKatakana(c);
        if (flags & MapUpperCase)
            c = toUpperSimple(c);
    }
    return out;
}
