// The strings shown in an embedded font are written anew in two-byte codes;
// all else in the content stream stays as libharu wrote it.
#include "report/PdfContentRecoder.h"

#include <gtest/gtest.h>

// Only strings shown by Tj, ', " and TJ while a listed font is current are rewritten, as hex with
// two bytes per character. A single byte b becomes 00 b and a lead byte keeps its trail byte.
// Literal strings are unescaped first: \101 is octal 41 and a backslash before a line end is
// dropped. A lead byte with no trail byte becomes 00 81. q and Q save and restore the current
// font. Strings of other operators, comments and inline image data stay as they are.
TEST(PdfContentRecoder, ShownStringsOfTheGivenFontsGetTwoByteCodes)
{
    struct Case {
        const char* what;
        std::string content;
        std::string recoded;
    };
    const Case cases[] = {
        {"single and double bytes", "BT\n/F1 12 Tf\n<41208D DD> Tj\nET\n", "BT\n/F1 12 Tf\n<004100208DDD> Tj\nET\n"},
        {"next line", "/F1 9 Tf\n<4142> '\n", "/F1 9 Tf\n<00410042> '\n"},
        {"spacing and next line", "/F1 9 Tf 1 2 <41> \"\n", "/F1 9 Tf 1 2 <0041> \"\n"},
        {"array", "/F1 9 Tf [<41> -20 (B) 5 <8140>] TJ", "/F1 9 Tf [<0041> -20 <0042> 5 <8140>] TJ"},
        {"literal escapes", "/F1 9 Tf (\\(a\\)\\\\\\101\\n\\\r\nb) Tj", "/F1 9 Tf <002800610029005C0041000A0062> Tj"},
        {"nested parentheses", "/F1 9 Tf (a(b)c) Tj", "/F1 9 Tf <00610028006200290063> Tj"},
        {"another font", "/F2 9 Tf <41> Tj /F1 9 Tf <41> Tj", "/F2 9 Tf <41> Tj /F1 9 Tf <0041> Tj"},
        {"font restored", "/F1 9 Tf q /F2 9 Tf <41> Tj Q <41> Tj", "/F1 9 Tf q /F2 9 Tf <41> Tj Q <0041> Tj"},
        {"font kept in a saved state", "/F1 9 Tf q BT <41> Tj ET Q", "/F1 9 Tf q BT <0041> Tj ET Q"},
        {"no font yet", "<41> Tj /F1 9 Tf", "<41> Tj /F1 9 Tf"},
        {"strings of other operators", "/F1 9 Tf << /A (x) >> BDC (y) Tj", "/F1 9 Tf << /A (x) >> BDC <0079> Tj"},
        {"comment", "/F1 9 Tf % (x) Tj\n<41> Tj", "/F1 9 Tf % (x) Tj\n<0041> Tj"},
        {"inline image", "BI /W 1 ID \x01(EI\n EI /F1 9 Tf <41> Tj", "BI /W 1 ID \x01(EI\n EI /F1 9 Tf <0041> Tj"},
        {"lead byte at the end", "/F1 9 Tf <4181> Tj", "/F1 9 Tf <00410081> Tj"},
        {"no text", "0 0 m 10 10 l S", "0 0 m 10 10 l S"},
    };
    for (const Case& c : cases) {
        // Only F1 counts as the embedded font here.
        const std::optional<std::string> recoded = withTwoByteCodes(c.content, {"F1"});
        ASSERT_TRUE(recoded) << c.what;
        EXPECT_EQ(*recoded, c.recoded) << c.what;
    }
}

TEST(PdfContentRecoder, ContentThatCannotBeReadIsRefused)
{
    // Each input is rejected with nullopt: an unclosed literal or hex string, a non-hex digit, a
    // stray ] or >>, and an inline image with no EI.
    for (const char* content : {"/F1 9 Tf (open Tj", "/F1 9 Tf <41 Tj", "/F1 9 Tf <4X> Tj", "] Tj", ">> x",
                                "BI ID no end"})
        EXPECT_FALSE(withTwoByteCodes(content, {"F1"})) << content;
}
