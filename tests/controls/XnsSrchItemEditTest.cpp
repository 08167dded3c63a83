/*
 * Tests the search edit, which lists the Items matching its text in a list window shared by every
 * edit. The fixture puts two edits into an active host window and focuses the first. search()
 * queues a search with StartSearch and then runs DoSearchTimer directly, and rows() reads what the
 * shared list box shows. The cases cover matching rules, the list window's size and position, keys
 * and mouse on the list, the drop button, paste, colours, and the shared window's lifetime.
 */
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QTest>
#include <vector>

#include "EditTestSupport.h"
#include "controls/XnsSrchItemEdit.h"

namespace {

// Both edits are children of host.window, so they are deleted with it. The second edit exists only
// so that focus can leave the first.
struct SrchFixture : ::testing::Test {
    ActiveHost host;
    XnsSrchItemEdit* edit = new XnsSrchItemEdit(&host.window);
    XnsSrchItemEdit* other = new XnsSrchItemEdit(&host.window);

    SrchFixture()
    {
        edit->setGeometry(10, 10, 150, 22);
        other->setGeometry(10, 60, 150, 22);
        edit->show();
        other->show();
        edit->setFocus(Qt::TabFocusReason);
    }
    void setItems(std::initializer_list<const char*> items)
    {
        // Clears Items first, so each call replaces the candidates instead of adding to them.
        edit->Items().Clear();
        for (const char* s : items)
            edit->Items().Add(QString::fromUtf8(s));
    }
    // Runs a requested search at once instead of waiting 400 ms.
    void search(bool force = true)
    {
        edit->StartSearch(force);
        // Asserting the pending state first makes a refused request fail here rather than leave
        // the list unchanged. An ASSERT in this void helper only returns from the helper, not from
        // the test.
        ASSERT_TRUE(edit->SearchPending());
        edit->DoSearchTimer();
    }
    std::vector<QString> rows() const
    {
        std::vector<QString> out;
        // The list box is static and shared, so this reads whatever the last search on any edit
        // produced.
        for (int i = 0; i < XnsSrchItemEdit::GetListBox()->Count(); ++i)
            out.push_back(XnsSrchItemEdit::GetListBox()->RowText(i));
        return out;
    }
};

} // namespace

TEST_F(SrchFixture, PrefixMatchIsExactAndCaseSensitive)
{
    // With "ab" only "abc" and "ab" match, in Items order. "Ab" differs in case, "xab" holds ab
    // but not at its start, and "a" is too short.
    setItems({"abc", "Ab", "ab", "a", "xab"});
    edit->SetText("ab");
    search();
    EXPECT_TRUE(edit->ListShowing());
    EXPECT_EQ(rows(), (std::vector<QString>{"abc", "ab"}));
    EXPECT_TRUE(edit->hasFocus());
    edit->SetText("");
    // A forced search with empty text lists all five Items.
    search();
    EXPECT_EQ(rows().size(), 5u);
}

TEST_F(SrchFixture, TrailingBlankMatchesOnlyCandidatesWithIt)
{
    setItems({"ab c", "abc"});
    // The trailing blank takes part in matching, so "ab " matches "ab c" but not "abc".
    edit->SetText("ab ");
    search();
    EXPECT_EQ(rows(), std::vector<QString>{"ab c"});
    // The emptiness test uses the trimmed text.
    edit->SetText("  ");
    // Two blanks trim to empty, so an unforced request queues nothing and leaves the list hidden.
    edit->StartSearch(false);
    EXPECT_FALSE(edit->SearchPending());
    EXPECT_FALSE(edit->ListShowing());
}

TEST_F(SrchFixture, SecondRequestWithEmptyTextDropsThePendingSearch)
{
    setItems({"abc"});
    // The first forced request with empty text is queued; the identical second one cancels it
    // instead of queueing again.
    edit->StartSearch(true);
    EXPECT_TRUE(edit->SearchPending());
    edit->StartSearch(true);
    EXPECT_FALSE(edit->SearchPending());
    EXPECT_FALSE(edit->ListShowing());
}

