// Handlers of the record dialog, the several-units dialog and the sort
// settings dialog that no control reaches on its own, or that are reached
// only through an event filter.
#include "RecordDialogSupport.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QTest>

#include "app/ChangeRowSetFrm.h"
#include "controls/ComboBox2.h"
#include "platform/ui/GdiCanvas.h"

// The handler shows the several-units dialog and discards whatever it returns. It is answered
// twice: once by setting mrOk directly and once through the form's cancel button. Both times no
// record is added and the record dialog's own modal result stays mrNone.
TEST_F(RecordDialogTest, WarehousingNumBtnClickShowsTheSeveralUnitsDialogAndIgnoresItsResult)
{
    // runner->expect queues a callback that runs when the form with this name is shown modally;
    // this one ends it as OK without touching any control.
    runner->expect(QStringLiteral("StockedTogetherForm"), [&](StyledForm& f) { f.setModalResult(mrOk); });
    form->WarehousingNumBtnClick();
    EXPECT_TRUE(StockData.Records.empty());
    EXPECT_EQ(form->modalResult(), mrNone);

    // together is the several-units form owned by the fixture; its cancel button is the other way
    // the dialog can close.
    runner->expect(QStringLiteral("StockedTogetherForm"), [&](StyledForm&) { together->CancelBtn->click(); });
    form->WarehousingNumBtnClick();
    EXPECT_TRUE(StockData.Records.empty());
}

