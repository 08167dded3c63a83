// Viewing, shipping and changing through the record dialog, and the switch
// in place between viewing and changing.
#include "RecordDialogSupport.h"
#include "tests/support/DigitInk.h"

#include <QFileInfo>
#include <QTest>

#include <algorithm>

namespace {

// The main list as the dialog sees it: a selection inside a list of numbers.
struct FakeMainList {
    // Item numbers in list order.
    QStringList items;
    // Index of the selected row, 0 unless given.
    int selected = 0;
    // Counts RefreshSelectedRow calls.
    int refreshes = 0;
    // Counts SaveDataSets calls.
    int saves = 0;
    // Installs the three callbacks on the form's MainList. They capture this, so the FakeMainList
    // must outlive the dialog's use of them.
    void connect(TWarehousingForm& f)
    {
        f.MainList.MoveSelection = [this](int delta) {
            // An empty list returns an empty number and leaves the selection as it is.
            if (items.isEmpty())
                return QString();
            // A step past either end stops at that end. From index 4 in seven rows, any step of +2
            // or more lands on 6.
            selected = std::clamp(selected + delta, 0, int(items.size()) - 1);
            return items.at(selected);
        };
        f.MainList.RefreshSelectedRow = [this] { ++refreshes; };
        f.MainList.SaveDataSets = [this] { ++saves; };
    }
};

} // namespace

TEST_F(RecordDialogTest, ViewShowsAnUnsoldAndASoldItem)
{
    StockRecord unsold = stock(QStringLiteral("ZZ-0001"), 1000, 100, 1100);
    unsold.StockingCount = 3;
    StockData.Records.push_back(unsold);
    StockData.Records.push_back(stock(QStringLiteral("ZZ-0002-003"), 1000, 100, 1100));
    // The sale marks ZZ-0002-003 as sold, and its stored 粗利 700 is what the view shows.
    SalesData.push_back(sale(QStringLiteral("ZZ-0002-003"), 2000, 1800, QStringLiteral("2024/03/20"), 700));

    runner->expect(QStringLiteral("WarehousingForm"), [&](StyledForm&) {
        TWarehousingForm& f = *form;
        EXPECT_EQ(f.caption(), QStringLiteral("在庫確認"));
        EXPECT_EQ(f.BranchTurnEdit->Text(), QString());
        EXPECT_EQ(f.StockMoneyEdit->Text(), QStringLiteral("1,100"));
        EXPECT_EQ(f.StockStatusLabel->text(), QStringLiteral("在庫あり"));
        EXPECT_TRUE(f.TradeNameEdit->ReadOnly());
        EXPECT_TRUE(f.CostEdit->ReadOnly());
        // In the view the cost box is left out of the tab order as well as being read-only.
        EXPECT_EQ(f.CostEdit->focusPolicy() & Qt::TabFocus, 0);
        EXPECT_TRUE(f.ChgStockBtn->isVisibleTo(f.clientArea()));
        EXPECT_FALSE(f.WarehousingManagementBtn->isVisibleTo(f.clientArea()));
        EXPECT_FALSE(f.PhotographIntakeBtn->isVisibleTo(f.clientArea()));
        EXPECT_TRUE(f.ImageUnSetupLabel->isVisibleTo(f.clientArea()));
        // View mode ends the client area 55 pixels below MarkPanel2.
        EXPECT_EQ(f.clientHeight(), 55 + f.MarkPanel2->y());

        // LoadRecord refills the open dialog. A sold item shows 在庫金額 0, and its 出庫金額 is its 原価 of
        // 1,100.
        ASSERT_TRUE(f.LoadRecord(QStringLiteral("ZZ-0002-003")));
        EXPECT_EQ(f.BranchTurnEdit->Text(), QStringLiteral("003"));
        EXPECT_EQ(f.StockMoneyEdit->Text(), QStringLiteral("0"));
        EXPECT_EQ(f.StockStatusLabel->text(), QStringLiteral("出庫済み"));
        EXPECT_EQ(f.SellingPriceEdit->Text(), QStringLiteral("2,000"));
        EXPECT_EQ(f.ShipmentMoneyEdit->Text(), QStringLiteral("1,100"));
        EXPECT_EQ(f.GrossProfitEdit->Text(), QStringLiteral("700"));
        EXPECT_EQ(f.SalesDayEdit->Text(), QStringLiteral("2024/03/20"));

        // An unknown number changes nothing.
        EXPECT_FALSE(f.LoadRecord(QStringLiteral("ZZ-9999")));
        // The failed load leaves the previous record's fields in place.
        EXPECT_EQ(f.SignPartEdit->Text(), QStringLiteral("ZZ"));
        f.CancelBtn->click();
    });
    form->ShowRecord(QStringLiteral("ZZ-0001"));
}

