/*
 * Unit tests for the text helpers behind the edit controls, called directly with no widget. They
 * fix how integers and reals become text with thousands separators, and how text is read back into
 * integers or reals, with the no-value sentinels on both sides. They also cover how single typed
 * units are filtered per key kind and how printf-style user formats are checked against the value
 * kind. Most cases are tables of input and expected output, looped over with the input streamed
 * into the failure message.
 */
#include <gtest/gtest.h>

#include <climits>

#include "controls/OwnEditBase.h"
#include "controls/TBaseEdit.h"

TEST(FormatAmount, GroupsDigitsNeverAfterTheMinusSign)
{
    // NOVALUE_LONG must format as an empty string. Negatives are grouped on their digits only, so
    // -100 and -123 get no comma after the sign, and INT_MIN gives -2,147,483,648.
    const struct { int32_t value; const char* text; } cases[] = {
        {NOVALUE_LONG, ""}, {0, "0"}, {999, "999"}, {1000, "1,000"}, {-100, "-100"},
        {-123, "-123"}, {-1234, "-1,234"}, {100000, "100,000"}, {-123456, "-123,456"},
        {1234567, "1,234,567"}, {INT_MIN, "-2,147,483,648"}, {INT_MAX, "2,147,483,647"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatAmount(c.value), QString::fromLatin1(c.text)) << c.value;
}

// Joining two results made one after the other checks that the second call leaves the text
// returned by the first as it was.
TEST(FormatAmount, ResultsAreIndependentValues)
{
    const QString a = FormatAmount(1000);
    const QString b = FormatAmount(2000);
    EXPECT_EQ(a + "|" + b, "1,000|2,000");
}

TEST(InsertCommas, GroupsOnlyTheIntegerPart)
{
    // Only digits before the decimal point are grouped, so the fraction 12345 stays whole. Empty
    // input gives empty output.
    EXPECT_EQ(InsertCommas("-1234.5"), "-1,234.5");
    EXPECT_EQ(InsertCommas("1234567.12345"), "1,234,567.12345");
    EXPECT_EQ(InsertCommas("-123.456"), "-123.456");
    EXPECT_EQ(InsertCommas(""), "");
}

TEST(FormatReal, DecimalsModesAndTrimming)
{
    // With mode 1 and two decimals, 1234.567 gives 1234.56, so extra digits are cut, not rounded,
    // and no commas are added.
    EXPECT_EQ(FormatReal(1234.567, 2, 1, false), "1234.56");
    // Mode 0 with no decimals sends halves toward positive infinity: 2.5 gives 3 and -2.5 gives
    // -2.
    EXPECT_EQ(FormatReal(2.5, 0, 0, false), "3");
    EXPECT_EQ(FormatReal(-2.5, 0, 0, false), "-2");
    // The last flag drops trailing zeros and a dangling point. 1.00 becomes 1 and 10.00 becomes
    // 10, keeping the integer zero, while with the flag off 1.00 stays.
    EXPECT_EQ(FormatReal(1.0, 2, 1, true), "1");
    EXPECT_EQ(FormatReal(1.5, 3, 1, true), "1.5");
    EXPECT_EQ(FormatReal(10.0, 2, 1, true), "10");
    EXPECT_EQ(FormatReal(1.0, 2, 1, false), "1.00");
    EXPECT_EQ(FormatReal(NOVALUE_DOUBLE, 2, 1, true), "");
    // A negative count of decimals is taken as none; huge values need no fixed buffer.
    EXPECT_EQ(FormatReal(7.9, -3, 1, false), "7");
    EXPECT_EQ(FormatReal(1e300, 2, 1, true).size(), 301);
    // The exact binary value of the double nearest 1e30 is printed digit for digit.
    EXPECT_EQ(FormatReal(1e30, 0, 1, false), "1000000000000000019884624838656");
}

TEST(RoundValue, Modes)
{
    // Mode 2 rounds half away from zero: 2.4 gives 2 and 2.5 gives 3.
    EXPECT_EQ(RoundValue(2.4, 2), 2);
    EXPECT_EQ(RoundValue(2.5, 2), 3);
    EXPECT_EQ(RoundValue(-2.4, 2), -2);
    EXPECT_EQ(RoundValue(-2.5, 2), -3);   // half away from zero on the negative side too
    // Mode 0 rounds up toward positive infinity (2.1 to 3, -2.7 to -2). Mode 1 cuts toward zero
    // (-2.7 to -2).
    EXPECT_EQ(RoundValue(2.1, 0), 3);
    EXPECT_EQ(RoundValue(-2.7, 0), -2);
    EXPECT_EQ(RoundValue(-2.7, 1), -2);
    EXPECT_EQ(RoundValue(2.9999996, 1), 3);  // the cut works on six decimals
    // Mode 7 is expected to hand back 2.25 as given.
    EXPECT_EQ(RoundValue(2.25, 7), 2.25);
}

TEST(CharacterFilters, AcceptedSetsPerKind)
{
    using Filter = void (*)(char16_t&);
    // Each row lists units a filter must pass unchanged and units it must refuse. Full-width
    // digits and letters are among the refused units.
    const struct { Filter filter; const char16_t* accepted; const char16_t* refused; } cases[] = {
        {FilterAlphanumeric, u"AZaz09-_", u"., %１Ａ"},
        {FilterNumber, u"09.", u"-,a１"},
        {FilterRealNumber, u"09.-", u",a+"},
        {FilterPostCode, u"09-", u"./a"},
        {FilterDate, u"09/", u"-.a"},
        {FilterCode, u"Az9%*+-._", u",/@ "},
        {FilterTelephone, u"09-", u"+(."},
        {FilterMail, u"az09!#$%&'*+-/=?^_`{|}~.@", u"AZ,() "},
    };
    for (const auto& c : cases) {
        for (const char16_t* p = c.accepted; *p; ++p) {
            char16_t key = *p;
            // The filter takes the unit by reference and refuses by writing 0 into it, so each
            // unit is copied before the call.
            c.filter(key);
            EXPECT_EQ(key, *p) << "should accept " << char(*p);
        }
        for (const char16_t* p = c.refused; *p; ++p) {
            char16_t key = *p;
            c.filter(key);
            EXPECT_EQ(key, 0) << "should refuse unit " << int(*p);
        }
        // Backspace, tab, carriage return and unit 22 must pass every filter in the table.
        for (char16_t control : {u'\b', u'\t', u'\r', char16_t(22)}) {
            char16_t key = control;
            c.filter(key);
            EXPECT_EQ(key, control);
        }
    }
}

TEST(ReadStrictInteger, Cases)
{
    // Commas anywhere are skipped and a lone minus reads as 0. A trailing minus, a point, a blank
    // or a value past the 32-bit range gives NOVALUE_LONG. A 32-character text is read, but 33
    // characters are refused.
    const struct { const char* text; int32_t value; } cases[] = {
        {"", NOVALUE_LONG}, {",123", 123}, {"1,2,3", 123}, {"-5", -5}, {"5-", NOVALUE_LONG},
        {"-", 0}, {"1.5", NOVALUE_LONG}, {"12 3", NOVALUE_LONG}, {"2147483647", INT_MAX},
        {"-2147483648", INT_MIN}, {"2147483648", NOVALUE_LONG}, {"4294967297", NOVALUE_LONG},
        {"00000000000000000000000000000001", 1}, {"000000000000000000000000000000001", NOVALUE_LONG},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadStrictInteger(QString::fromLatin1(c.text)), c.value) << c.text;
    EXPECT_EQ(ReadStrictInteger(u"１２"_qs), NOVALUE_LONG);
}

TEST(IntValueOfText, TrimsGroupsAndSaturates)
{
    // Blanks around the text are trimmed, but not the ideographic space U+3000. Overflow saturates
    // to INT_MAX or INT_MIN instead of failing, a plus sign is accepted, and leading zeros are
    // dropped.
    const struct { QString text; int32_t value; } cases[] = {
        {"   ", NOVALUE_LONG}, {" 1,234 ", 1234}, {"12 34", NOVALUE_LONG}, {"-2147483647", NOVALUE_LONG},
        {"2147483648", INT_MAX}, {"4294967297", INT_MAX}, {"-99999999999", INT_MIN}, {"+7", 7},
        {"-", NOVALUE_LONG}, {u"\u30001"_qs, NOVALUE_LONG}, {"1.0", NOVALUE_LONG}, {"0012", 12},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IntValueOfText(c.text), c.value) << c.text.toStdString();
}

TEST(RealValueOfText, Cases)
{
    // RealValueOfText trims and drops commas but refuses trailing junk. ReadRealText reads a
    // leading number, gives 0.0 when there is none, and gives NOVALUE_DOUBLE for 65 digits.
    EXPECT_EQ(RealValueOfText(" 1,234.5 "), 1234.5);
    EXPECT_EQ(RealValueOfText(""), NOVALUE_DOUBLE);
    EXPECT_EQ(RealValueOfText("1.5x"), NOVALUE_DOUBLE);
    EXPECT_EQ(ReadRealText("12.5abc"), 12.5);
    EXPECT_EQ(ReadRealText("abc"), 0.0);
    EXPECT_EQ(ReadRealText(QString(65, u'1')), NOVALUE_DOUBLE);
}

TEST(UserFormats, CheckedAgainstTheValueKind)
{
    QString out = "unchanged";
    // A format is accepted only with exactly one conversion of the right kind. The width counts
    // the sign, so %03d with -5 gives -05, and %ld and a literal %% are allowed.
    EXPECT_TRUE(FormatIntegerWith("%04d", 7, out));
    EXPECT_EQ(out, "0007");
    EXPECT_TRUE(FormatIntegerWith("%03d", -5, out));
    EXPECT_EQ(out, "-05");
    EXPECT_TRUE(FormatIntegerWith("No.%5ld%%", 42, out));
    EXPECT_EQ(out, "No.   42%");
    EXPECT_TRUE(FormatRealWith("%.2f", 1.5, out));
    EXPECT_EQ(out, "1.50");
    // out is reset so the refused cases can show that a false result leaves it untouched.
    out = "unchanged";
    EXPECT_FALSE(FormatIntegerWith("%.2f", 7, out));
    EXPECT_FALSE(FormatRealWith("%04d", 1.5, out));
    EXPECT_FALSE(FormatIntegerWith("%s", 7, out));
    EXPECT_FALSE(FormatIntegerWith("%d %d", 7, out));
    EXPECT_FALSE(FormatIntegerWith("%*d", 7, out));
    EXPECT_FALSE(FormatIntegerWith("plain", 7, out));
    EXPECT_EQ(out, "unchanged");
}

TEST(EditTextRules, TrimFirstLineAndStrToIntDef)
{
    // Tab, blank, CR and LF are trimmed, while U+3000 is kept.
    EXPECT_EQ(TrimBlanks(u"\t a b \r\n"_qs), "a b");
    EXPECT_EQ(TrimBlanks(u"\u3000a\u3000"_qs), u"\u3000a\u3000"_qs);
    // The first line ends at CR or LF alone, so a leading LF gives an empty line.
    EXPECT_EQ(FirstTextLine("abc\r\ndef"), "abc");
    EXPECT_EQ(FirstTextLine("abc\rdef"), "abc");
    EXPECT_EQ(FirstTextLine("\nabc"), "");
    EXPECT_EQ(FirstTextLine("abc"), "abc");
    // A leading blank is allowed but a trailing one is not. Empty or overflowing text returns the
    // default.
    EXPECT_EQ(StrToIntDef(" 240105", -1), 240105);
    EXPECT_EQ(StrToIntDef("240105 ", -1), -1);
    EXPECT_EQ(StrToIntDef("-12", -1), -12);
    EXPECT_EQ(StrToIntDef("", -1), -1);
    EXPECT_EQ(StrToIntDef("99999999999", -1), -1);
}
