/*
 * Widget tests for TBaseEdit in a shown window. Each fixture puts two edits on an ActiveHost so
 * focus can move between them, and counts OnChange calls on the first. They check how amount and
 * formatted edits rewrite their text on focus entry and exit, and which typed, pasted or
 * input-method units reach the text. They also check the order of OnKeyDown, OnKeyPress, OnChange
 * and OnAfterPaste, and the pixels drawn for colours, frame, search icon and text. Focus moves
 * with Qt::TabFocusReason, since focus-out for window activation or a popup is expected not to
 * count as leaving.
 */
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QMenu>
#include <QTest>
#include <vector>

#include "EditTestSupport.h"
#include "controls/TBaseEdit.h"

namespace {

// Both edits are parented to host.window, so the window, not the fixture, holds their lifetime.
struct EditFixture : ::testing::Test {
    ActiveHost host;
    TBaseEdit* edit = new TBaseEdit(&host.window);
    TBaseEdit* other = new TBaseEdit(&host.window);
    int changes = 0;

    EditFixture()
    {
        // The 120 x 21 size is what the pixel checks rely on: (119, 20) is the bottom-right frame
        // pixel.
        edit->setGeometry(10, 10, 120, 21);
        other->setGeometry(10, 50, 120, 21);
        edit->show();
        other->show();
        edit->OnChange = [this](QObject*) { ++changes; };
    }
    void enter() { edit->setFocus(Qt::TabFocusReason); }
    void leave() { other->setFocus(Qt::TabFocusReason); }
    void makeAmountEdit()
    {
        // Amount edit: at most 9 typed characters, number keys only, and integers shown with
        // thousands separators while unfocused.
        edit->SetMaxLength(9);
        edit->SetKeyFilter(TEditKeyFilter::Number);
        edit->SetUseComma(true);
        edit->SetDataType(TEditDataType::Integer);
    }
};

} // namespace

TEST_F(EditFixture, AmountEditGroupsOnExitAndShowsDigitsOnEntry)
{
    makeAmountEdit();
    enter();
    // Each accepted key fires one change, so four keys give 4. The rewrite on exit is the fifth
    // change, and stripping the commas on entry, which also selects everything, is the sixth.
    QTest::keyClicks(edit, "1234");
    EXPECT_EQ(edit->Text(), "1234");
    EXPECT_EQ(changes, 4);
    leave();
    EXPECT_EQ(edit->Text(), "1,234");
    EXPECT_EQ(changes, 5);
    enter();
    EXPECT_EQ(edit->Text(), "1234");
    EXPECT_EQ(edit->selectedText(), "1234");
    EXPECT_EQ(changes, 6);
    EXPECT_EQ(edit->GetIntValue(), 1234);
}

TEST_F(EditFixture, ChangeEventOnlyForRealChanges)
{
    // Setting the same text twice fires only one change.
    edit->SetText("abc");
    edit->SetText("abc");
    EXPECT_EQ(changes, 1);
    edit->SetText("");
    EXPECT_EQ(changes, 2);
    // An empty amount edit stays empty across focus changes, with no event.
    makeAmountEdit();
    enter();
    leave();
    EXPECT_EQ(changes, 2);
}

TEST_F(EditFixture, MaxLengthLimitsTheUserNeverTheProgram)
{
    makeAmountEdit();
    enter();
    // Typing stops at 9 of the 12 digits. Code that sets -123,456,789, which is 12 characters, is
    // not cut.
    QTest::keyClicks(edit, "123456789012");
    EXPECT_EQ(edit->Text(), "123456789");
    leave();
    EXPECT_EQ(edit->Text(), "123,456,789");
    edit->SetIntValue(-123456789);
    EXPECT_EQ(edit->Text(), "-123,456,789");
    edit->SetText("999,999,999");
    EXPECT_EQ(edit->Text(), "999,999,999");
    EXPECT_EQ(edit->GetIntValue(), 999999999);
}