TEST_F(SrchFixture, ExtractHandlerReplacesThePrefixTest)
{
    setItems({"red apple", "green pear", "apple pie"});
    // Once OnExtractItem is set, it decides each candidate instead of the prefix rule; here by
    // substring, so "green pear" is left out.
    edit->OnExtractItem = [](QObject*, const QString& t, const QString& c, bool& extract) { extract = c.contains(t); };
    edit->SetText("apple");
    search();
    EXPECT_EQ(rows(), (std::vector<QString>{"red apple", "apple pie"}));
    // With extraction off every Item is listed, whatever the text.
    edit->SetExtract(false);
    search();
    EXPECT_EQ(rows().size(), 3u);
}

TEST_F(SrchFixture, NoMatchHidesAndLaterMatchShowsAgain)
{
    setItems({"abc"});
    // A search with no match hides the list but keeps focus in the edit.
    edit->SetText("zz");
    search();
    EXPECT_FALSE(edit->ListShowing());
    EXPECT_TRUE(edit->hasFocus());
    edit->SetText("a");
    search();
    EXPECT_TRUE(edit->ListShowing());
}

TEST_F(SrchFixture, WindowSize)
{
    std::vector<std::string> many;
    edit->Items().Clear();
    for (int i = 0; i < 25; ++i)
        edit->Items().Add(QString("item%1").arg(i));
    search();
    // 25 candidates are capped at 20 rows of 16 px plus 2 px of border, giving 322. The width
    // follows the edit's 150 px.
    EXPECT_EQ(XnsSrchItemEdit::GetListForm()->height(), 20 * 16 + 2);
    EXPECT_EQ(XnsSrchItemEdit::GetListForm()->width(), 150);
    setItems({"a", "b", "c"});
    search();
    // Three rows give 3 * 16 + 2 = 50.
    EXPECT_EQ(XnsSrchItemEdit::GetListForm()->height(), 3 * 16 + 2);
    // The window opens at the edit's local point (-2, 22), directly below the 22 px high edit.
    const QPoint below = edit->mapToGlobal(QPoint(-2, 22));
    EXPECT_EQ(XnsSrchItemEdit::GetListForm()->pos(), below);
    // A wide candidate widens the window to its text width + 22.
    const QString wide(60, u'W');
    edit->Items().Add(wide);
    search();
    EXPECT_EQ(XnsSrchItemEdit::GetListForm()->width(), QFontMetrics(edit->ListFont()).horizontalAdvance(wide) + 22);
}

TEST_F(SrchFixture, OpensAboveWhenItWouldLeaveTheScreen)
{
    // The edit sits 40 px above the bottom of the available area, so a 50 px list cannot fit below
    // it.
    const int screenBottom = QGuiApplication::primaryScreen()->availableGeometry().bottom() + 1;
    host.window.move(0, 0);
    host.window.resize(400, screenBottom);
    edit->move(10, screenBottom - 40);
    setItems({"a", "b", "c"});
    search();
    const QPoint editTop = edit->mapToGlobal(QPoint(0, 0));
    // The list then opens above: its top is the edit's top minus the list height 50 minus a 4 px
    // gap.
    EXPECT_EQ(XnsSrchItemEdit::GetListForm()->y(), editTop.y() - 50 - 4);
}

TEST_F(SrchFixture, KeysMoveInTheListAndTakeACandidate)
{
    int changes = 0;
    edit->OnChange = [&](QObject*) { ++changes; };
    std::vector<int> keysPassedOn;
    edit->OnKeyDown = [&](QObject*, int& key, TShiftState) { keysPassedOn.push_back(key); };
    setItems({"xx", "abc", "abd"});
    edit->SetText("ab");
    changes = 0;
    // With the list hidden, Down starts a search instead of moving a selection.
    QTest::keyClick(edit, Qt::Key_Down);   // list hidden: starts a search
    ASSERT_TRUE(edit->SearchPending());
    edit->DoSearchTimer();
    ASSERT_TRUE(edit->ListShowing());
    // A fresh list has no selected row; "xx" is filtered out, leaving "abc" and "abd".
    EXPECT_EQ(XnsSrchItemEdit::GetListBox()->ItemIndex(), -1);
    QTest::keyClick(edit, Qt::Key_Down);
    QTest::keyClick(edit, Qt::Key_Down);
    EXPECT_EQ(XnsSrchItemEdit::GetListBox()->ItemIndex(), 1);
    // Two Downs select row 1, "abd", and Return takes it.
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(edit->Text(), "abd");
    // Row 1 of the list is index 2 in Items, so ItemIndex reports the list row.
    EXPECT_EQ(edit->ItemIndex(), 1);   // the row in the list, not the index in Items
    EXPECT_EQ(edit->Selection(), "abd");
    EXPECT_FALSE(edit->ListShowing());
    // Taking a candidate does not fire OnChange, and the handler stays assigned afterwards.
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(static_cast<bool>(edit->OnChange));
    // The list consumed the Enter that took its candidate.
    EXPECT_EQ(keysPassedOn.back(), 0);
}