TEST_F(RecordDialogTest, StoredCostIsShownAndUsedAsStored)
{
    // 原価 typed at receive differs from 仕入費 + 仕入税 + 経費.
    StockData.Records.push_back(stock(QStringLiteral("00-0001"), 1000, 100, 1500));
    runner->expect(QStringLiteral("WarehousingForm"), [&](StyledForm&) {
        TWarehousingForm& f = *form;
        // The stored 原価 1,500 is shown as stored, not as 1000 + 100.
        EXPECT_EQ(f.CostEdit->Text(), QStringLiteral("1,500"));
        f.SellingPriceEdit->SetText(QStringLiteral("2000"));
        f.PaymentMoneyEdit->SetText(QStringLiteral("1800"));
        EXPECT_EQ(f.CostEdit->Text(), QStringLiteral("1,500"));
        EXPECT_EQ(f.ShipmentMoneyEdit->Text(), QStringLiteral("1,500"));
        // 粗利 is 振込金額 minus 原価: 1800 - 1500 = 300. 販売価格 does not enter it.
        EXPECT_EQ(f.GrossProfitEdit->Text(), QStringLiteral("300"));
        boxes->expectYesNo(QStringLiteral("品番[00-0001] 商品名[テスト]を出庫してもよろしいですか"), 0);
        f.ShipmentManagementBtn->click();
    });
    // ShipRecord returns true once a sale has been stored.
    EXPECT_TRUE(form->ShipRecord(QStringLiteral("00-0001")));
    ASSERT_EQ(SalesData.size(), 1u);
    EXPECT_EQ(SalesData[0].GrossProfit, 300);
}

TEST_F(RecordDialogTest, ShipStoresTheSaleAfterItsChecks)
{
    StockData.Records.push_back(stock(QStringLiteral("00-0001"), 1059, 105, 1164));
    runner->expect(QStringLiteral("WarehousingForm"), [&](StyledForm&) {
        TWarehousingForm& f = *form;
        EXPECT_EQ(f.caption(), QStringLiteral("出庫処理"));
        EXPECT_EQ(f.SalesDayEdit->Text(), QStringLiteral("2024/03/15"));
        EXPECT_TRUE(f.TradeNameEdit->ReadOnly());
        EXPECT_FALSE(f.SellingPriceEdit->ReadOnly());
        EXPECT_FALSE(f.GrossProfitEdit->ReadOnly());
        // In ship mode the sale-day up-down is shown and the purchase-day one is hidden.
        EXPECT_TRUE(f.SalesDayUpDown->isVisibleTo(f.clientArea()));
        EXPECT_FALSE(f.DateUpDown->isVisibleTo(f.clientArea()));

        struct Step { std::function<void()> change; const char* message; };
        // Steps build on one another, and each expects one error box. 2024/13/01 has no month 13.
        // 2024/03/14 lies before the record's purchase day 2024/03/15, but the 粗利 check comes
        // before the date comparison. Setting 振込金額 to 1800 derives 粗利 again and replaces the typed
        // -1164.
        const Step steps[] = {
            {[] {}, "販売価格が入力されていません"},
            {[&] { f.SellingPriceEdit->SetText(QStringLiteral("2000")); }, "振込金額が入力されていません"},
            {[&] { f.PaymentMoneyEdit->SetText(QStringLiteral("0")); f.SalesDayEdit->SetText(QString()); },
             "販売日が入力されていません"},
            {[&] { f.SalesDayEdit->SetText(QStringLiteral("2024/13/01")); }, "販売日の形式が不正です。"},
            {[&] { f.SalesDayEdit->SetText(QStringLiteral("2024/03/14")); }, "粗利が入力されていません"},
            // With 振込金額 0 only a typed 粗利 passes.
            {[&] { f.GrossProfitEdit->SetText(QStringLiteral("-1164")); },
             "販売日が仕入れ日より前に設定されています、正しい日付を設定して下さい。"},
            {[&] { f.PaymentMoneyEdit->SetText(QStringLiteral("1800")); },
             "販売日が仕入れ日より前に設定されています、正しい日付を設定して下さい。"},
        };
        for (const Step& s : steps) {
            s.change();
            boxes->expectError(QString::fromUtf8(s.message));
            f.ShipmentManagementBtn->click();
        }
        // 出庫金額 is 原価 1,164, and 粗利 is 1800 - 1164 = 636.
        EXPECT_EQ(f.ShipmentMoneyEdit->Text(), QStringLiteral("1,164"));
        EXPECT_EQ(f.GrossProfitEdit->Text(), QStringLiteral("636"));
        // A sale on the purchase day itself passes the date comparison.
        f.SalesDayEdit->SetText(QStringLiteral("240315")); // the purchase day, typed short
        boxes->expectYesNo(QStringLiteral("品番[00-0001] 商品名[テスト]を出庫してもよろしいですか"), 1);
        f.ShipmentManagementBtn->click();
        // The declined question stores no sale. The second, accepted one below does.
        EXPECT_TRUE(SalesData.empty());
        boxes->expectYesNo(QStringLiteral("品番[00-0001] 商品名[テスト]を出庫してもよろしいですか"), 0);
        f.ShipmentManagementBtn->click();
    });
    EXPECT_TRUE(form->ShipRecord(QStringLiteral("00-0001")));
    ASSERT_EQ(SalesData.size(), 1u);
    EXPECT_EQ(SalesData[0].ItemNumber, QStringLiteral("00-0001"));
    EXPECT_EQ(SalesData[0].SellingPrice, 2000);
    EXPECT_EQ(SalesData[0].PaymentMoney, 1800);
    EXPECT_EQ(SalesData[0].GrossProfit, 636);
    EXPECT_EQ(SalesData[0].SalesDay, QStringLiteral("2024/03/15"));
    EXPECT_EQ(SalesData[0].ShipmentCount, 1);
}