TEST_F(EditFixture, FormattedNumberEdit)
{
    edit->SetKeyFilter(TEditKeyFilter::Number);
    edit->SetDataType(TEditDataType::Integer);
    // The format is applied on exit. On entry the formatted text stays, and with auto-select off
    // nothing is selected.
    edit->SetFormat("%04d");
    edit->SetAutoSelect(false);
    enter();
    QTest::keyClicks(edit, "7");
    leave();
    EXPECT_EQ(edit->Text(), "0007");
    enter();
    EXPECT_EQ(edit->Text(), "0007");
    EXPECT_TRUE(edit->selectedText().isEmpty());
    leave();
    edit->SetIntValue(7);   // the format is not applied here
    EXPECT_EQ(edit->Text(), "7");
}

TEST_F(EditFixture, InvalidIntegerClearedOnEntryKeptOnExit)
{
    edit->SetKeyFilter(TEditKeyFilter::Number);
    edit->SetDataType(TEditDataType::Integer);
    enter();
    // Without the comma option, an invalid 1.5 is left as typed on exit and cleared only on the
    // next entry.
    QTest::keyClicks(edit, "1.5");
    leave();
    EXPECT_EQ(edit->Text(), "1.5");
    enter();
    EXPECT_EQ(edit->Text(), "");
    // Beyond the 32-bit range is invalid too, never a wrapped value.
    edit->SetText("4294967297");
    leave();
    enter();
    EXPECT_EQ(edit->Text(), "");
}

TEST_F(EditFixture, OutOfRangeAmountIsClearedOnExit)
{
    makeAmountEdit();
    edit->SetMaxLength(0);
    enter();
    // Unlike the plain integer edit, the amount edit clears a value past the 32-bit range on exit.
    QTest::keyClicks(edit, "4294967297");
    leave();
    EXPECT_EQ(edit->Text(), "");
}

TEST_F(EditFixture, SwitchingApplicationsIsNotLeaving)
{
    makeAmountEdit();
    enter();
    QTest::keyClicks(edit, "1234");
    // Losing focus to window activation or a popup must not reformat; only the tab move does.
    sendPassiveFocusOut(edit, Qt::ActiveWindowFocusReason);
    sendPassiveFocusOut(edit, Qt::PopupFocusReason);
    EXPECT_EQ(edit->Text(), "1234");
    leave();
    EXPECT_EQ(edit->Text(), "1,234");
}

TEST_F(EditFixture, TypedCharactersAreFiltered)
{
    std::vector<int> keyDowns;
    std::vector<char16_t> keyPresses;
    edit->OnKeyDown = [&](QObject*, int& key, TShiftState) { keyDowns.push_back(key); };
    edit->OnKeyPress = [&](QObject*, QChar& key) { keyPresses.push_back(key.unicode()); };
    edit->SetKeyFilter(TEditKeyFilter::Number);
    enter();
    // The minus and the letter are refused before OnKeyPress, which sees only the accepted units
    // 1, 2 and the point.
    QTest::keyClicks(edit, "1-a2.");
    EXPECT_EQ(edit->Text(), "12.");
    EXPECT_EQ(keyPresses, (std::vector<char16_t>{u'1', u'2', u'.'}));
    keyDowns.clear();
    keyPresses.clear();
    // With the return key blocked, Return reaches OnKeyDown as 13 but not OnKeyPress. Once
    // unblocked it reaches OnKeyPress, yet it still adds nothing to the text.
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(keyDowns, std::vector<int>{13});
    EXPECT_TRUE(keyPresses.empty());
    edit->SetBlockReturnKey(false);
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(keyPresses, std::vector<char16_t>{13});
    EXPECT_EQ(edit->Text(), "12.");
}

TEST_F(EditFixture, InputMethodCommitsAreFiltered)
{
    edit->SetKeyFilter(TEditKeyFilter::Number);
    enter();
    QInputMethodEvent commit;
    // A commit string is filtered unit by unit, so the full-width digits are dropped and only 3 is
    // kept.
    commit.setCommitString(u"１２3"_qs);
    QApplication::sendEvent(edit, &commit);
    EXPECT_EQ(edit->Text(), "3");
}