TEST_F(SrchFixture, UpOnTheFirstRowLeavesNoneAndEnterTakesNothing)
{
    std::vector<int> keysPassedOn;
    edit->OnKeyDown = [&](QObject*, int& key, TShiftState) { keysPassedOn.push_back(key); };
    setItems({"abc", "abd"});
    edit->SetText("ab");
    search();
    // Down from no selection selects row 0, and Up from row 0 goes back to no selection.
    QTest::keyClick(edit, Qt::Key_Down);
    EXPECT_EQ(XnsSrchItemEdit::GetListBox()->ItemIndex(), 0);
    QTest::keyClick(edit, Qt::Key_Up);
    EXPECT_EQ(XnsSrchItemEdit::GetListBox()->ItemIndex(), -1);
    // With nothing selected, Enter leaves the text "ab", sets ItemIndex to -1 and still hides the
    // list.
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(edit->Text(), "ab");
    EXPECT_EQ(edit->ItemIndex(), -1);
    EXPECT_FALSE(edit->ListShowing());
    // Taking nothing, the list leaves Enter to the edit's handlers.
    EXPECT_EQ(keysPassedOn.back(), VK_RETURN);
}

TEST_F(SrchFixture, SetItemIndexUsesItemsAndSelectionReadsThem)
{
    int changes = 0;
    edit->OnChange = [&](QObject*) { ++changes; };
    QString seen;
    edit->OnSetEditTextFromList = [&](QObject*, QString& s) { seen = s; };
    edit->OnAfterEditTextFromList = [](QObject*, QString& s, QObject*) { s += "!"; };
    setItems({"one", "two", "three"});
    // SetItemIndex indexes Items directly. OnSetEditTextFromList sees the candidate, and
    // OnAfterEditTextFromList may change what is written, so the text becomes "three!".
    edit->SetItemIndex(2);
    EXPECT_EQ(seen, "three");
    EXPECT_EQ(edit->Text(), "three!");
    // Selection reads Items, which is why it works here although no search has filled the list.
    EXPECT_EQ(edit->Selection(), "three");   // the list box holds no rows at all
    // Out of range index 7 resets ItemIndex to -1 and writes an empty candidate, to which the
    // after handler appends "!". OnChange never fires.
    edit->SetItemIndex(7);
    EXPECT_EQ(edit->ItemIndex(), -1);
    EXPECT_EQ(edit->Text(), "!");
    EXPECT_EQ(edit->Selection(), "");
    EXPECT_EQ(changes, 0);
}

TEST_F(SrchFixture, MouseOnTheList)
{
    std::vector<std::pair<QObject*, TMouseButton>> downs;
    edit->OnMouseDown = [&](QObject* s, TMouseButton b, TShiftState, int, int) { downs.push_back({s, b}); };
    setItems({"abc", "abd", "abe"});
    edit->SetText("ab");
    search();
    SrchListBox* box = XnsSrchItemEdit::GetListBox();
    // Rows are 16 px high, so a move to y = 21 lies on row 1 and hot tracking selects it.
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 16 + 5), box->viewport()->mapToGlobal(QPointF(5, 16 + 5)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(box->viewport(), &move);
    EXPECT_EQ(box->ItemIndex(), 1);   // hot tracking
    // A right click on a row focuses the edit and reaches its OnMouseDown with the list as sender.
    other->setFocus(Qt::TabFocusReason);
    edit->setFocus(Qt::TabFocusReason);
    search();
    // A right click at y = 5 hits row 0. It focuses the edit and calls OnMouseDown with the list
    // box as sender and mbRight.
    QTest::mouseClick(box->viewport(), Qt::RightButton, {}, QPoint(5, 5));
    EXPECT_TRUE(edit->hasFocus());
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_EQ(downs[0].first, box);
    EXPECT_EQ(downs[0].second, mbRight);
    // A left click takes the row.
    QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, QPoint(5, 2 * 16 + 5));
    EXPECT_EQ(edit->Text(), "abe");
    EXPECT_FALSE(edit->ListShowing());
    // A right click on the edit itself runs nothing.
    downs.clear();
    QTest::mouseClick(edit, Qt::RightButton, {}, QPoint(5, 5));
    EXPECT_TRUE(downs.empty());
    // The handler captures the local downs by reference, so it is cleared before that vector is
    // destroyed.
    edit->OnMouseDown = nullptr;
}

