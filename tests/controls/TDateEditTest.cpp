/*
 * Widget tests for TDateEdit with two shown boxes on an ActiveHost, moving focus between them by
 * the tab reason. They check that leaving rewrites valid dates as yyyy/mm/dd and keeps invalid
 * text. They also check the error colour, which keys and pastes reach the text under the
 * ten-character limit, the calendar button's visibility, geometry and click, mouse and window-hook
 * events, and the text rectangle.
 */
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>
#include <vector>

#include "EditTestSupport.h"
#include "controls/TDateEdit.h"

namespace {

struct DateFixture : ::testing::Test {
    ActiveHost host;
    TDateEdit* edit = new TDateEdit(&host.window);
    TDateEdit* other = new TDateEdit(&host.window);
    int changes = 0;

    DateFixture()
    {
        edit->setGeometry(10, 10, 120, 22);
        other->setGeometry(10, 50, 120, 22);
        edit->show();
        other->show();
        edit->OnChange = [this](QObject*) { ++changes; };
    }
    void enter() { edit->setFocus(Qt::TabFocusReason); }
    void leave() { other->setFocus(Qt::TabFocusReason); }
};

} // namespace

TEST_F(DateFixture, ExitRewritesValidDatesWithTheSlash)
{
    // Invalid text such as 20230229 or 2024/1 is left as typed, and a trailing slash is dropped
    // from a valid date.
    const struct { const char* typed; const char* shown; } cases[] = {
        {"240105", "2024/01/05"}, {"20240229", "2024/02/29"}, {"2024/1/5/", "2024/01/05"},
        {"991231", "2099/12/31"}, {"00240105", "0024/01/05"}, {"20230229", "20230229"}, {"2024/1", "2024/1"},
    };
    for (const auto& c : cases) {
        // Each case starts from an empty box so typing is not appended to the previous case.
        edit->SetText("");
        enter();
        QTest::keyClicks(edit, c.typed);
        leave();
        EXPECT_EQ(edit->Text(), QString::fromLatin1(c.shown)) << c.typed;
    }
    // Code may set a date with minus signs; it is written back with slashes.
    edit->SetText("2024-01-05");
    enter();
    leave();
    EXPECT_EQ(edit->Text(), "2024/01/05");
}

TEST_F(DateFixture, EmptyBoxIsValidAndUnchanged)
{
    edit->SetErrorColor(0xD5D5FF);
    enter();
    leave();
    EXPECT_TRUE(edit->IsEmpty());
    EXPECT_TRUE(edit->ParseDate());
    EXPECT_EQ(edit->ParsedYear, -1);
    EXPECT_EQ(changes, 0);
    // Inside the box, (117, 11) keeps the white background because an empty box is not an error.
    EXPECT_EQ(pixelAt(*edit, 117, 11), 0xFFFFFFu);
}

TEST_F(DateFixture, ErrorColourWhileInvalidAndUnfocused)
{
    edit->SetEnterColor(0xAAFFFF);
    edit->SetErrorColor(0xD5D5FF);
    enter();
    QTest::keyClicks(edit, "20230229");
    // While focused, an invalid date still shows the enter colour. The error colour appears only
    // after leaving, and setting a valid text removes it.
    EXPECT_EQ(pixelAt(*edit, 117, 11), 0xAAFFFFu);
    leave();
    EXPECT_FALSE(edit->ParseDate());
    EXPECT_EQ(pixelAt(*edit, 117, 11), 0xD5D5FFu);
    edit->SetText("2024/02/29");
    EXPECT_EQ(pixelAt(*edit, 117, 11), 0xFFFFFFu);
}

TEST_F(DateFixture, OnlyDigitsAndSlashReachTheText)
{
    std::vector<int> keyDowns;
    int keyPresses = 0;
    edit->OnKeyDown = [&](QObject*, int& key, TShiftState) { keyDowns.push_back(key); };
    edit->OnKeyPress = [&](QObject*, QChar&) { ++keyPresses; };
    enter();
    // Of the eleven keys, the minus and a are refused before OnKeyPress, leaving 9 presses.
    QTest::keyClicks(edit, "2024-a01/05");
    EXPECT_EQ(edit->Text(), "202401/05");
    EXPECT_EQ(keyPresses, 9);
    QTest::keyClicks(edit, "1234");
    EXPECT_EQ(edit->Text(), "202401/051");   // at most 10 characters
    keyDowns.clear();
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(keyDowns, std::vector<int>{13});
    // Return reaches OnKeyDown but adds no key press, so the count stays 13.
    EXPECT_EQ(keyPresses, 13);   // the key-press step runs; the length limit refuses
    // A paste with any other unit inserts nothing.
    edit->SetText("");
    QGuiApplication::clipboard()->setText("2024-01-05");
    // The minus makes the whole clip refused, even though a date with minus signs parses when set
    // by code.
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit->Text(), "");
    QGuiApplication::clipboard()->setText("2024/01/05\nx");
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit->Text(), "2024/01/05");
}

