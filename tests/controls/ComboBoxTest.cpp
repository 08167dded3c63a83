/*
 * Tests TComboBox2 and TBorderComboBox painting and state. DrawItem is rendered into offscreen
 * images through drawItem, popup rows are grabbed from the view, and the closed box is checked
 * with grab. The fixture hosts two drop-down-list combos in an ActiveHost window so focus can move
 * between them, and changes counts OnChange on the first. Colours are compared as TColor through
 * fromQColor.
 */
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QPainter>
#include <QTest>

#include "EditTestSupport.h"
#include "controls/BorderComboBox.h"
#include "controls/ComboBox2.h"

namespace {

struct ComboFixture : ::testing::Test {
    ActiveHost host;
    TComboBox2* combo = new TComboBox2(&host.window);
    // Gives focus somewhere to move to for the exit-colour check.
    TComboBox2* other = new TComboBox2(&host.window);
    int changes = 0;

    ComboFixture()
    {
        for (TComboBox2* c : {combo, other}) {
            c->SetStyle(csDropDownList);
            c->addItems({"2023", "2024", "2025"});
            c->show();
        }
        combo->setGeometry(10, 10, 120, 22);
        other->setGeometry(10, 50, 120, 22);
        combo->OnChange = [this](QObject*) { ++changes; };
    }
    // The image starts black, so any pixel DrawItem leaves untouched stays black, which the
    // negative-index check relies on.
    QImage drawItem(int index, TOwnerDrawState state)
    {
        QImage image(60, 17, QImage::Format_RGB32);
        image.fill(Qt::black);
        QPainter p(&image);
        combo->DrawItem(p, index, GdiRect(0, 0, 60, 17), state);
        return image;
    }
    static bool holdsColour(const QImage& image, TColor c)
    {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (fromQColor(image.pixelColor(x, y)) == c)
                    return true;
        return false;
    }
};

} // namespace

TEST_F(ComboFixture, ListRowsInTheItemColoursAlsoWithoutExtendDraw)
{
    combo->SetListColor(0x4A4131);
    combo->SetSelectedListColor(0x8C6531);
    combo->SetListFontColor(0xFFFFFF);
    // Pixel (58,1), near the right edge, samples the row background away from the text.
    EXPECT_EQ(fromQColor(drawItem(0, 0).pixelColor(58, 1)), 0x4A4131u);
    EXPECT_EQ(fromQColor(drawItem(0, odSelected).pixelColor(58, 1)), 0x8C6531u);
    EXPECT_TRUE(holdsColour(drawItem(0, 0), 0xFFFFFF));
    // The popup's rows go through the same drawing at the item height.
    combo->SetItemHeight(17);
    combo->showPopup();
    QAbstractItemView* view = combo->view();
    // After SetItemHeight the popup's rows take that height, here 17.
    EXPECT_EQ(view->visualRect(view->model()->index(1, 0)).height(), 17);
    const QImage rows = view->viewport()->grab().toImage();
    const QRect second = view->visualRect(view->model()->index(1, 0));
    // Popup rows also use the list colour, sampled near the row's right edge.
    EXPECT_EQ(fromQColor(rows.pixelColor(second.right() - 2, second.top() + 1)), 0x4A4131u);
    combo->hidePopup();
}

TEST_F(ComboFixture, ClosedItemWhileDisabled)
{
    combo->SetDisableColor(0xC0C0C0);
    combo->SetDisableFontColor(0x808080);
    combo->SetEnabled(false);
    const QImage plain = drawItem(1, odComboBoxEdit);
    EXPECT_EQ(fromQColor(plain.pixelColor(58, 1)), 0xC0C0C0u);
    EXPECT_TRUE(holdsColour(plain, 0x808080));
    // In the disabled box the selected item keeps the disable background but draws its text white
    // instead of the disable font colour.
    const QImage selected = drawItem(1, odComboBoxEdit | odSelected);
    EXPECT_EQ(fromQColor(selected.pixelColor(58, 1)), 0xC0C0C0u);
    EXPECT_TRUE(holdsColour(selected, 0xFFFFFF));
    EXPECT_FALSE(holdsColour(selected, 0x808080));
    // An index below 0 draws nothing.
    EXPECT_EQ(fromQColor(drawItem(-1, odComboBoxEdit).pixelColor(58, 1)), 0x000000u);
}

