/*
 * Checks what each Set...Style function applies to a fresh control, reading sizes, fonts and
 * colours back through getters. For the search edit it also checks the colours its live candidate
 * list paints.
 */
#include <gtest/gtest.h>

#include <QTest>

#include "EditTestSupport.h"
#include "controls/ComboBox2.h"
#include "controls/Mrvconstdef.h"
#include "controls/Mrvcontroldef.h"
#include "controls/Mrvwindowdef.h"
#include "controls/SpeedButton2.h"
#include "controls/TBaseEdit.h"
#include "controls/TDateEdit.h"
#include "controls/XnsSrchItemEdit.h"

TEST(InputStyles, DateAndNumberEdits)
{
    ActiveHost host;
    auto* date = new TDateEdit(&host.window);
    auto* number = new TBaseEdit(&host.window);
    date->resize(100, 30);
    EXPECT_TRUE(SetDateEditStyle(date));
    // The style sets the height itself, replacing the 30 set above.
    EXPECT_EQ(date->height(), 22);
    EXPECT_EQ(date->font().pixelSize(), 13);
    EXPECT_EQ(date->font().family(), u"ＭＳ Ｐゴシック"_qs);
    EXPECT_EQ(date->EnterColor(), 0xAAFFFFu);
    EXPECT_EQ(date->ErrorColor(), 0xD5D5FFu);
    EXPECT_EQ(date->ReadOnlyColor(), 0xEBEBEBu);
    EXPECT_TRUE(date->ButtonUse());
    // The date style turns off input method composition for the edit.
    EXPECT_FALSE(date->testAttribute(Qt::WA_InputMethodEnabled));
    EXPECT_TRUE(SetBaseEditStyle(number));
    EXPECT_EQ(number->height(), 21);
    EXPECT_EQ(number->Layout(), tlCenter);
    EXPECT_EQ(number->BorderColor(), 0x808080u);
    EXPECT_EQ(number->ExitColor(), 0xFFFFFFu);
}

TEST(InputStyles, ComboKeepsItsFontNameAndGetsItemHeight17)
{
    TComboBox2 combo;
    combo.setFont(QFont(QStringLiteral("Meiryo UI")));
    EXPECT_TRUE(SetComboBoxStyle(&combo));
    // The family is kept; only the pixel size changes.
    EXPECT_EQ(combo.font().family(), "Meiryo UI");
    EXPECT_EQ(combo.font().pixelSize(), 12);
    EXPECT_EQ(combo.ItemHeight(), 17);
    EXPECT_EQ(combo.SelectedListColor(), 0xA56110u);
    EXPECT_EQ(combo.SelectedEditBoxColor(), 0xA56110u);
    EXPECT_EQ(combo.SelectedListFontColor(), 0xFFFFFFu);
}

TEST(InputStyles, SearchListInItsFontAndColours)
{
    ActiveHost host;
    auto* edit = new XnsSrchItemEdit(&host.window);
    edit->setGeometry(10, 10, 150, 22);
    edit->show();
    const QFont own = edit->font();
    EXPECT_TRUE(SetSearchEditStyle(edit));
    // The search style leaves the edit's own font and sets only the list font.
    EXPECT_EQ(edit->font(), own);
    EXPECT_EQ(edit->ListFont().family(), u"ＭＳ Ｐゴシック"_qs);
    EXPECT_EQ(edit->ListFont().pixelSize(), 12);
    edit->Items().Add("abc");
    edit->Items().Add("abd");
    edit->setFocus(Qt::TabFocusReason);
    edit->SetText("ab");
    edit->StartSearch(true);
    edit->DoSearchTimer();
    ASSERT_TRUE(edit->ListShowing());
    // One Down selects the first candidate. Rows are 16 pixels tall in the viewport, so y = 8 lies
    // in the selected first row and y = 24 in the second.
    QTest::keyClick(edit, Qt::Key_Down);
    const QImage rows = XnsSrchItemEdit::GetListBox()->viewport()->grab().toImage();
    EXPECT_EQ(fromQColor(rows.pixelColor(140, 8)), 0xA56110u);
    EXPECT_EQ(fromQColor(rows.pixelColor(140, 24)), 0xF0FBFFu);
}

TEST(SpeedButtonStyle, AppliesTheSpeedButtonColours)
{
    TSpeedButton2 button;
    EXPECT_TRUE(SetSpeedButtonStyle(&button));
    EXPECT_EQ(button.font().family(), u"メイリオ"_qs);
    EXPECT_EQ(button.FontColor(), 0x301E05u);
    EXPECT_EQ(button.DownColor(), 0xF7E7C6u);
    EXPECT_EQ(button.MouseDownColor(), 0xF1B872u);
    EXPECT_EQ(button.DownBorderColor(), 0x8C6129u);
    EXPECT_EQ(button.DownFontColor(), 0xFF0000u);
    EXPECT_EQ(button.BorderColor(), 0xC0C0C0u);
}
