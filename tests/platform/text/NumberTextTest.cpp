/*
 * Checks that number parsing and formatting ignore the process locale, and that parseInt64 accepts
 * only a whole integer with an optional sign.
 */
#include "platform/text/NumberText.h"

#include <clocale>
#include <gtest/gtest.h>

namespace {

TEST(NumberText, IgnoresADecimalCommaLocale)
{
    // Best effort: the locale may not be installed; the C functions must not care either way.
    std::setlocale(LC_ALL, "de_DE.UTF-8");
    double value = 0;
    // Under a decimal-comma locale, a period must still be the separator both when parsing and
    // when formatting.
    EXPECT_TRUE(parseDouble("1.5", value));
    EXPECT_DOUBLE_EQ(value, 1.5);
    EXPECT_EQ(formatDouble(1.5), "1.5");
    EXPECT_EQ(formatInt(-1234567), "-1234567");
    // Restores the C locale so that later tests in the same process are not affected.
    std::setlocale(LC_ALL, "C");
}

TEST(NumberText, ParsesOnlyWholeIntegers)
{
    struct Case { const char* text; bool ok; int64_t value; };
    // 2147483648 is one past the 32-bit maximum, so it shows the 64-bit range. An empty string,
    // trailing text, a leading blank, a fraction or a lone sign all fail.
    const Case cases[] = {
        {"0", true, 0}, {"-12", true, -12}, {"+7", true, 7}, {"2147483648", true, 2147483648LL},
        {"", false, 0}, {"12a", false, 0}, {" 1", false, 0}, {"1.0", false, 0}, {"-", false, 0},
    };
    for (const Case& c : cases) {
        int64_t v = 0;
        EXPECT_EQ(parseInt64(c.text, v), c.ok) << c.text;
        // The value is checked only when parsing succeeded.
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
}

} // namespace