TEST_F(RecordDialogTest, ShippingASoldItemWarnsAndOpensTheView)
{
    StockData.Records.push_back(stock(QStringLiteral("00-0001"), 1059, 105, 1164));
    SalesData.push_back(sale(QStringLiteral("00-0001"), 2000, 1800, QStringLiteral("2024/03/15"), 636));
    // The warning is expected before any dialog opens. ShipRecord then shows the view instead of
    // the ship mode.
    boxes->expectWarning(QStringLiteral("指定された品番[00-0001]の在庫は既に出庫済みです、出庫処理は行えません"));
    runner->expect(QStringLiteral("WarehousingForm"), [&](StyledForm&) {
        EXPECT_EQ(form->caption(), QStringLiteral("在庫確認"));
        form->CancelBtn->click();
    });
    // ShipRecord returns false, and the existing sale is the only one.
    EXPECT_FALSE(form->ShipRecord(QStringLiteral("00-0001")));
    EXPECT_EQ(SalesData.size(), 1u);
}

TEST_F(RecordDialogTest, ChangeKeepsTheStocktakingMark)
{
    StockRecord r = stock(QStringLiteral("00-0001"), 1059, 105, 1164);
    // Stocktaking 1 is not shown in the dialog, yet it must survive the change.
    r.Stocktaking = 1;
    r.Expense = 50;
    StockData.Records.push_back(r);
    runner->expect(QStringLiteral("WarehousingForm"), [&](StyledForm&) {
        TWarehousingForm& f = *form;
        EXPECT_EQ(f.caption(), QStringLiteral("在庫変更"));
        EXPECT_TRUE(f.SignPartEdit->ReadOnly());
        EXPECT_FALSE(f.StockingFeeEdit->ReadOnly());
        // CompulsoryChgBtn is hidden for an unsold item, whose purchase fields are editable at
        // once.
        EXPECT_FALSE(f.CompulsoryChgBtn->isVisibleTo(f.clientArea()));
        f.NoteEdit->SetText(QStringLiteral("変更後"));
        f.StockingFeeEdit->SetText(QStringLiteral("2000"));
        // The tax is derived again, 2000 / 10 = 200, so the cost is 2000 + 200.
        EXPECT_EQ(f.CostEdit->Text(), QStringLiteral("2,200"));
        boxes->expectYesNo(QStringLiteral("品番[00-0001]の在庫情報変更してもよろしいですか"), 0);
        f.ChangeStockBtn->click();
    });
    form->ChangeRecord(QStringLiteral("00-0001"));
    StockRecord stored;
    ASSERT_TRUE(FindStock(stored, QStringLiteral("00-0001")));
    EXPECT_EQ(stored.Note, QStringLiteral("変更後"));
    EXPECT_EQ(stored.Cost, 2200);
    EXPECT_EQ(stored.Stocktaking, 1);
    EXPECT_EQ(stored.Expense, NOVALUE_LONG);
}

