// The product-name candidate list inside the modal record dialog.
#include "DisplayTestSupport.h"

#include "app/WarehousingFrm.h"
#include "controls/XnsSrchItemEdit.h"
#include "platform/ui/WindowSystemPlace.h"
#include "tests/app/RecordDialogSupport.h"

#include <QApplication>
#include <QMenu>
#include <QTest>

using namespace display;

namespace {

// X keysyms of the keys the user presses.
constexpr uint32_t KeyF2 = 0xFFBF;
constexpr uint32_t KeyDown = 0xFF54;
constexpr uint32_t KeyReturn = 0xFF0D;

// Gives a list row's rectangle in global screen coordinates: the item rectangle is relative to the
// viewport, so it is moved by the viewport's screen position. The list must be shown, because
// screenRect is dereferenced.
QRect rowOnScreen(int row)
{
    SrchListBox* box = XnsSrchItemEdit::GetListBox();
    const QRect r = box->visualItemRect(box->item(row));
    return r.translated(screenRect(box->viewport())->topLeft());
}

// F2 is sent to the edit through Qt, not through the X server; the list counts as open only once
// the window system also reports a geometry for its form.
bool openList(XnsSrchItemEdit* edit)
{
    QTest::keyClick(edit, Qt::Key_F2);
    return waitUntil([] {
        return XnsSrchItemEdit::GetListShowing() && windowSystemGeometry(XnsSrchItemEdit::GetListForm());
    });
}

} // namespace

using CandidateListOnDisplay = RecordDialogTest;

TEST_F(CandidateListOnDisplay, TakesHoverClickWheelAndItsMenuInsideTheModalDialog)
{
    // Adds 25 entries, 品名00 to 品名24 with the number padded to two digits, which is more than the
    // list shows at once, so it can scroll.
    for (int i = 0; i < 25; ++i)
        AddInputHistory(QStringLiteral("TradeNameEdit"), QStringLiteral("品名%1").arg(i, 2, 10, QLatin1Char('0')));
    // The handler is registered before ReceiveNew below is called, and it drives the dialog once
    // the form appears; CancelBtn closes the dialog.
    runner->expect(QStringLiteral("WarehousingForm"), [&](StyledForm& f) {
        ASSERT_TRUE(waitForPlace(&f)) << placeReport(&f);
        XnsSrchItemEdit* edit = form->TradeNameEdit;
        click(centreOf(edit));
        ASSERT_TRUE(waitUntil([&] { return edit->hasFocus(); }));
        ASSERT_TRUE(openList(edit));
        SrchListBox* box = XnsSrchItemEdit::GetListBox();

        // Under the edit.
        const QRect editOnScreen = *screenRect(edit);
        QRect list;
        EXPECT_TRUE(waitUntil([&] {
            list = windowSystemGeometry(XnsSrchItemEdit::GetListForm()).value_or(QRect());
            // The list is expected two pixels left of the edit and one below its last row: an edit
            // at 100,200 that is 20 high has bottomLeft 100,219, so the list belongs at 98,220.
            return near(list.topLeft(), editOnScreen.bottomLeft() + QPoint(-2, 1));
        })) << "list at " << list.x() << "," << list.y() << ", edit's foot at " << editOnScreen.left() << ","
            << editOnScreen.bottom() + 1;

        // Hover follows the pointer; the wheel scrolls.
        pointerTo(rowOnScreen(2).center());
        EXPECT_TRUE(waitUntil([&] { return box->ItemIndex() == 2; })) << "hover row " << box->ItemIndex();
        // X button 5 is one wheel step down.
        click(rowOnScreen(2).center(), 5);
        EXPECT_TRUE(waitUntil([&] { return box->TopIndex() > 0; })) << "the wheel did not scroll";

        // A click takes the candidate.
        pointerTo(rowOnScreen(box->TopIndex() + 1).center());
        const QString expected = box->RowText(box->TopIndex() + 1);
        click(rowOnScreen(box->TopIndex() + 1).center());
        EXPECT_TRUE(waitUntil([&] { return !XnsSrchItemEdit::GetListShowing() && edit->Text() == expected; }))
            << "list " << (XnsSrchItemEdit::GetListShowing() ? "still shown" : "closed") << ", edit holds \""
            << edit->Text().toStdString() << "\", expected \"" << expected.toStdString() << "\"";

        // The right button opens the list's menu; 削除 deletes the entry.
        ASSERT_TRUE(openList(edit));
        const QString doomed = box->RowText(0);
        // Button 3 is the right button.
        click(rowOnScreen(0).center(), 3);
        ASSERT_TRUE(waitUntil([&] { return openPopup() == form->UtiPopupMenu; })) << "no menu on the right button";
        QMenu* menu = form->UtiPopupMenu;
        ASSERT_TRUE(waitUntil([&] { return windowSystemGeometry(menu).has_value(); }));
        // The answer is queued before the click, because the confirmation comes up as soon as the
        // menu item is taken.
        boxes->expectYesNo(QStringLiteral("項目[%1]を削除してもよろしいですか。").arg(doomed), 0);
        // actionGeometry is relative to the menu, so the menu's position from the window system is
        // added to it.
        click(windowSystemGeometry(menu)->topLeft() + menu->actionGeometry(form->UDelMenu).center());
        // Deleting one of the 25 entries leaves 24.
        EXPECT_TRUE(waitUntil([&] { return edit->Items().Count() == 24; })) << "entries: " << edit->Items().Count();
        form->CancelBtn->click();
    });
    std::vector<StockRecord> added;
    form->ReceiveNew(added);
}

