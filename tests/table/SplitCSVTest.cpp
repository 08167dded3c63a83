/*
 * Checks the line splitters: splitSeparatedLine on a byte buffer with a chosen separator, and the
 * SplitCSV and SplitTSV overloads that split char or char16_t buffers in place or fill a list of
 * strings. Quoting works the same way for commas and tabs, including doubled quotes and quotes
 * that open mid-field, and there is no limit on field count or length.
 */
#include "table/SplitCSV.h"

#include "tests/support/Joined.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> split(std::string line, char separator)
{
    std::vector<std::string_view> views;
    line.push_back('\0'); // room for the last field's terminator
    // The size leaves out the added zero, so the splitter sees only the original bytes.
    splitSeparatedLine(line.data(), line.size() - 1, separator, views);
    // The views point into the local copy, so they are turned into strings before that copy goes
    // out of scope.
    return std::vector<std::string>(views.begin(), views.end());
}

using Fields = std::vector<std::string>;

TEST(SplitCSV, FollowsTheFileSyntax)
{
    struct Case { const char* line; Fields fields; };
    // Each case pairs a line with the fields it must give; an empty line gives no fields, while a
    // lone comma gives two empty ones.
    const Case cases[] = {
        {"a,b,c", {"a", "b", "c"}},
        {"a,,c", {"a", "", "c"}},
        {"a,", {"a", ""}},
        {",", {"", ""}},
        {"\"a,b\",c", {"a,b", "c"}},
        {"\"say \"\"hi\"\"\",x", {"say \"hi\"", "x"}},
        {"ab\"c,d\"e", {"abc,de"}},          // a quote inside a field starts quoting
        {"\"ab\"cd,x", {"abcd,x"}},          // a stray closing quote is dropped, quoting stays on
        {"\"\"", {""}},
        {"\"\",x", {"", "x"}},
        {"", {}},
        {"\"a", {"a"}},                      // unclosed quote runs to the end
        {"\"a\"b", {"ab"}},
        {"\"a\"\"", {"a\""}},
        {" a , b ", {" a ", " b "}},         // blanks are kept
        {"\x83\x5C,\x95\x5C", {"\x83\x5C", "\x95\x5C"}}, // CP932 trail bytes 0x5C
    };
    for (const Case& c : cases)
        EXPECT_EQ(split(c.line, ','), c.fields) << c.line;
}

TEST(SplitCSV, TsvUsesTabWithTheSameQuoting)
{
    // With a tab separator, a comma is ordinary text.
    EXPECT_EQ(split("a,b", '\t'), Fields{"a,b"});
    EXPECT_EQ(split("\"a\tb\"\tc", '\t'), (Fields{"a\tb", "c"}));
    EXPECT_EQ(split("x\t\ty", '\t'), (Fields{"x", "", "y"}));
}

TEST(SplitCSV, PointerFormsSplitInPlace)
{
    char line[] = "\"q,1\",b";
    std::vector<char*> fields;
    // The count is the number of fields found, and each pointer refers into line itself.
    ASSERT_EQ(SplitCSV(line, fields), 2);
    EXPECT_STREQ(fields[0], "q,1");
    EXPECT_STREQ(fields[1], "b");
    char tsv[] = "a\tb";
    ASSERT_EQ(SplitTSV(tsv, fields), 2);
    EXPECT_STREQ(fields[1], "b");

    char16_t wide[] = u"品,\"a,b\",〜";
    std::vector<char16_t*> wideFields;
    ASSERT_EQ(SplitCSV(wide, wideFields), 3);
    EXPECT_EQ(std::u16string(wideFields[0]), u"品");
    EXPECT_EQ(std::u16string(wideFields[1]), u"a,b");
    EXPECT_EQ(std::u16string(wideFields[2]), u"～"); // through CP932 81 60

    std::vector<std::u16string> list{u"old"};
    // The list overload replaces earlier contents, so "old" does not survive.
    EXPECT_EQ(SplitTSV(list, u"x\ty"), 2);
    EXPECT_EQ(list, (std::vector<std::u16string>{u"x", u"y"}));
    // An empty line gives zero fields and an empty list.
    EXPECT_EQ(SplitCSV(list, u""), 0);
    EXPECT_TRUE(list.empty());
}

TEST(SplitCSV, HasNoLimitOnFieldsOrLength)
{
    std::string line;
    for (int i = 0; i < 5000; ++i)
        line += joined(i ? "," : "", std::to_string(i));
    const Fields many = split(line, ',');
    ASSERT_EQ(many.size(), 5000u);
    EXPECT_EQ(many[4999], "4999");
    const std::string longField(100000, 'z');
    // A quoted field of 100000 bytes comes back whole.
    EXPECT_EQ(split("\"" + longField + "\",e", ','), (Fields{longField, "e"}));
}

} // namespace