TEST_F(RecordDialogTest, ChangeOfANumberThatDoesNotReformStoresUnderItsOwnNumber)
{
    // A typed tax and cost that differ from the derived ones stay as stored.
    StockData.Records.push_back(stock(QStringLiteral("A-B-0001"), 100, 7, 150));
    runner->expect(QStringLiteral("WarehousingForm"), [&](StyledForm&) {
        EXPECT_EQ(form->StockingTaxEdit->Text(), QStringLiteral("7"));
        EXPECT_EQ(form->CostEdit->Text(), QStringLiteral("150"));
        form->NoteEdit->SetText(QStringLiteral("x"));
        boxes->expectYesNo(QStringLiteral("品番[A-B-0001]の在庫情報変更してもよろしいですか"), 0);
        form->ChangeStockBtn->click();
    });
    form->ChangeRecord(QStringLiteral("A-B-0001"));
    StockRecord stored;
    ASSERT_TRUE(FindStock(stored, QStringLiteral("A-B-0001")));
    EXPECT_EQ(stored.Note, QStringLiteral("x"));
    EXPECT_EQ(stored.StockingTax, 7);
    EXPECT_EQ(stored.Cost, 150);
    // The change replaced the record in place. No second one was added under a reparsed number.
    EXPECT_EQ(StockData.Records.size(), 1u);
}

TEST_F(RecordDialogTest, ForcedChangeOfASoldItemUpdatesItsGrossProfit)
{
    StockData.Records.push_back(stock(QStringLiteral("00-0001"), 1059, 105, 1164));
    SalesData.push_back(sale(QStringLiteral("00-0001"), 2000, 1800, QStringLiteral("2024/03/15"), 636));
    runner->expect(QStringLiteral("WarehousingForm"), [&](StyledForm&) {
        TWarehousingForm& f = *form;
        // On a sold item the purchase fields and the day up-down stay locked until the forced
        // change is accepted.
        EXPECT_TRUE(f.StockingFeeEdit->ReadOnly());
        EXPECT_TRUE(f.StockingDayEdit->ReadOnly());
        EXPECT_FALSE(f.DateUpDown->isVisibleTo(f.clientArea()));
        ASSERT_TRUE(f.CompulsoryChgBtn->isVisibleTo(f.clientArea()));
        const QString question = QStringLiteral("出庫済みの商品の仕入れ情報を変更する事は推奨しません、それでも変更しますか");
        // Answer 1 declines and leaves every field read-only. Answer 0 then unlocks them.
        boxes->expectYesNo(question, 1);
        f.CompulsoryChgBtn->click();
        EXPECT_TRUE(f.StockingFeeEdit->ReadOnly());
        boxes->expectYesNo(question, 0);
        f.CompulsoryChgBtn->click();
        EXPECT_TRUE(f.ForcedChange);
        // The button is disabled once the forced change is granted, so it cannot be asked twice.
        EXPECT_FALSE(f.CompulsoryChgBtn->GetEnabled());
        EXPECT_FALSE(f.StockingFeeEdit->ReadOnly());
        EXPECT_FALSE(f.GrossProfitEdit->ReadOnly());
        EXPECT_TRUE(f.DateUpDown->isVisibleTo(f.clientArea()));
        f.StockingFeeEdit->SetText(QStringLiteral("2000"));
        // 出庫金額 follows the new cost 2000 + 200 = 2200. 粗利 becomes 1800 - 2200 = -400 and is drawn
        // red because it is negative.
        EXPECT_EQ(f.ShipmentMoneyEdit->Text(), QStringLiteral("2,200"));
        EXPECT_EQ(f.GrossProfitEdit->Text(), QStringLiteral("-400"));
        EXPECT_EQ(f.GrossProfitEdit->FontColor(), clRed);
        f.GrossProfitEdit->SetText(QStringLiteral("-350")); // a typed 粗利 wins over the derived one
        boxes->expectYesNo(QStringLiteral("品番[00-0001]の在庫情報変更してもよろしいですか"), 0);
        f.ChangeStockBtn->click();
    });
    form->ChangeRecord(QStringLiteral("00-0001"));
    StockRecord stored;
    ASSERT_TRUE(FindStock(stored, QStringLiteral("00-0001")));
    EXPECT_EQ(stored.Cost, 2200);
    ASSERT_EQ(SalesData.size(), 1u);
    // The typed 粗利 is written into the sale, and its 販売価格 is left as it was.
    EXPECT_EQ(SalesData[0].GrossProfit, -350);
    EXPECT_EQ(SalesData[0].SellingPrice, 2000);
}