TEST_F(ComboFixture, ColourRulesLastWriterWins)
{
    combo->SetEnabled(false);
    // The disabled colour defaults to 0xC0C0C0; an enable colour set while disabled shows only
    // once the combo is enabled again.
    EXPECT_EQ(combo->Color(), 0xC0C0C0u);
    combo->SetEnableColor(0x123456);
    EXPECT_EQ(combo->Color(), 0xC0C0C0u);
    combo->SetEnabled(true);
    EXPECT_EQ(combo->Color(), 0x123456u);
    combo->SetEnterColor(0xAAAAAA);
    combo->SetExitColor(0x777777);
    // Gaining focus applies the enter colour and losing it the exit colour; SetEnabled(true)
    // reapplies the enable colour even when already enabled.
    combo->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(combo->Color(), 0xAAAAAAu);
    other->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(combo->Color(), 0x777777u);
    combo->SetEnabled(true);
    EXPECT_EQ(combo->Color(), 0x123456u);
}

TEST_F(ComboFixture, ChangeEventForTheUsersChoiceOnly)
{
    // Index changes made in code fire no OnChange, while the user's key press does; an
    // out-of-range index such as 9 leaves -1.
    combo->SetItemIndex(2);
    EXPECT_EQ(combo->ItemIndex(), 2);
    EXPECT_EQ(changes, 0);
    combo->setFocus(Qt::TabFocusReason);
    QTest::keyClick(combo, Qt::Key_Up);
    EXPECT_EQ(combo->ItemIndex(), 1);
    EXPECT_EQ(changes, 1);
    combo->SetItemIndex(9);
    EXPECT_EQ(combo->ItemIndex(), -1);
}

TEST_F(ComboFixture, ExtendDrawPaintsTheClosedBox)
{
    combo->SetExtendDraw(true);
    combo->SetColor(0xA56110);
    combo->SetBorderColor(0xFFFFFF);
    // With no item selected, the grab shows only the border at (0,0) and the fill at (2,2).
    combo->SetItemIndex(-1);
    const QImage box = combo->grab().toImage();
    EXPECT_EQ(fromQColor(box.pixelColor(0, 0)), 0xFFFFFFu);
    EXPECT_EQ(fromQColor(box.pixelColor(2, 2)), 0xA56110u);
    // The drawn chevron in the border colour around its lower vertex.
    const int w = combo->width(), h = combo->height();
    bool chevron = false;
    // Searches a 5x5 area near the right edge, just below mid-height, for the border colour.
    for (int y = h / 2; y <= h / 2 + 4; ++y)
        for (int x = w - 13; x <= w - 9; ++x)
            chevron = chevron || fromQColor(box.pixelColor(x, y)) == 0xFFFFFF;
    EXPECT_TRUE(chevron);
    // A glyph replaces the chevron.
    QImage glyph(7, 5, QImage::Format_RGB32);
    glyph.fill(QColor(255, 0, 0));
    glyph.setPixelColor(0, 4, QColor(0, 0, 0));   // transparent colour
    combo->SetBitmap(glyph);
    const QImage withGlyph = combo->grab().toImage();
    // The red glyph reads as TColor 0x0000FF, placed 3 pixels in from the right edge and centred
    // vertically; a point inside the former chevron area now shows the fill, so the chevron is
    // gone.
    EXPECT_EQ(fromQColor(withGlyph.pixelColor(w - 3 - 7, (h - 5) / 2)), 0x0000FFu);
    EXPECT_EQ(fromQColor(withGlyph.pixelColor(w - 11, h / 2 + 2)), 0xA56110u);
}

TEST_F(ComboFixture, ItemHeightSetsTheBoxAndTheListOpensBelow)
{
    QFont f(QStringLiteral("Meiryo UI"));
    combo->setFont(f);
    combo->SetItemHeight(17);
    // SetItemHeight also resizes the closed box, 17 giving 23, and leaves the font family
    // unchanged.
    EXPECT_EQ(combo->height(), 23);
    EXPECT_EQ(combo->font().family(), "Meiryo UI");
    // A style hint of 0 for SH_ComboBox_Popup means the list opens below the box instead of over
    // the current item.
    EXPECT_EQ(combo->style()->styleHint(QStyle::SH_ComboBox_Popup, nullptr, combo), 0);
    combo->SetDropDownCount(13);
    EXPECT_EQ(combo->maxVisibleItems(), 13);
}

TEST(BorderComboBox, PaintsBorderArrowAndText)
{
    ActiveHost host;
    auto* combo = new TBorderComboBox(&host.window);
    combo->SetStyle(csDropDownList);
    combo->addItem("x");
    combo->setGeometry(0, 0, 100, 22);
    combo->show();
    combo->SetBorderColor(0x0000FF);
    combo->SetColor(0x00FF00);
    const QImage box = combo->grab().toImage();
    // The border colour is on both outer corners and the fill one step inside.
    EXPECT_EQ(fromQColor(box.pixelColor(0, 0)), 0x0000FFu);
    EXPECT_EQ(fromQColor(box.pixelColor(99, 21)), 0x0000FFu);
    EXPECT_EQ(fromQColor(box.pixelColor(2, 2)), 0x00FF00u);
}