// F2, Down, Enter through the window system: the list takes the Enter that
// takes its entry, so the focus stays in the edit; the next Enter moves on.
TEST_F(CandidateListOnDisplay, EnterOnAChosenCandidateTakesItAndKeepsTheFocus)
{
    // Two entries are enough, because the list only has to open and take its first row.
    AddInputHistory(QStringLiteral("TradeNameEdit"), QStringLiteral("りんご"));
    AddInputHistory(QStringLiteral("TradeNameEdit"), QStringLiteral("みかん"));
    runner->expect(QStringLiteral("WarehousingForm"), [&](StyledForm& f) {
        ASSERT_TRUE(waitForPlace(&f)) << placeReport(&f);
        XnsSrchItemEdit* edit = form->TradeNameEdit;
        click(centreOf(edit));
        ASSERT_TRUE(waitUntil([&] { return edit->hasFocus(); }));

        // Unlike openList, these keys go through the X server and its keyboard map.
        keyClick(KeyF2);
        ASSERT_TRUE(waitUntil([] {
            return XnsSrchItemEdit::GetListShowing() && windowSystemGeometry(XnsSrchItemEdit::GetListForm());
        })) << "F2 opened no list";
        SrchListBox* box = XnsSrchItemEdit::GetListBox();
        keyClick(KeyDown);
        // The list opens with no row chosen, so one Down chooses row 0.
        ASSERT_TRUE(waitUntil([&] { return box->ItemIndex() == 0; })) << "Down selected row " << box->ItemIndex();
        const QString expected = box->RowText(0);

        keyClick(KeyReturn);
        ASSERT_TRUE(waitUntil([&] { return !XnsSrchItemEdit::GetListShowing() && edit->Text() == expected; }))
            << "edit holds \"" << edit->Text().toStdString() << "\", expected \"" << expected.toStdString() << "\"";
        QWidget* focused = QApplication::focusWidget();
        // The Enter that took the entry must not also move the focus on.
        EXPECT_EQ(focused, edit) << "the focus moved to " << (focused ? focused->objectName().toStdString() : "none");

        keyClick(KeyReturn);
        EXPECT_TRUE(waitUntil([&] { return form->ProductsMemo->hasFocus(); })) << "Enter with no list did not move on";
        form->CancelBtn->click();
    });
    std::vector<StockRecord> added;
    form->ReceiveNew(added);
}