// 在庫変更 after 仕入関連強制変更 refuses a 仕入日 after the sale's 販売日 with
// 出庫's message, after the other date checks and before the confirmation; the
// dialog stays open with its inputs and nothing is stored. A sale on the
// purchase day is accepted.
TEST_F(RecordDialogTest, ForcedChangeRefusesAPurchaseDayAfterTheSale)
{
    const QString soldBeforeBought =
        QStringLiteral("販売日が仕入れ日より前に設定されています、正しい日付を設定して下さい。");
    const QString confirm = QStringLiteral("品番[00-0001]の在庫情報変更してもよろしいですか");
    StockData.Records.push_back(stock(QStringLiteral("00-0001"), 1059, 105, 1164, QStringLiteral("2024/03/01")));
    // The sale's day stored in a short form compares as the day it names.
    SalesData.push_back(sale(QStringLiteral("00-0001"), 2000, 1800, QStringLiteral("2024/3/10"), 636));
    // A copy of the record before any attempt, to show that refusals store nothing.
    const StockRecord storedBefore = StockData.Records[0];
    runner->expect(QStringLiteral("WarehousingForm"), [&](StyledForm&) {
        TWarehousingForm& f = *form;
        boxes->expectYesNo(QStringLiteral("出庫済みの商品の仕入れ情報を変更する事は推奨しません、それでも変更しますか"), 0);
        f.CompulsoryChgBtn->click();
        f.ProcessCostEdit->SetText(QStringLiteral("1000"));
        // 1059 + 105 + 1000 = 2164.
        ASSERT_EQ(f.CostEdit->Text(), QStringLiteral("2,164"));

        struct Step { const char* day; const char* message; const char* shown; };
        // A null message stands for the sold-before-bought refusal. 2024/03/11 is one day after
        // the sale. 240701 is shown expanded to 2024/07/01 before it is compared.
        const Step refused[] = {
            {"", "仕入日が入力されていません", ""},
            {"2024/02/30", "仕入日の形式が不正です。", "2024/02/30"},
            {"2024/03/11", nullptr, "2024/03/11"},
            {"240701", nullptr, "2024/07/01"}, // typed short: reformatted, then compared
            {"2025/01/01", nullptr, "2025/01/01"},
        };
        for (const Step& s : refused) {
            SCOPED_TRACE(s.day);
            f.StockingDayEdit->SetText(QString::fromUtf8(s.day));
            // Only the message: no confirmation is asked (the responder fails on any other box).
            boxes->expectError(s.message ? QString::fromUtf8(s.message) : soldBeforeBought);
            f.ChangeStockBtn->click();
            // Every expected box was answered, and none other appeared.
            EXPECT_TRUE(boxes->allAnswered());
            EXPECT_EQ(f.modalResult(), mrNone);
            EXPECT_EQ(f.caption(), QStringLiteral("在庫変更"));
            EXPECT_EQ(f.StockingDayEdit->Text(), QString::fromUtf8(s.shown));
            EXPECT_FALSE(f.StockingDayEdit->ReadOnly());
            EXPECT_EQ(f.ProcessCostEdit->Text(), QStringLiteral("1000"));
            EXPECT_EQ(f.CostEdit->Text(), QStringLiteral("2,164"));
            EXPECT_TRUE(f.ForcedChange);
            StockRecord now;
            ASSERT_TRUE(FindStock(now, QStringLiteral("00-0001")));
            EXPECT_EQ(now.StockingDay, storedBefore.StockingDay);
            EXPECT_EQ(now.ProcessCost, storedBefore.ProcessCost);
            EXPECT_EQ(now.Cost, storedBefore.Cost);
            ASSERT_EQ(SalesData.size(), 1u);
            EXPECT_EQ(SalesData[0].GrossProfit, 636);
            EXPECT_EQ(SalesData[0].SalesDay, QStringLiteral("2024/3/10"));
        }
        // Refused attempts add nothing to the input history.
        EXPECT_TRUE(InputHistory.empty());

        // The sale's own day passes to the confirmation.
        f.StockingDayEdit->SetText(QStringLiteral("2024/03/10"));
        // Answer 1 declines, so the stored purchase day stays 2024/03/01.
        boxes->expectYesNo(confirm, 1);
        f.ChangeStockBtn->click();
        StockRecord unchanged;
        ASSERT_TRUE(FindStock(unchanged, QStringLiteral("00-0001")));
        EXPECT_EQ(unchanged.StockingDay, QStringLiteral("2024/03/01"));
        boxes->expectYesNo(confirm, 0);
        f.ChangeStockBtn->click();
    });
    form->ChangeRecord(QStringLiteral("00-0001"));
    // The accepted change closes the dialog with mrOk.
    EXPECT_EQ(form->modalResult(), mrOk);
    StockRecord stored;
    ASSERT_TRUE(FindStock(stored, QStringLiteral("00-0001")));
    EXPECT_EQ(stored.StockingDay, QStringLiteral("2024/03/10"));
    EXPECT_EQ(stored.ProcessCost, 1000);
    EXPECT_EQ(stored.Cost, 2164);
    ASSERT_EQ(SalesData.size(), 1u);
    // The sale's 粗利 is derived again from the new cost: 1800 - 2164 = -364.
    EXPECT_EQ(SalesData[0].GrossProfit, 1800 - 2164);
}

