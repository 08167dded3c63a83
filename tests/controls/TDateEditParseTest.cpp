/*
 * Table tests for the date edit's free functions ParseDateText and FormatDayPattern. ParseDateText
 * returns whether the text is a valid date and writes year, month and day. Fields are compared
 * only for valid rows or rows whose year is not -1, so the refused rows that carry -1 leave their
 * outputs unchecked.
 */
#include <gtest/gtest.h>

#include "controls/TDateEdit.h"

TEST(ParseDateText, AcceptedAndRefusedForms)
{
    // Six or eight digits read as yymmdd or yyyymmdd, and two-digit years land in 2000 to 2099.
    // Slashed parts need a four- or two-digit year and one or two digits each. Impossible days
    // such as 2023/02/29 still report their fields while returning false.
    const struct { const char* text; bool valid; int y, m, d; } cases[] = {
        {"", true, -1, -1, -1},
        {"   ", true, -1, -1, -1},
        {"240105", true, 2024, 1, 5},
        {"20240105", true, 2024, 1, 5},
        {"24/1/5", true, 2024, 1, 5},
        {"2024/01/05", true, 2024, 1, 5},
        {"2024/1/5", true, 2024, 1, 5},
        {"2024/1/5/", true, 2024, 1, 5},
        {"2024-01-05", true, 2024, 1, 5},
        {"20240229", true, 2024, 2, 29},
        {"991231", true, 2099, 12, 31},
        {"00240105", true, 24, 1, 5},
        {"20230229", false, 2023, 2, 29},
        {"2024", false, -1, -1, -1},
        {"2024/13/01", false, 2024, 13, 1},
        {"2023/02/29", false, 2023, 2, 29},
        {"2024//5", false, -1, -1, -1},
        {"024/1/5", false, -1, -1, -1},
        {"2024/001/5", false, -1, -1, -1},
        {"2024/1", false, -1, -1, -1},
        {"2024/1/5/6", false, -1, -1, -1},
        {"1900/02/29", false, 1900, 2, 29},
        {"2000/02/29", true, 2000, 2, 29},
        {"0000/01/01", false, 0, 1, 1},
        {"2024/1/5 ", true, 2024, 1, 5},
        {"abc", false, -1, -1, -1},
    };
    for (const auto& c : cases) {
        int32_t y = 0, m = 0, d = 0;
        EXPECT_EQ(ParseDateText(QString::fromLatin1(c.text), y, m, d), c.valid) << c.text;
        if (c.valid || c.y != -1) {
            EXPECT_EQ(y, c.y) << c.text;
            EXPECT_EQ(m, c.m) << c.text;
            EXPECT_EQ(d, c.d) << c.text;
        }
    }
}

TEST(FormatDayPattern, AlwaysWritesTheSlash)
{
    // yyyy is zero-padded (24 gives 0024), yy keeps the last two digits, m and d are unpadded, and
    // quoted text is copied literally.
    EXPECT_EQ(FormatDayPattern("yyyy/mm/dd", 2024, 1, 5), "2024/01/05");
    EXPECT_EQ(FormatDayPattern("yyyy/mm/dd", 24, 1, 5), "0024/01/05");
    EXPECT_EQ(FormatDayPattern("yy/m/d", 2024, 1, 5), "24/1/5");
    EXPECT_EQ(FormatDayPattern("yyyy\"年\"m\"月\"d\"日\"", 2024, 12, 31), u"2024年12月31日"_qs);
}
