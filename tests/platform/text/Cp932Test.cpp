#include "platform/text/Cp932.h"

#include <gtest/gtest.h>

#include <iconv.h>
#include <thread>
#include <vector>

namespace {

std::string bytes(std::initializer_list<int> values)
{
    std::string s;
    for (int v : values)
        s.push_back(static_cast<char>(v));
    return s;
}

TEST(Cp932, RoundTripsJapaneseTextWithBackslashTrailBytes)
{
    const std::u16string text = u"ソ表能 在庫一覧 ABC-0001 ｱｲｳ ①";
    const std::string encoded = utf16ToCp932(text);
    EXPECT_EQ(encoded.substr(0, 6), bytes({0x83, 0x5C, 0x95, 0x5C, 0x94, 0x5C}));
    EXPECT_EQ(cp932ToUtf16(encoded), text);
}

TEST(Cp932, WaveDashIsWrittenAs8160AndReadsBackFullWidthTilde)
{
    EXPECT_EQ(utf16ToCp932(u"\u301C"), bytes({0x81, 0x60}));
    EXPECT_EQ(cp932ToUtf16(bytes({0x81, 0x60})), u"\uFF5E");
}

TEST(Cp932, UnmappableCharacterBecomesQuestionMarkWithoutTruncating)
{
    EXPECT_EQ(utf16ToCp932(u"a\u00E9b\U0001F600c"), "a?b?c");
}

TEST(Cp932, UndecodableBytesBecomeReplacementCharacter)
{
    // A lead byte at the end, and a lead byte with an invalid trail byte.
    EXPECT_EQ(cp932ToUtf16(bytes({'a', 0x82})), u"a\uFFFD");
    EXPECT_EQ(cp932ToUtf16(bytes({0x82, 0x20, 'b'})), u"\uFFFD b");
}

// The platform converter's own answer for one pair; 0 when it has none.
char16_t convertedPair(iconv_t cd, unsigned char lead, unsigned char trail)
{
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
    char out[8];
    char* inPtr = in;
    char* outPtr = out;
    size_t inLeft = 2, outLeft = sizeof out;
    const bool ok = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<size_t>(-1) && inLeft == 0 &&
                    sizeof out - outLeft == 2;
    return ok ? static_cast<char16_t>(static_cast<unsigned char>(out[0]) | (static_cast<unsigned char>(out[1]) << 8)) : 0;
}

// Pairs are decoded on first use: every pair decodes as the converter says,
// in a text from several threads at once as well as alone.
TEST(Cp932, EveryPairDecodesAsTheConverterSaysFromAnyThread)
{
    iconv_t cd = iconv_open("UTF-16LE", "CP932");
    std::string text;
    std::u16string expected;
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        if (!isCp932LeadByte(static_cast<unsigned char>(lead)))
            continue;
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            const char16_t c = convertedPair(cd, lead, trail);
            if (c == 0) {
                EXPECT_EQ(cp932ToUtf16(bytes({lead, trail})).front(), u'\uFFFD') << lead << " " << trail;
                continue;
            }
            text += bytes({lead, trail});
            expected += c;
        }
    }
    iconv_close(cd);
    std::vector<std::u16string> byThread(4);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < byThread.size(); ++t)
        threads.emplace_back([&, t] { byThread[t] = cp932ToUtf16(text); });
    for (std::thread& thread : threads)
        thread.join();
    for (const std::u16string& decoded : byThread)
        EXPECT_EQ(decoded, expected);
    EXPECT_EQ(cp932ToUtf16(bytes({0x82, 0xA0, 0x88, 0x9F, 0x87, 0x40})), u"あ亜①");
}

// Lead bytes double as trail bytes (0x95 0x95 is one character), so only a
// walk from the start tells a lone lead byte at the end.
TEST(Cp932, TellsTextCutInsideATwoByteCharacter)
{
    struct Case { std::string text; bool half; };
    const Case cases[] = {
        {"", false},
        {"abc", false},
        {bytes({0x82}), true},
        {bytes({0x82, 0xA0}), false},
        {bytes({0x82, 0xA0, 0x89}), true},
        {bytes({0x95, 0x95}), false},
        {bytes({0x95, 0x95, 0x95}), true},
        {bytes({0x95, 0x5C}), false},
        {bytes({0x82, 0x2C}), false}, // a comma cannot be a trail byte: the lead stands alone
        {bytes({0xB1}), false},       // half-width katakana is one byte
        {bytes({0xE0}), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(endsInHalfCp932Character(c.text), c.half) << testing::PrintToString(c.text);
}

TEST(Cp932, AsciiIsUnchanged)
{
    EXPECT_EQ(utf16ToCp932(u"\\~\"\r\n\t"), "\\~\"\r\n\t");
    EXPECT_EQ(cp932ToUtf16("\\~\"\r\n\t"), u"\\~\"\r\n\t");
}

} // namespace