// A sold item whose stored 販売日 is no date gives nothing to compare with:
// the forced change goes on to its confirmation.
TEST_F(RecordDialogTest, ForcedChangeOfASaleWithoutAReadableDayAsksAsBefore)
{
    StockData.Records.push_back(stock(QStringLiteral("00-0001"), 1059, 105, 1164, QStringLiteral("2024/03/01")));
    // The stored 販売日 is text that is no date.
    SalesData.push_back(sale(QStringLiteral("00-0001"), 2000, 1800, QStringLiteral("不明"), 636));
    runner->expect(QStringLiteral("WarehousingForm"), [&](StyledForm&) {
        TWarehousingForm& f = *form;
        boxes->expectYesNo(QStringLiteral("出庫済みの商品の仕入れ情報を変更する事は推奨しません、それでも変更しますか"), 0);
        f.CompulsoryChgBtn->click();
        f.StockingDayEdit->SetText(QStringLiteral("2024/07/01"));
        boxes->expectYesNo(QStringLiteral("品番[00-0001]の在庫情報変更してもよろしいですか"), 0);
        f.ChangeStockBtn->click();
    });
    form->ChangeRecord(QStringLiteral("00-0001"));
    StockRecord stored;
    ASSERT_TRUE(FindStock(stored, QStringLiteral("00-0001")));
    // With nothing to compare, the July purchase day is stored.
    EXPECT_EQ(stored.StockingDay, QStringLiteral("2024/07/01"));
}