TEST_F(EditFixture, UpperCaseAndAlphanumeric)
{
    edit->SetKeyFilter(TEditKeyFilter::Alphanumeric);
    edit->SetCharCase(ecUpperCase);
    edit->SetMaxLength(4);
    enter();
    // Letters are upper-cased, and the limit of 4 stops at AB-C, so the underscore and d never
    // land.
    QTest::keyClicks(edit, "ab-c_d");
    EXPECT_EQ(edit->Text(), "AB-C");
}

TEST_F(EditFixture, PasteTakesTheFirstLineWhenEveryUnitPasses)
{
    int afterPaste = 0;
    edit->OnAfterPaste = [&](QObject*) { ++afterPaste; };
    edit->SetKeyFilter(TEditKeyFilter::Number);
    enter();
    QClipboard* clip = QGuiApplication::clipboard();
    // A paste is all or nothing: one refused unit discards the whole clip, and OnAfterPaste fires
    // only when something is inserted.
    clip->setText("12a");
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit->Text(), "");
    EXPECT_EQ(afterPaste, 0);
    // Only the first line is pasted, and only it has to pass the filter.
    clip->setText("123\r\nabc");
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit->Text(), "123");
    EXPECT_EQ(afterPaste, 1);
    QTest::keyClick(edit, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(edit->Text(), "123123");
    // The context menu's paste goes the same way.
    clip->setText("9x");
    // The caller deletes the returned menu, here through unique_ptr.
    std::unique_ptr<QMenu> menu(edit->CreateContextMenu());
    for (QAction* a : menu->actions())
        if (a->objectName() == "edit-paste")
            a->trigger();
    EXPECT_EQ(edit->Text(), "123123");
    clip->setText("9");
    for (QAction* a : menu->actions())
        if (a->objectName() == "edit-paste")
            a->trigger();
    EXPECT_EQ(edit->Text(), "1231239");
    // A middle click pastes nothing.
    clip->setText("5");
    QTest::mouseClick(edit, Qt::MiddleButton);
    EXPECT_EQ(edit->Text(), "1231239");
    // Read-only: no paste at all.
    edit->SetReadOnly(true);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit->Text(), "1231239");
    // Three pastes succeeded: Ctrl+V, Shift+Insert and the menu's 9.
    EXPECT_EQ(afterPaste, 3);
}

TEST_F(EditFixture, ChangeEventsChainSynchronously)
{
    std::vector<QString> order;
    makeAmountEdit();
    other->OnChange = [&](QObject*) { order.push_back("other:" + other->Text()); };
    edit->OnChange = [&](QObject*) {
        order.push_back("edit:" + edit->Text());
        other->SetIntValue(edit->GetIntValue() * 2);
        order.push_back("after");
    };
    enter();
    QTest::keyClicks(edit, "12");
    // OnChange runs synchronously inside key handling, so the other edit's handler finishes before
    // "after" is recorded. That edit shows 2 and 24 ungrouped because it has no comma option.
    EXPECT_EQ(order, (std::vector<QString>{"edit:1", "other:2", "after", "edit:12", "other:24", "after"}));
}