TEST_F(DateFixture, CalendarButtonFollowsReadOnlyAndNarrowsTheText)
{
    edit->SetButtonUse(true);
    EXPECT_TRUE(edit->DateButton()->isVisible());
    // The button is 16 wide and sits one pixel in from the right edge, at x = 103, and the text
    // then ends 3 pixels before it, at 100.
    EXPECT_EQ(edit->DateButton()->geometry(), QRect(120 - 16 - 1, 1, 16, 20));
    EXPECT_EQ(edit->EditRect().Right, 120 - 16 - 1 - 3);
    edit->SetReadOnly(true);
    // A read-only box hides the button and its text area grows back to 117.
    EXPECT_FALSE(edit->DateButton()->isVisible());
    EXPECT_EQ(edit->EditRect().Right, 117);
    edit->SetReadOnly(false);
    EXPECT_TRUE(edit->DateButton()->isVisible());
    EXPECT_EQ(edit->EditRect().Right, 100);
    EXPECT_EQ(edit->DateButton()->Caption(), u"◇"_qs);
}

TEST_F(DateFixture, ButtonFiresOnAnyPressAndFocusesTheBox)
{
    int clicks = 0;
    QObject* sender = nullptr;
    edit->OnButtonClick = [&](QObject* s) { ++clicks; sender = s; };
    edit->SetButtonUse(true);
    leave();
    // A right press and release is enough to fire OnButtonClick once, with the edit as sender, and
    // to focus the edit.
    QTest::mousePress(edit->DateButton(), Qt::RightButton);
    QTest::mouseRelease(edit->DateButton(), Qt::RightButton);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(sender, edit);
    EXPECT_TRUE(edit->hasFocus());
}

TEST_F(DateFixture, OnlyTheLeftButtonReachesOnMouseDown)
{
    std::vector<TMouseButton> downs;
    edit->OnMouseDown = [&](QObject*, TMouseButton b, TShiftState, int, int) { downs.push_back(b); };
    // The right click is filtered out, so only the left click reaches OnMouseDown.
    QTest::mouseClick(edit, Qt::RightButton, {}, QPoint(5, 5));
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(downs, std::vector<TMouseButton>{mbLeft});
}

TEST_F(DateFixture, WindowHooksSeeEveryEventInOrder)
{
    std::vector<std::string> calls;
    edit->OnWndProc = [&](QObject*, QEvent& e) { calls.push_back("proc" + std::to_string(e.type())); };
    edit->OnWndMsg = [&](QObject*, uint32_t msg, int32_t, int32_t) { calls.push_back("msg" + std::to_string(msg)); };
    enter();
    ASSERT_GE(calls.size(), 2u);
    // For the same FocusIn event, OnWndProc runs before OnWndMsg.
    EXPECT_EQ(calls[0], "proc" + std::to_string(QEvent::FocusIn));
    EXPECT_EQ(calls[1], "msg" + std::to_string(QEvent::FocusIn));
    // The hooks are cleared because they capture the local vector, while the edit outlives it and
    // may get more events.
    edit->OnWndProc = nullptr;
    edit->OnWndMsg = nullptr;
}

TEST_F(DateFixture, EditRectByLayout)
{
    QFont f(u"ＭＳ Ｐゴシック"_qs);
    f.setPixelSize(13);
    edit->setFont(f);
    // In the default top layout the text runs from row 1 to row 21 in this 22-pixel box.
    EXPECT_EQ(edit->EditRect(), GdiRect(3, 1, 117, 21));   // tlTop
    edit->SetLayout(tlCenter);
    const int h = QFontMetrics(f).height();
    // The centre top is 11 - h / 2, but never above row 1: for h = 15 that gives 4.
    EXPECT_EQ(edit->EditRect(), GdiRect(3, std::max(11 - h / 2, 1), 117, 21));
}