TEST_F(RecordDialogTest, ChangeInPlaceReturnsToTheViewOfTheSelectedRow)
{
    StockData.Records.push_back(stock(QStringLiteral("00-0001"), 100, 10, 110));
    StockData.Records.push_back(stock(QStringLiteral("00-0002"), 200, 20, 220));
    // Two rows, with the first one selected.
    FakeMainList list{{QStringLiteral("00-0001"), QStringLiteral("00-0002")}};
    list.connect(*form);
    runner->expect(QStringLiteral("WarehousingForm"), [&](StyledForm&) {
        TWarehousingForm& f = *form;
        // NextRefBtn moves the selection one row down and loads 00-0002.
        f.NextRefBtn->click();
        EXPECT_EQ(f.ConsecutiveNumberEdit->Text(), QStringLiteral("0002"));
        // ChgStockBtn switches the open dialog into change mode with Browsing set, and refreshes
        // the selected row once.
        f.ChgStockBtn->click();
        EXPECT_EQ(f.caption(), QStringLiteral("在庫変更"));
        EXPECT_TRUE(f.Browsing);
        EXPECT_FALSE(f.TradeNameEdit->ReadOnly());
        EXPECT_EQ(f.CostEdit->Text(), QStringLiteral("220"));
        EXPECT_EQ(list.refreshes, 1);

        f.CancelBtn->click(); // back to the view, not closed
        EXPECT_EQ(list.saves, 0);
        EXPECT_EQ(f.caption(), QStringLiteral("在庫確認"));
        EXPECT_FALSE(f.Browsing);
        EXPECT_TRUE(f.TradeNameEdit->ReadOnly());
        EXPECT_EQ(f.modalResult(), mrNone);

        f.ChgStockBtn->click();
        f.NoteEdit->SetText(QStringLiteral("その場で変更"));
        boxes->expectYesNo(QStringLiteral("品番[00-0002]の在庫情報変更してもよろしいですか"), 0);
        f.ChangeStockBtn->click();
        // Even after a pending close request is processed, the dialog stays in its modal loop,
        // because a change made from the view returns to the view.
        f.finishModalIfRequested();
        EXPECT_FALSE(f.isModalEnded());
        // The stored change saved the main list's data sets once.
        EXPECT_EQ(list.saves, 1);
        EXPECT_EQ(f.caption(), QStringLiteral("在庫確認"));
        EXPECT_EQ(f.NoteEdit->Text(), QStringLiteral("その場で変更"));

        f.CancelBtn->click();
    });
    // The view opens on 00-0001, the row FakeMainList has selected.
    form->ShowRecord(QStringLiteral("00-0001"));
    StockRecord stored;
    ASSERT_TRUE(FindStock(stored, QStringLiteral("00-0002")));
    EXPECT_EQ(stored.Note, QStringLiteral("その場で変更"));
}

TEST_F(RecordDialogTest, BrowsingKeysStayInsideTheList)
{
    QStringList items;
    for (int i = 1; i <= 7; ++i) {
        // Seven records, 00-0001 to 00-0007, listed in order.
        const QString number = QStringLiteral("00-%1").arg(i, 4, 10, QLatin1Char('0'));
        StockData.Records.push_back(stock(number, 100 * i, 10 * i, 110 * i));
        items << number;
    }
    // Index 4 is 00-0005, the record the view opens on.
    FakeMainList list{items, 4};
    list.connect(*form);
    runner->expect(QStringLiteral("WarehousingForm"), [&](StyledForm&) {
        TWarehousingForm& f = *form;
        // Keys pressed with focus on CancelBtn still move through the list, clamped at both ends:
        // 0007, then 0006, then 0001.
        QTest::keyClick(f.CancelBtn, Qt::Key_PageDown);
        EXPECT_EQ(f.ConsecutiveNumberEdit->Text(), QStringLiteral("0007"));
        QTest::keyClick(f.CancelBtn, Qt::Key_Up);
        EXPECT_EQ(f.ConsecutiveNumberEdit->Text(), QStringLiteral("0006"));
        QTest::keyClick(f.CancelBtn, Qt::Key_PageUp);
        EXPECT_EQ(f.ConsecutiveNumberEdit->Text(), QStringLiteral("0001"));
        QTest::keyClick(f.CancelBtn, Qt::Key_Escape);
    });
    form->ShowRecord(QStringLiteral("00-0005"));
    // Escape without a candidate list showing closes the view with mrCancel.
    EXPECT_EQ(form->modalResult(), mrCancel);
}

TEST_F(RecordDialogTest, DayStepsCrossMonthsAndYears)
{
    TWarehousingForm& f = *form;
    struct Case { const char* from; TUpDownDirection dir; const char* to; };
    // Stepping rolls over year ends and onto leap days. updNone only rewrites 2024/3/5 in full
    // form. Unreadable or empty text is left as it is.
    const Case cases[] = {{"2024/12/31", updUp, "2025/01/01"}, {"2024/03/01", updDown, "2024/02/29"},
                          {"2024/3/5", updNone, "2024/03/05"}, {"abc", updUp, "abc"}, {"", updUp, ""}};
    for (const Case& c : cases) {
        f.StockingDayEdit->SetText(QString::fromUtf8(c.from));
        f.DateUpDown->Click(c.dir);
        EXPECT_EQ(f.StockingDayEdit->Text(), QString::fromUtf8(c.to)) << c.from;
    }
}