TEST_F(EditFixture, StateColoursAndFrame)
{
    edit->SetBorderColor(0x0000FF);
    edit->SetEnterColor(0xAAFFFF);
    edit->SetExitColor(0xFFFFFF);
    edit->SetReadOnlyColor(0xEBEBEB);
    // Both frame corners take the border colour, whatever the state.
    EXPECT_EQ(pixelAt(*edit, 0, 0), 0x0000FFu);
    EXPECT_EQ(pixelAt(*edit, 119, 20), 0x0000FFu);
    EXPECT_EQ(pixelAt(*edit, 2, 2), 0xFFFFFFu);
    enter();
    // The inner pixel follows the state: exit colour unfocused, enter colour focused, read-only
    // colour when read-only, which Color() also reports.
    EXPECT_EQ(pixelAt(*edit, 2, 2), 0xAAFFFFu);
    EXPECT_EQ(pixelAt(*edit, 0, 0), 0x0000FFu);
    leave();
    edit->SetReadOnly(true);
    EXPECT_EQ(pixelAt(*edit, 2, 2), 0xEBEBEBu);
    EXPECT_EQ(edit->Color(), 0xEBEBEBu);
    edit->SetReadOnly(false);
    edit->SetEnabled(false);
    // A disabled edit draws its frame in 0xC0C0C0, not in the border colour.
    EXPECT_EQ(pixelAt(*edit, 0, 0), 0xC0C0C0u);
}

TEST_F(EditFixture, SearchIconOnlyWhileEmptyAndUnfocused)
{
    QImage icon(8, 8, QImage::Format_RGB32);
    icon.fill(QColor(0, 255, 0));
    icon.setPixelColor(0, 7, QColor(255, 255, 255));  // transparent colour: shows the background
    edit->SetSrchIcon(icon);
    edit->SetExitColor(0xA56110);
    // These come to x = 114 and y = 8 for the 8 x 8 icon at the right edge.
    const int iconX = 120 - 1 - 8 + 3;   // inside the icon, away from its transparent pixel
    const int iconY = (21 - 8) / 2 + 2;
    // Before SetUseSrchIcon the spot shows the exit colour. Afterwards the icon shows only while
    // the edit is unfocused and empty.
    EXPECT_EQ(pixelAt(*edit, iconX, iconY), 0xA56110u);
    edit->SetUseSrchIcon(true);
    EXPECT_EQ(pixelAt(*edit, iconX, iconY), 0x00FF00u);
    enter();
    EXPECT_NE(pixelAt(*edit, iconX, iconY), 0x00FF00u);
    leave();
    edit->SetText("x");
    EXPECT_NE(pixelAt(*edit, iconX, iconY), 0x00FF00u);
}

TEST_F(EditFixture, EditRectByLayout)
{
    QFont f(u"ＭＳ Ｐゴシック"_qs);
    f.setPixelSize(13);
    edit->setFont(f);
    const int h = QFontMetrics(f).height();
    edit->SetLayout(tlCenter);
    // Centre layout splits the spare height, so for a font 15 pixels high l = 3, giving (3, 3,
    // 117, 18).
    const int l = (21 - h) / 2;
    EXPECT_EQ(edit->EditRect(), GdiRect(3, l, 117, 21 - l));
    edit->SetLayout(tlTop);
    EXPECT_EQ(edit->EditRect(), GdiRect(3, 2, 117, 19));
    // Without the border, top layout moves from rows 2 to 19 out to rows 1 to 20.
    edit->SetBeBorder(false);
    edit->SetLayout(tlTop);
    EXPECT_EQ(edit->EditRect(), GdiRect(3, 1, 117, 20));
    edit->SetMargins(QMargins(5, 3, 3, 3));
    EXPECT_EQ(edit->EditRect().Left, 5);
}

TEST_F(EditFixture, NativeAndOwnTextLandOnTheSamePixels)
{
    QFont f(u"ＭＳ Ｐゴシック"_qs);
    f.setPixelSize(13);
    edit->setFont(f);
    edit->SetText(u"剛1234"_qs);
    const QRect area(1, 1, 118, 19);
    // The ink box of the unfocused painting must equal that of the focused, native painting.
    // Read-only keeps a caret from adding ink to the latter.
    const QRect own = inkBox(edit->grab().toImage(), area);
    edit->SetReadOnly(true);   // no caret in the native painting
    enter();
    const QRect native = inkBox(edit->grab().toImage(), area);
    ASSERT_FALSE(own.isEmpty());
    EXPECT_EQ(own, native);
}