TEST_F(RecordDialogTest, PhotoMenuOpensOnARightPressOnlyWhileAPictureIsSet)
{
    TWarehousingForm& f = *form;
    // A right press made through the widget while no picture is set must leave the popup hidden.
    QTest::mousePress(f.PhotoImage, Qt::RightButton, {}, QPoint(5, 5));
    EXPECT_FALSE(f.PhotoPopupMenu->isVisible());

    StockPhoto photo;
    photo.image = QImage(4, 4, QImage::Format_RGB32);
    photo.image.fill(Qt::red);
    photo.cls = PictureClass::Bitmap;
    f.SetPhoto(photo);
    // With a picture set, a left press still opens nothing, so the button is checked as well as
    // the picture.
    QTest::mousePress(f.PhotoImage, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(f.PhotoPopupMenu->isVisible());
    // The handler is called directly with its own button constant mbRight, which is not
    // Qt::RightButton.
    f.PhotoImageMouseDown(f.PhotoImage, mbRight, {}, 5, 5);
    EXPECT_TRUE(f.PhotoPopupMenu->isVisible());
    // The popup is hidden so it does not stay open past this test.
    f.PhotoPopupMenu->hide();
}

TEST_F(RecordDialogTest, MemoDropsACarriageReturnThatArrivesWithoutTheFocus)
{
    // The key handler takes the character by reference and swallows it by setting it to a null
    // QChar. Without the focus, a carriage return is swallowed and an ordinary letter such as 'a'
    // passes unchanged.
    TWarehousingForm& f = *form;
    ASSERT_FALSE(f.ProductsMemo->hasFocus());
    QChar key(u'\r');
    f.ProductsMemoKeyPress(key);
    EXPECT_TRUE(key.isNull());
    key = QChar(u'a');
    f.ProductsMemoKeyPress(key);
    EXPECT_EQ(key, QChar(u'a'));

    // Through the memo's own key handling: the text keeps no stray line.
    f.ProductsMemo->setPlainText(QStringLiteral("abc"));
    f.ProductsMemo->moveCursor(QTextCursor::End);
    // The event carries both Key_Return and the text "\r", as a real Enter press does.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    // sendEvent delivers the event at once, so the text can be read straight afterwards. Had the
    // '\r' been passed on, the memo would hold "abc" plus a new line.
    QApplication::sendEvent(f.ProductsMemo, &enter);
    EXPECT_EQ(f.ProductsMemo->toPlainText(), QStringLiteral("abc"));
}

TEST_F(RecordDialogTest, MemoKeepsEnterWhileItHasTheFocus)
{
    // The focus can only be given while the dialog is on screen, so the checks run inside the
    // callback for WarehousingForm, which ReceiveNew shows. The cancel button then ends it.
    runner->expect(QStringLiteral("WarehousingForm"), [&](StyledForm&) {
        TWarehousingForm& f = *form;
        f.ProductsMemo->setFocus();
        ASSERT_TRUE(f.ProductsMemo->hasFocus());
        QChar key(u'\r');
        f.ProductsMemoKeyPress(key);
        EXPECT_EQ(key, QChar(u'\r'));
        f.CancelBtn->click();
    });
    // The vector only gives ReceiveNew its out parameter; nothing is checked in it because the
    // dialog is cancelled.
    std::vector<StockRecord> added;
    form->ReceiveNew(added);
}

namespace {

class SortSettingsHandlersTest : public ::testing::Test {
protected:
    // The sort settings form is built without being shown, and each of its key boxes CBox_0 to
    // CBox_2 is filled with the same four choices, with <指定なし> at index 0.
    void SetUp() override
    {
        form.Choices = {QStringLiteral("<指定なし>"), QStringLiteral("品番"), QStringLiteral("商品名"),
                        QStringLiteral("仕入日")};
        for (int c = 0; c < 3; ++c) {
            // A box missing from the form leaves a null pointer here, and the first use of it
            // would crash.
            boxes[size_t(c)] = form.findChild<TComboBox2*>(QString::asprintf("CBox_%i", c));
            for (const QString& choice : form.Choices)
                boxes[size_t(c)]->addItem(choice);
        }
    }
    void select(int c, const QString& text)
    {
        TComboBox2* b = boxes[size_t(c)];
        // A text that is not in the box makes findText answer -1, which is passed on as the index
        // unchanged.
        b->SetItemIndex(b->findText(text));
    }
    QStringList items(int c) const
    {
        QStringList out;
        for (int i = 0; i < boxes[size_t(c)]->count(); ++i)
            out << boxes[size_t(c)]->itemText(i);
        return out;
    }

    TChangeRowSetForm form;
    std::array<TComboBox2*, 3> boxes{};
};

} // namespace

// All three keys are set. Dropping down box 1 removes 品番 (box 0) and 仕入日 (box 2), so four items
// become two and its own 商品名 stays selected. Box 0 likewise loses 商品名 and 仕入日.
TEST_F(SortSettingsHandlersTest, DropDownLeavesOutTheOtherBoxesTexts)
{
    select(0, QStringLiteral("品番"));
    select(1, QStringLiteral("商品名"));
    select(2, QStringLiteral("仕入日"));
    form.CBoxDropDown(boxes[1]);
    EXPECT_EQ(items(1), QStringList({QStringLiteral("<指定なし>"), QStringLiteral("商品名")}));
    EXPECT_EQ(boxes[1]->Text(), QStringLiteral("商品名"));

    form.CBoxDropDown(boxes[0]);
    EXPECT_EQ(items(0), QStringList({QStringLiteral("<指定なし>"), QStringLiteral("品番")}));
    EXPECT_EQ(boxes[0]->Text(), QStringLiteral("品番"));
}

// With key 2 at index -1, key 3 is not compared: box 0 keeps all four items even though box 2
// holds 仕入日.
TEST_F(SortSettingsHandlersTest, DropDownComparesKeyThreeOnlyWhileKeyTwoHasAText)
{
    select(0, QStringLiteral("品番"));
    boxes[1]->SetItemIndex(-1);
    select(2, QStringLiteral("仕入日"));
    form.CBoxDropDown(boxes[0]);
    EXPECT_EQ(items(0).size(), 4);
    EXPECT_EQ(boxes[0]->Text(), QStringLiteral("品番"));

    // "<指定なし>" in key 2 is a text and is left out too; the box's previous
    // text clashes with key 1, so nothing is selected.
    select(1, QStringLiteral("<指定なし>"));
    // Box 2 still shows 仕入日 here. Its drop-down removes 仕入日 (key 1) and <指定なし> (key 2), so four
    // items become two.
    select(0, QStringLiteral("仕入日"));
    form.CBoxDropDown(boxes[2]);
    EXPECT_EQ(items(2), QStringList({QStringLiteral("品番"), QStringLiteral("商品名")}));
    EXPECT_EQ(boxes[2]->ItemIndex(), -1);
}

// An empty fifth item is added so it can be drawn next to <指定なし> and a named item.
TEST_F(SortSettingsHandlersTest, DrawItemFillsWithTheBrushAndNamesAnEmptyItem)
{
    boxes[0]->addItem(QString());
    // Each item is drawn into a fresh white 120×16 image, in a rectangle from x=10 to x=110.
    // Pixels left of x=10 show whether the handler painted outside its rectangle.
    const auto draw = [&](int index) {
        QImage image(120, 16, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        GdiCanvas canvas(painter);
        canvas.setFont(boxes[0]->font());
        // This colour value holds red in its low byte, so 0x0000FF gives full red.
        canvas.brush.Color = 0x0000FF; // red
        form.CBoxDrawItem(boxes[0], canvas, index, GdiRect(10, 0, 110, 16), 0);
        return image;
    };
    // The empty item is the last one. Point (5,5) lies left of the rectangle and stays white,
    // while (109,15) lies inside it and takes the red brush fill.
    const QImage empty = draw(boxes[0]->count() - 1);
    EXPECT_EQ(empty.pixelColor(5, 5), QColor(Qt::white));
    EXPECT_EQ(empty.pixelColor(109, 15), QColor(Qt::red));
    // The empty item is drawn pixel for pixel like <指定なし>, while 品番 at index 1 looks different.
    EXPECT_EQ(empty, draw(0)); // "<指定なし>"
    EXPECT_NE(empty, draw(1));

    // The text starts two pixels into the rectangle.
    const QImage named = draw(1);
    // The rectangle starts at x=10, so columns 10 and 11 hold only the fill on all 16 rows.
    for (int y = 0; y < 16; ++y) {
        EXPECT_EQ(named.pixelColor(10, y), QColor(Qt::red));
        EXPECT_EQ(named.pixelColor(11, y), QColor(Qt::red));
    }
}