TEST_F(RecordDialogTest, FirstEscapeOnlyClosesTheCandidateList)
{
    // Gives the 商品名 edit a candidate to list.
    AddInputHistory(QStringLiteral("TradeNameEdit"), QStringLiteral("りんご"));
    runner->expect(QStringLiteral("WarehousingForm"), [&](StyledForm&) {
        TWarehousingForm& f = *form;
        f.TradeNameEdit->setFocus();
        f.TradeNameEdit->StartSearch(true);
        // Running the timer's step at once shows the list without waiting.
        f.TradeNameEdit->DoSearchTimer();
        ASSERT_TRUE(f.TradeNameEdit->ListShowing());
        QTest::keyClick(f.TradeNameEdit, Qt::Key_Escape);
        // The first Escape is taken by the list and leaves the dialog open.
        EXPECT_FALSE(f.TradeNameEdit->ListShowing());
        EXPECT_EQ(f.modalResult(), mrNone);
        QTest::keyClick(f.TradeNameEdit, Qt::Key_Escape);
        EXPECT_EQ(f.modalResult(), mrCancel);
    });
    std::vector<StockRecord> added;
    form->ReceiveNew(added);
}

namespace {

// Whether the edit shows every digit of its text inside its text rectangle.
void expectEveryDigitShown(TBaseEdit* edit)
{
    SCOPED_TRACE(edit->objectName().toStdString() + " " + edit->text().toStdString());
    const GdiRect r = edit->EditRect();
    // GdiRect holds edges, so width and height are Right - Left and Bottom - Top.
    QRect area(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
    if (edit->hasFocus()) {
        // The caret stands at the start, where the native edit scrolls to;
        // the digits are looked for right of it.
        edit->setCursorPosition(0);
        area.setLeft(edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x() + 2);
    }
    const QImage image = edit->grab().toImage();
    const DigitInk ink = probeDigits(image, area);
    // Every digit of the text must appear as ink inside the area.
    EXPECT_EQ(ink.digitsSeen, digitCount(edit->text()));
    if (edit->ReadOnly()) {
        EXPECT_GE(ink.lastInkColumn, r.Right - 4); // right-aligned: the last digit sits at the end
    }
}

} // namespace

// Nine-digit amounts show whole in the record dialog's amount boxes: shown
// with separators, read-only in the view, and typed without them.
TEST_F(RecordDialogTest, AmountBoxesShowEveryDigit)
{
    // Nine-digit values in the view, with a negative 粗利 of -99999999 in the sale.
    StockRecord big = stock(QStringLiteral("00-0001"), 999999999, 99999999, 999999999);
    StockData.Records.push_back(big);
    SalesData.push_back(sale(QStringLiteral("00-0001"), 999999999, 999999999, QStringLiteral("2024/03/15"), -99999999));
    runner->expect(QStringLiteral("WarehousingForm"), [&](StyledForm&) {
        TWarehousingForm& f = *form;
        // In the view every amount box is read-only, so each must also end its digits at the right
        // edge.
        for (TBaseEdit* e : {f.StockingFeeEdit, f.StockingTaxEdit, f.CostEdit, f.SellingPriceEdit,
                             f.PaymentMoneyEdit, f.GrossProfitEdit, f.ShipmentMoneyEdit})
            expectEveryDigitShown(e);
        f.CancelBtn->click();
    });
    form->ShowRecord(QStringLiteral("00-0001"));

    runner->expect(QStringLiteral("WarehousingForm"), [&](StyledForm&) {
        TWarehousingForm& f = *form;
        // In the receive dialog the unfocused 加工費 box holds nine digits with separators.
        f.ProcessCostEdit->SetText(QStringLiteral("999,999,999"));
        f.StockingFeeEdit->setFocus();
        QTest::keyClicks(f.StockingFeeEdit, QStringLiteral("999999999"));
        // The focused box holds the typed digits without separators.
        ASSERT_EQ(f.StockingFeeEdit->text(), QStringLiteral("999999999"));
        expectEveryDigitShown(f.StockingFeeEdit); // focused: the native edit draws it
        expectEveryDigitShown(f.ProcessCostEdit);
        f.CancelBtn->click();
    });
    std::vector<StockRecord> added;
    form->ReceiveNew(added);
}