TEST_F(SrchFixture, PressOnTheFormCancelsTheListExceptOnTheDropButton)
{
    edit->SetButtonUse(true);
    edit->SetButtonDisp(true);
    setItems({"abc"});
    edit->SetText("a");
    search();
    ASSERT_TRUE(edit->ListShowing());
    // The drop button's own click closes it (cancel mode leaves it alone).
    QTest::mouseClick(edit->DropButton(), Qt::LeftButton);
    EXPECT_FALSE(edit->ListShowing());
    QTest::mouseClick(edit->DropButton(), Qt::LeftButton);
    EXPECT_TRUE(edit->SearchPending());
    edit->DoSearchTimer();
    ASSERT_TRUE(edit->ListShowing());
    // A press elsewhere in the host window closes the list.
    QTest::mousePress(&host.window, Qt::LeftButton, {}, QPoint(300, 250));
    EXPECT_FALSE(edit->ListShowing());
}

TEST_F(SrchFixture, LeavingTheEditHidesTheList)
{
    setItems({"abc"});
    edit->SetText("a");
    search();
    // Moving focus to the other edit hides the list.
    other->setFocus(Qt::TabFocusReason);
    EXPECT_FALSE(edit->ListShowing());
}

TEST_F(SrchFixture, DropButtonAndReadOnly)
{
    edit->SetButtonDisp(true);
    // ButtonDisp alone leaves the button hidden; it shows only once ButtonUse is set.
    EXPECT_FALSE(edit->DropButton()->isVisible());
    edit->SetButtonUse(true);
    EXPECT_TRUE(edit->DropButton()->isVisible());
    // In the 150 x 22 edit the 16 px button sits 1 px in from the right and top, and is 20 px high
    // (22 - 2).
    EXPECT_EQ(edit->DropButton()->geometry(), QRect(150 - 16 - 1, 1, 16, 20));
    // The text rectangle ends at 150 - 17 - 3 = 130, leaving the button's 17 px plus a 3 px
    // margin.
    EXPECT_EQ(edit->FmtRect().Right, 150 - 17 - 3);
    EXPECT_EQ(edit->DropButton()->Caption(), u"▼"_qs);
    edit->SetReadOnly(true);
    // Read-only hides the button, and ButtonDisp does not bring it back, but ButtonUse does.
    EXPECT_FALSE(edit->DropButton()->isVisible());
    edit->SetButtonDisp(true);
    EXPECT_FALSE(edit->DropButton()->isVisible());
    edit->SetButtonUse(true);   // ButtonUse does not look at read-only
    EXPECT_TRUE(edit->DropButton()->isVisible());
}

TEST_F(SrchFixture, PasteTakesTheFirstLine)
{
    QGuiApplication::clipboard()->setText("abc\r\ndef");
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    // Only the text before the first CR/LF of "abc\r\ndef" is pasted.
    EXPECT_EQ(edit->Text(), "abc");
    edit->SetReadOnly(true);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    // When read-only, Ctrl+V leaves the text unchanged.
    EXPECT_EQ(edit->Text(), "abc");
}

TEST_F(SrchFixture, TypingSearchesOnlyWithAChangeHandlerAndUpdateListAtChange)
{
    setItems({"abc"});
    edit->SetUpdateListAtChange(true);
    QTest::keyClicks(edit, "a");
    // UpdateListAtChange alone does not make typing search; typing queues a search only once an
    // OnChange handler is set.
    EXPECT_FALSE(edit->SearchPending());
    edit->OnChange = [](QObject*) {};
    QTest::keyClicks(edit, "b");
    EXPECT_TRUE(edit->SearchPending());
}

