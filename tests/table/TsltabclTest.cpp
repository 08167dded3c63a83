/*
 * Tests the in-memory table, whose rows are records numbered from 1 and whose columns are found by
 * name or by 1-based number. Its size grows to the highest cell or name written, and cells are
 * held as CP932 text, with UTF-16 overloads converting in and out. Typed getters and setters read
 * a leading number with clamping and write numbers as text, with NOVALUE constants as empty text.
 * The tests also cover record deletion and swapping, clearing, and the name lookup kept up to date
 * through renames and raw writes.
 */
#include "table/Tsltabcl.h"

#include "platform/text/EmptyValues.h"
#include "tests/support/Joined.h"

#include <gtest/gtest.h>

#include <clocale>
#include <limits>
#include <string>
#include <vector>

namespace {

TEST(TSLtabCL, ShapeFollowsTheHighestCellSet)
{
    TSLtabCL t;
    EXPECT_EQ(t.GetRecCount(), 0);
    EXPECT_EQ(t.GetColCount(), 0);
    EXPECT_EQ(t.GetCell(1, 1), "");
    EXPECT_TRUE(t.SetColName(3, "C"));
    // Naming column 3 makes three columns but no records.
    EXPECT_EQ(t.GetColCount(), 3);
    EXPECT_EQ(t.GetRecCount(), 0);
    EXPECT_EQ(t.GetColName(1), "");
    // Writing record 5 makes 5 records; records 1 to 4 read as empty.
    EXPECT_TRUE(t.SetCell(5, "C", "x"));
    EXPECT_EQ(t.GetRecCount(), 5);
    EXPECT_EQ(t.GetCell(4, 3), "");
    EXPECT_EQ(t.GetCell(5, 3), "x");
}

TEST(TSLtabCL, NamesFindTheLeftmostColumnAndUnknownNamesChangeNothing)
{
    TSLtabCL t;
    t.SetColName(1, "A");
    t.SetColName(2, "B");
    t.SetColName(3, "A");
    // Two columns are named "A" and FindCol gives the leftmost; a name in another case is not
    // found.
    EXPECT_EQ(t.FindCol("A"), 1);
    EXPECT_EQ(t.FindCol(u"B"), 2);
    EXPECT_EQ(t.FindCol("a"), 0);
    t.SetCell(1, "A", "left");
    EXPECT_EQ(t.GetCell(1, 1), "left");
    EXPECT_EQ(t.GetCell(1, 3), "");
    // A write to an unknown name is refused and does not add a record.
    EXPECT_FALSE(t.SetCell(1, "Z", "x"));
    EXPECT_FALSE(t.SetCell(2, u"Z", u"x"));
    EXPECT_EQ(t.GetRecCount(), 1);
    EXPECT_EQ(t.GetCell(1, "Z"), "");
    EXPECT_EQ(t.GetLong(1, "Z"), NOVALUE_LONG);
    EXPECT_EQ(t.GetDouble(1, u"Z"), NOVALUE_DOUBLE);
    t.SetColName(2, "A"); // renaming refreshes the lookup
    t.SetColName(1, "X");
    EXPECT_EQ(t.FindCol("A"), 2);
    EXPECT_EQ(t.FindCol(u"A"), 2);
    // Raw position (0, 1) reaches the name of column 2, as FindCol shows after the write.
    EXPECT_TRUE(t.SetRawCell(0, 1, "R")); // a raw write of a name is seen too
    EXPECT_EQ(t.FindCol("R"), 2);
    EXPECT_EQ(t.GetCell(1, "R"), "");
    t.Clear();
    EXPECT_EQ(t.FindCol("A"), 0);
    EXPECT_EQ(t.GetColCount(), 0);
}

TEST(TSLtabCL, LookupsInColumnOrderStillReachTheLeftmostDuplicate)
{
    TSLtabCL t;
    for (const char* name : {"A", "B", "A", "～"})
        t.SetColName(t.GetColCount() + 1, name);
    for (int pass = 0; pass < 2; ++pass) { // the second pass runs on the warmed lookup
        EXPECT_EQ(t.FindCol("A"), 1);
        EXPECT_EQ(t.FindCol("B"), 2);
        // The lookup must not just return the column after the last hit; the leftmost duplicate
        // still wins.
        EXPECT_EQ(t.FindCol("A"), 1); // column 3 comes next but is not the leftmost "A"
        EXPECT_EQ(t.FindCol(u"A"), 1);
        EXPECT_EQ(t.FindCol(u"B"), 2);
        EXPECT_EQ(t.FindCol(u"A"), 1);
        EXPECT_EQ(t.FindCol(u""), 0);
    }
    t.SetColName(4, u"～");
    EXPECT_EQ(t.FindCol(u"～"), 4);
    EXPECT_EQ(t.FindCol(u"〜"), 4); // both spellings are 81 60 in CP932
}

TEST(TSLtabCL, PositionsBelowOneReadEmptyAndRefuseWrites)
{
    TSLtabCL t;
    t.SetColName(1, "A");
    t.SetSubHeader(1, "sub");
    // INT32_MIN is included so that index arithmetic that would overflow is also checked.
    for (int32_t record : {0, -1, -2, std::numeric_limits<int32_t>::min()}) {
        EXPECT_FALSE(t.SetCell(record, "A", "x")) << record;
        EXPECT_FALSE(t.SetCell(record, 1, "x")) << record;
        EXPECT_FALSE(t.SetLong(record, u"A", 5)) << record;
        EXPECT_EQ(t.GetCell(record, 1), "") << record;
    }
    EXPECT_FALSE(t.SetCell(1, 0, "x"));
    EXPECT_FALSE(t.SetCell(1, -3, "x"));
    EXPECT_FALSE(t.SetColName(0, "x"));
    // The refused writes left the name, the sub-header and the record count as they were.
    EXPECT_EQ(t.GetColName(1), "A");
    EXPECT_EQ(t.GetSubHeader(1), "sub");
    EXPECT_EQ(t.GetRecCount(), 0);
}

TEST(TSLtabCL, UnicodeFormsGoThroughCp932)
{
    TSLtabCL t;
    t.SetColName(1, u"品名");
    EXPECT_EQ(t.GetColName(1), "\x95\x69\x96\xBC");
    EXPECT_TRUE(t.SetCell(1, u"品名", u"ソ表能〜😀x"));
    // A character with no CP932 form comes back as '?'.
    EXPECT_EQ(t.GetCell(1, u"品名"), "\x83\x5C\x95\x5C\x94\x5C\x81\x60?x");
    std::vector<std::u16string> names;
    t.GetColNames(names);
    // GetColNames converts the stored name back to UTF-16.
    EXPECT_EQ(names, std::vector<std::u16string>{u"品名"});
}

TEST(TSLtabCL, GettersReturnIndependentCopies)
{
    TSLtabCL t;
    t.SetCell(1, 1, "first");
    t.SetCell(2, 1, "second");
    // Both values are held at once, so a getter that returned a shared buffer would show "second"
    // twice.
    const std::string a = t.GetCell(1, 1);
    const std::string b = t.GetCell(2, 1);
    EXPECT_EQ(a, "first");
    EXPECT_EQ(b, "second");
}

TEST(TSLtabCL, LongsReadTheLeadingNumberAndClamp)
{
    struct Case { const char* text; int32_t value; };
    // Leading whitespace and a sign are read and trailing text is ignored; text with no number
    // gives 0, but empty text gives NOVALUE_LONG. Values past the int32 range clamp to its limits.
    const Case cases[] = {
        {"12abc", 12}, {"abc", 0}, {" 7", 7}, {"\t-5x", -5}, {"+5", 5}, {"", NOVALUE_LONG},
        {"-2147483647", NOVALUE_LONG}, {"-2147483648", std::numeric_limits<int32_t>::min()},
        {"2147483647", 2147483647}, {"2147483648", 2147483647}, {"3000000000", 2147483647},
        {"99999999999999999999999", 2147483647}, {"-99999999999", std::numeric_limits<int32_t>::min()},
    };
    TSLtabCL t;
    t.SetColName(1, "N");
    for (const Case& c : cases) {
        t.SetCell(1, "N", c.text);
        EXPECT_EQ(t.GetLong(1, "N"), c.value) << c.text;
        // Lookup by name and by number must parse the same way.
        EXPECT_EQ(t.GetLong(1, 1), c.value) << c.text;
    }
    t.SetCell(1, "N", "-2147483647");
    // "-2147483647" reads as NOVALUE_LONG, so GetLongDef gives the default for it as it does for
    // empty text.
    EXPECT_EQ(t.GetLongDef(1, "N", 42), 42);
    t.SetCell(1, "N", "");
    EXPECT_EQ(t.GetLongDef(1, "N", 42), 42);
    t.SetCell(1, "N", "8");
    EXPECT_EQ(t.GetLongDef(1, "N", 42), 8);
}

TEST(TSLtabCL, SetLongWritesDecimalTextAndEmptyForNoValue)
{
    TSLtabCL t;
    t.SetColName(1, "N");
    t.SetLong(1, "N", -12);
    EXPECT_EQ(t.GetCell(1, "N"), "-12");
    t.SetLong(1, u"N", std::numeric_limits<int32_t>::min());
    EXPECT_EQ(t.GetCell(1, 1), "-2147483648");
    // NOVALUE_LONG is written as empty text and reads back as NOVALUE_LONG.
    t.SetLong(1, 1, NOVALUE_LONG);
    EXPECT_EQ(t.GetCell(1, 1), "");
    EXPECT_EQ(t.GetLong(1, 1), NOVALUE_LONG);
}

TEST(TSLtabCL, DoublesFormatFixedAndTrimUnderAnyLocale)
{
    // The test main made a QApplication, which set the locale from the
    // environment; also try a decimal-comma locale when one is installed.
    std::setlocale(LC_ALL, "de_DE.UTF-8");
    struct Case { double value; int32_t decimals; const char* text; };
    // Fixed notation with trailing zeros and a bare point trimmed: 2.0 with 2 decimals gives "2",
    // −0.0001 rounds to "-0", and −1 decimals means six digits.
    const Case cases[] = {
        {1.5, 3, "1.5"}, {2.0, 2, "2"}, {100.0, 0, "100"}, {-0.0001, 2, "-0"}, {0.1234567, -1, "0.123457"},
        {1234.5, 1, "1234.5"}, {1e300, 2, nullptr}, {NOVALUE_DOUBLE, 2, ""},
    };
    TSLtabCL t;
    t.SetColName(1, "D");
    for (const Case& c : cases) {
        ASSERT_TRUE(t.SetDouble(1, "D", c.value, c.decimals));
        if (c.text)
            EXPECT_EQ(t.GetCell(1, "D"), c.text) << c.value;
        else
            EXPECT_EQ(t.GetCell(1, "D").size(), 301u); // no fixed buffer
    }
    t.SetDouble(1, u"D", 1.25, 2);
    // The point written under the decimal-comma locale must read back as a point.
    EXPECT_DOUBLE_EQ(t.GetDouble(1, "D"), 1.25);
    t.SetCell(1, "D", " 2.5e1xyz");
    // The leading number, exponent included, is read from the text: 2.5e1 gives 25.
    EXPECT_DOUBLE_EQ(t.GetDouble(1, 1), 25.0);
    t.SetCell(1, "D", "abc");
    // Text with no number gives 0.0, while empty text gives NOVALUE_DOUBLE.
    EXPECT_EQ(t.GetDouble(1, "D"), 0.0);
    t.SetCell(1, "D", "");
    EXPECT_EQ(t.GetDouble(1, "D"), NOVALUE_DOUBLE);
    EXPECT_EQ(t.GetDoubleDef(1, "D", 9.5), 9.5);
    t.SetCell(1, "D", "2.2250738585072014e-308");
    // This text also counts as no value, so the default comes back.
    EXPECT_EQ(t.GetDoubleDef(1, "D", 9.5), 9.5);
    std::setlocale(LC_ALL, "C");
}

TEST(TSLtabCL, HexRoundTripsWithWidth)
{
    TSLtabCL t;
    t.SetColName(1, "H");
    t.SetHex(1, "H", 0xA56110, 8);
    // Lower-case digits, zero-padded to the requested width.
    EXPECT_EQ(t.GetCell(1, "H"), "00a56110");
    EXPECT_EQ(t.GetHex(1, "H"), 0xA56110u);
    t.SetHex(1, "H", 0xFF, 60);
    // A width of 60 gives 58 zeros before "ff".
    EXPECT_EQ(t.GetCell(1, "H"), std::string(58, '0') + "ff");
    t.SetCell(1, "H", "0x1F");
    EXPECT_EQ(t.GetHex(1, "H"), 0x1Fu);
    t.SetCell(1, "H", "zz");
    EXPECT_EQ(t.GetHex(1, "H"), 0u);
    t.SetCell(1, "H", "123456789");
    // Nine hex digits exceed 32 bits, so the value clamps to 0xFFFFFFFF.
    EXPECT_EQ(t.GetHex(1, "H"), 0xFFFFFFFFu);
}

TEST(TSLtabCL, CellDefaultAppliesToEmptyText)
{
    TSLtabCL t;
    t.SetColName(1, "A");
    t.SetCell(2, "A", "v");
    EXPECT_EQ(t.GetCellDef(1, "A", "dflt"), "dflt");
    EXPECT_EQ(t.GetCellDef(2, "A", "dflt"), "v");
    // An unknown column also gets the default.
    EXPECT_EQ(t.GetCellDef(2, "nope", "dflt"), "dflt");
}

TEST(TSLtabCL, DeleteAndSwapRecordsKeepTheRest)
{
    TSLtabCL t;
    t.SetColName(1, "A");
    t.SetColName(2, "B");
    for (int r = 1; r <= 3; ++r) {
        t.SetCell(r, "A", std::to_string(r));
        t.SetCell(r, "B", joined("b", std::to_string(r)));
    }
    EXPECT_FALSE(t.DeleteRecord(4));
    EXPECT_FALSE(t.DeleteRecord(0));
    // Records behind the deleted one move up by one.
    ASSERT_TRUE(t.DeleteRecord(2));
    EXPECT_EQ(t.GetRecCount(), 2);
    EXPECT_EQ(t.GetCell(1, "A"), "1");
    EXPECT_EQ(t.GetCell(2, "A"), "3");
    EXPECT_EQ(t.GetCell(2, "B"), "b3");
    // Record 3 was emptied when the records moved up, so its column B does not show the old "b3".
    t.SetCell(3, "A", "new"); // lands on the emptied row
    EXPECT_EQ(t.GetCell(3, "A"), "new");
    EXPECT_EQ(t.GetCell(3, "B"), "");

    EXPECT_FALSE(t.SwapRecords(0, 1));
    EXPECT_FALSE(t.SwapRecords(1, 4));
    // A swap of a record with itself succeeds and changes nothing.
    EXPECT_TRUE(t.SwapRecords(2, 2));
    ASSERT_TRUE(t.SwapRecords(1, 3));
    EXPECT_EQ(t.GetCell(1, "A"), "new");
    EXPECT_EQ(t.GetCell(3, "A"), "1");
    EXPECT_EQ(t.GetCell(3, "B"), "b1");
}

TEST(TSLtabCL, DeletingFirstAndLastRecordsOfALongTable)
{
    TSLtabCL t;
    t.SetColName(1, "A");
    for (int r = 1; r <= 1000; ++r)
        t.SetCell(r, 1, std::to_string(r));
    for (int i = 0; i < 300; ++i)
        ASSERT_TRUE(t.DeleteRecord(1));
    // 1000 records less 300 from the front and one from the back leave 699, holding the values 301
    // to 999.
    ASSERT_TRUE(t.DeleteRecord(t.GetRecCount()));
    EXPECT_EQ(t.GetRecCount(), 699);
    EXPECT_EQ(t.GetCell(1, 1), "301");
    EXPECT_EQ(t.GetCell(699, 1), "999");
    EXPECT_EQ(t.GetCell(700, 1), "");
    t.SetCell(701, 1, "x"); // the emptied rows behind the records hold nothing
    // Growing the table to 701 records must not bring back old values in the emptied rows.
    EXPECT_EQ(t.GetCell(700, 1), "");
}

TEST(TSLtabCL, ClearRecordsKeepsNamesAndColumnCount)
{
    TSLtabCL t;
    t.SetColName(1, "A");
    t.SetColName(3, "C");
    t.SetSubHeader(1, "s");
    t.SetCell(4, 3, "x");
    t.ClearRecords();
    EXPECT_EQ(t.GetColCount(), 3);
    EXPECT_EQ(t.GetRecCount(), 0);
    EXPECT_EQ(t.GetColName(3), "C");
    // Sub-headers are cleared along with the records, while names and the name lookup are kept.
    EXPECT_EQ(t.GetSubHeader(1), "");
    EXPECT_EQ(t.FindCol("C"), 3);
    EXPECT_EQ(t.GetCell(4, 3), "");
}

TEST(TSLtabCL, LongTextsAndManyCellsRoundTrip)
{
    TSLtabCL t;
    const std::string longText(70000, 'L');
    ASSERT_TRUE(t.SetCell(1, 1, longText));
    for (int r = 1; r <= 3000; ++r)
        t.SetCell(r, 2, "row " + std::to_string(r));
    EXPECT_EQ(t.GetCell(1, 1), longText);
    EXPECT_EQ(t.GetCell(2999, 2), "row 2999");
    // Many writes, including a 70000-byte text, must not set the failure flag.
    EXPECT_FALSE(t.Failed());
}

} // namespace
