/*
 * Checks single pixels of the input control renders against style colours in TColor order, which
 * has red in the low byte.
 */
#include <gtest/gtest.h>

#include <map>

#include "InputControlRenders.h"
#include "platform/ui/Colors.h"

TEST(InputControlRenders, StatesShowTheirColours)
{
    // A missing render name makes map::at throw, which fails the test.
    std::map<QString, QImage> renders;
    for (UiKitRender& r : renderInputControls())
        renders[r.name] = r.image;
    auto at = [&](const char* name, int x, int y) {
        const QImage& image = renders.at(QString::fromLatin1(name));
        return fromQColor(image.pixelColor(x, y));
    };
    EXPECT_EQ(at("base_edit_amount_unfocused", 0, 0), 0x808080u);
    EXPECT_EQ(at("base_edit_amount_unfocused", 2, 2), 0xFFFFFFu);
    EXPECT_EQ(at("base_edit_amount_focused", 2, 2), 0xAAFFFFu);
    EXPECT_EQ(at("base_edit_amount_read_only", 2, 2), 0xEBEBEBu);
    EXPECT_EQ(at("base_edit_amount_disabled", 0, 0), 0xC0C0C0u);
    EXPECT_EQ(at("date_edit_invalid", 2, 2), 0xD5D5FFu);
    EXPECT_EQ(at("date_edit_valid", 2, 2), 0xFFFFFFu);
    EXPECT_EQ(at("combo_title_bar_filter", 2, 2), 0xA56110u);
    EXPECT_EQ(at("combo_sort_key_list_rows", 148, 17 + 2), 0xA56110u);
    EXPECT_EQ(at("speed_button_hover", 3, 3), 0xF7E7C6u);
    EXPECT_EQ(at("speed_button_pressed", 3, 3), 0xF1B872u);
    EXPECT_EQ(at("speed_button_hover", 0, 0), 0x8C6129u);
    ASSERT_TRUE(renders.count("search_edit_candidate_list"));
    EXPECT_EQ(at("search_edit_candidate_list", 0, 0), 0x000000u);       // the list box frame
    // The list has a 1-pixel frame and 16-pixel rows, so 1 + 8 is mid first row and 1 + 16 + 8 mid
    // second row.
    EXPECT_EQ(at("search_edit_candidate_list", 150, 1 + 8), 0xF0FBFFu);  // first row
    EXPECT_EQ(at("search_edit_candidate_list", 150, 1 + 16 + 8), 0xA56110u);   // the selected second row
}