TEST_F(SrchFixture, ListRowsInTheirColours)
{
    edit->SetListColor(0xF0FBFF);
    edit->SetSelectListColor(0xA56110);
    setItems({"abc", "abd"});
    edit->SetText("ab");
    search();
    // Down selects row 0.
    QTest::keyClick(edit, Qt::Key_Down);
    const QImage image = XnsSrchItemEdit::GetListBox()->viewport()->grab().toImage();
    // Row 0 is drawn in SelectListColor, and y = 16 + 8 in row 1 in ListColor. fromQColor turns
    // the sampled pixel back into a TColor value.
    EXPECT_EQ(fromQColor(image.pixelColor(140, 8)), 0xA56110u);
    EXPECT_EQ(fromQColor(image.pixelColor(140, 16 + 8)), 0xF0FBFFu);
}

TEST(SrchListWindow, SharedAndFreedWithTheLastEdit)
{
    {
        XnsSrchItemEdit a;
        // The first edit creates the list window; a second edit reuses the same one.
        QWidget* list = XnsSrchItemEdit::GetListForm();
        ASSERT_NE(list, nullptr);
        {
            XnsSrchItemEdit b;
            EXPECT_EQ(XnsSrchItemEdit::GetListForm(), list);
        }
        EXPECT_EQ(XnsSrchItemEdit::GetListForm(), list);
    }
    // Destroying the last edit frees the window, so GetListForm returns nullptr.
    EXPECT_EQ(XnsSrchItemEdit::GetListForm(), nullptr);
}

// The shared window belongs to the window of the edit that shows it (so that
// a modal form does not block its input) and outlives that window while other
// edits still use it.
TEST(SrchListWindow, BelongsToTheShowingEditsWindowAndOutlivesIt)
{
    // This edit outlives the host window and its edit, so it keeps the shared window alive.
    XnsSrchItemEdit lasting;
    lasting.Items().Add(QStringLiteral("abc"));
    {
        ActiveHost host;
        auto* edit = new XnsSrchItemEdit(&host.window);
        edit->Items().Add(QStringLiteral("abc"));
        edit->show();
        edit->setFocus(Qt::TabFocusReason);
        edit->StartSearch(true);
        edit->DoSearchTimer();
        ASSERT_TRUE(edit->ListShowing());
        // While the inner edit shows the list, the window is parented to that edit's host window
        // and stays a top-level window.
        EXPECT_EQ(XnsSrchItemEdit::GetListForm()->parentWidget(), &host.window);
        EXPECT_TRUE(XnsSrchItemEdit::GetListForm()->isWindow());
    }
    ASSERT_NE(XnsSrchItemEdit::GetListForm(), nullptr);
    // When the host window is destroyed the list window loses its parent but survives, and the
    // remaining edit can still search with it.
    EXPECT_EQ(XnsSrchItemEdit::GetListForm()->parentWidget(), nullptr);
    lasting.show();
    lasting.setFocus(Qt::TabFocusReason);
    lasting.StartSearch(true);
    lasting.DoSearchTimer();
    EXPECT_EQ(XnsSrchItemEdit::GetListBox()->Count(), 1);
}

TEST_F(SrchFixture, TextRectangleByLayout)
{
    QFont f(u"ＭＳ Ｐゴシック"_qs);
    f.setPixelSize(13);
    edit->setFont(f);
    const int h = QFontMetrics(f).height();
    // For tlCenter the top is 11 (half of 22) minus half the font height, but at least 1; e.g. h =
    // 15 gives 11 - 7 = 4. Left 3 and right 147 keep 3 px from each side.
    EXPECT_EQ(edit->FmtRect(), GdiRect(3, std::max(11 - h / 2, 1), 147, 21));   // tlCenter
    edit->SetLayout(tlTop);
    EXPECT_EQ(edit->FmtRect(), GdiRect(3, 1, 147, 21));
    edit->SetLayout(tlBottom);
    // For tlBottom the top is 22 - h - 3 and the bottom 19; e.g. h = 15 gives a top of 4.
    EXPECT_EQ(edit->FmtRect(), GdiRect(3, 22 - h - 3, 147, 19));
}

TEST_F(SrchFixture, ListStaysWithinTheScreenHorizontally)
{
    const QRect avail = QGuiApplication::primaryScreen()->availableGeometry();
    // The host window sits 300 px from the right edge of the available area, so the 80-character
    // candidate would reach past the screen.
    host.window.move(avail.right() - 300, 0);
    edit->move(400 - 160, 10);
    setItems({"a"});
    edit->Items().Add(QString(80, u'W'));
    search();
    const QRect list = XnsSrchItemEdit::GetListForm()->geometry();
    EXPECT_LE(list.right(), avail.right());
    EXPECT_GE(list.left(), avail.left());
}
