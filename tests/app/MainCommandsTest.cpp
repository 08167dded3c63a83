// The main window's stock commands: receive, change, delete, ship, cancel a
// shipment, view and save, with what each one saves.
#include "MainCommandsSupport.h"

#include "controls/ComboBox2.h"
#include "platform/report/QuickRep.h"
#include "platform/ui/FileDialogs.h"

#include <QFile>
#include <QTimer>

using namespace commands_test;

namespace {

void receiveOne(TWarehousingForm& f, ScriptedMessageBoxResponder& boxes)
{
    EXPECT_EQ(f.caption(), QStringLiteral("入庫処理"));
    f.TradeNameEdit->SetText(QStringLiteral("テスト"));
    f.StockingFeeEdit->SetText(QStringLiteral("1059"));
    boxes.expectYesNo(QStringLiteral("品番[00-0001] 商品名[テスト]を入庫してもよろしいですか"), 0);
    f.WarehousingManagementBtn->click();
}

} // namespace

TEST_F(MainCommandsTest, ReceiveShipCancelDeleteThroughTheFunctionKeys)
{
    startActive();
    ASSERT_TRUE(grid()->isHidden());

    // F3: the first item of an empty list starts at row 2 and is selected.
    dialogs->expect(QStringLiteral("WarehousingForm"), [&](StyledForm&) { receiveOne(*record, *boxes); });
    press(Qt::Key_F3);
    ASSERT_TRUE(dialogs->allStepsUsed());
    ASSERT_FALSE(grid()->isHidden());
    EXPECT_EQ(grid()->RowCount(), 3);
    EXPECT_EQ(grid()->Row(), 2);
    EXPECT_EQ(row(2), (QStringList{"", "00-0001", "テスト", "1", "1,059", "105", "", "1,164", "1,164", "2024/03/15",
                                   "", "", "", ""}));
    EXPECT_TRUE(QFile::exists(GetStockDataPath(true)));
    EXPECT_FALSE(QFile::exists(GetStockDataPath(false)));

    // F6: the sale is stored and the row shows it.
    dialogs->expect(QStringLiteral("WarehousingForm"), [&](StyledForm&) {
        EXPECT_EQ(record->caption(), QStringLiteral("出庫処理"));
        record->SellingPriceEdit->SetText(QStringLiteral("2000"));
        record->PaymentMoneyEdit->SetText(QStringLiteral("1800"));
        boxes->expectYesNo(QStringLiteral("品番[00-0001] 商品名[テスト]を出庫してもよろしいですか"), 0);
        record->ShipmentManagementBtn->click();
    });
    grid()->setFocus();
    press(Qt::Key_F6);
    ASSERT_TRUE(dialogs->allStepsUsed());
    EXPECT_EQ(row(2).mid(Count - 1, 1), QStringList{"0"});
    EXPECT_EQ(row(2).mid(Price - 1), (QStringList{"2,000", "1,800", "2024/03/15", "636"}));
    EXPECT_TRUE(QFile::exists(GetSalesDataPath(true)));

    // F7: declined, then confirmed.
    const QString cancelQuestion =
        QStringLiteral("在庫[品番：00-0001]の出庫情報\n[販売価格:2,000円 販売日:2024/03/15]を削除してもよろしいですか");
    boxes->expectYesNo(cancelQuestion, 1);
    grid()->setFocus();
    press(Qt::Key_F7);
    SalesRecord sale;
    EXPECT_TRUE(FindSales(QStringLiteral("00-0001"), sale));
    boxes->expectYesNo(cancelQuestion, 0);
    press(Qt::Key_F7);
    EXPECT_FALSE(FindSales(QStringLiteral("00-0001"), sale));
    EXPECT_EQ(row(2).mid(Count - 1, 1), QStringList{"1"});
    EXPECT_EQ(row(2).mid(Price - 1), (QStringList{"", "", "", ""}));

    // F5: the item goes, the list is empty again, and the files say so.
    boxes->expectYesNo(QStringLiteral("在庫[品番：00-0001][商品名：テスト]を削除してもよろしいですか"), 0);
    press(Qt::Key_F5);
    EXPECT_TRUE(grid()->isHidden());
    StockRecord gone;
    EXPECT_FALSE(storedStock(QStringLiteral("00-0001"), gone));
    EXPECT_FALSE(FindSales(QStringLiteral("00-0001"), sale));
}

TEST_F(MainCommandsTest, ReceiveIsRefusedAtTheStoreLimit)
{
    start();
    for (int i = 1; i <= 750; ++i)
        ASSERT_TRUE(AddStock(stock(QString::asprintf("A-%04d", i), QStringLiteral("x"), QStringLiteral("2024/01/01"))));
    // With 750 records the dialog still opens; cancelled, nothing is saved.
    dialogs->expect(QStringLiteral("WarehousingForm"), [&](StyledForm&) { record->CancelBtn->click(); });
    form->WarehousingBtnClick();
    EXPECT_FALSE(QFile::exists(GetStockDataPath(true)));

    ASSERT_TRUE(AddStock(stock(QStringLiteral("A-0751"), QStringLiteral("x"), QStringLiteral("2024/01/01"))));
    boxes->expectError(QStringLiteral("格納データ数の上限に達しました。\nこれ以上在庫データを追加する事は出来ません"));
    form->WarehousingBtnClick(); // no dialog is expected
}

TEST_F(MainCommandsTest, ReceivedRowsAreAppendedOutsideTheFilter)
{
    AddStock(stock(QStringLiteral("B-0001"), QStringLiteral("old"), QStringLiteral("2024/01/10")));
    storeData();
    start();
    // The list shows January; the new item is bought today (March).
    auto* months = part<TComboBox2>("SalesMonthCBox");
    months->SetItemIndex(1);
    form->SalesAgeCBoxChange(months);
    ASSERT_EQ(grid()->RowCount(), 3);
    dialogs->expect(QStringLiteral("WarehousingForm"), [&](StyledForm&) { receiveOne(*record, *boxes); });
    form->WarehousingBtnClick();
    EXPECT_EQ(grid()->RowCount(), 4);
    EXPECT_EQ(grid()->Row(), 3);
    EXPECT_EQ(grid()->GetCellStr(3, Number), QStringLiteral("00-0001"));
    form->RefreshStockGrid();
    EXPECT_EQ(rowOf(QStringLiteral("00-0001")), -1);
}

TEST_F(MainCommandsTest, DeletingASoldItemAsksTwice)
{
    AddStock(stock(QStringLiteral("C-0001"), QStringLiteral("売れた品"), QStringLiteral("2024/01/10")));
    AddSales(sale(QStringLiteral("C-0001"), QStringLiteral("2024/03/10")));
    storeData();
    QFile photo(photoPath(QStringLiteral("C-0001.JPEG")));
    ASSERT_TRUE(photo.open(QIODevice::WriteOnly));
    photo.close();
    start();
    forgetSavedFiles();
    selectRow(2);
    const QString first = QStringLiteral("在庫[品番：C-0001][商品名：売れた品]を削除してもよろしいですか");
    const QString second = QStringLiteral("在庫[品番：C-0001]は出庫済みですが、本当に削除してもよろしいですか");
    StockRecord r;
    SalesRecord s;

    boxes->expectYesNo(first, 1);
    form->DeleteStockBtnClick();
    boxes->expectYesNo(first, 0);
    boxes->expectYesNo(second, 1);
    form->DeleteStockBtnClick();
    EXPECT_FALSE(QFile::exists(GetStockDataPath(true))); // a declined delete saves nothing
    EXPECT_TRUE(FindStock(r, QStringLiteral("C-0001")));
    EXPECT_TRUE(FindSales(QStringLiteral("C-0001"), s));
    EXPECT_EQ(rowOf(QStringLiteral("C-0001")), 2);

    boxes->expectYesNo(first, 0);
    boxes->expectYesNo(second, 0);
    form->DeleteStockBtnClick();
    EXPECT_TRUE(grid()->isHidden());
    EXPECT_TRUE(QFile::exists(photoPath(QStringLiteral("C-0001.JPEG"))));
    EXPECT_FALSE(storedStock(QStringLiteral("C-0001"), r));
    EXPECT_FALSE(FindSales(QStringLiteral("C-0001"), s));
}

TEST_F(MainCommandsTest, CommandsOnOneItemDoNothingWithoutASelection)
{
    start();
    ASSERT_TRUE(grid()->isHidden());
    // No box, no dialog, nothing saved.
    form->LookStocBtnClick();
    form->ChangeStockBtnClick();
    form->DeleteStockBtnClick();
    form->ShipmentBtnClick();
    form->ShipmentCancelBtnClick();
    EXPECT_FALSE(QFile::exists(GetStockDataPath(true)));
}

TEST_F(MainCommandsTest, CancellingAnUnsoldItemAsksNothing)
{
    AddStock(stock(QStringLiteral("D-0001"), QStringLiteral("在庫品"), QStringLiteral("2024/01/10")));
    storeData();
    start();
    forgetSavedFiles();
    form->ShipmentCancelBtnClick();
    EXPECT_FALSE(QFile::exists(GetStockDataPath(true)));
}

// Change and ship save all four data sets after the dialog, also when it was
// cancelled: a stocktaking mark set before reaches the files.
TEST_F(MainCommandsTest, ChangeAndShipSaveAfterACancelledDialog)
{
    AddStock(stock(QStringLiteral("E-0001"), QStringLiteral("品"), QStringLiteral("2024/01/10")));
    storeData();
    start();
    for (const char* command : {"ChangeStockMainMenu", "ShipmentMainMenu1"}) {
        SCOPED_TRACE(command);
        QFile::remove(GetStockDataPath(true));
        dialogs->expect(QStringLiteral("WarehousingForm"), [&](StyledForm&) { record->CancelBtn->click(); });
        trigger(command);
        EXPECT_TRUE(dialogs->allStepsUsed());
        EXPECT_TRUE(QFile::exists(GetStockDataPath(true)));
        EXPECT_EQ(rowOf(QStringLiteral("E-0001")), 2);
    }
}

TEST_F(MainCommandsTest, ChangeRebuildsTheList)
{
    AddStock(stock(QStringLiteral("F-0001"), QStringLiteral("旧名"), QStringLiteral("2024/01/10")));
    storeData();
    start();
    dialogs->expect(QStringLiteral("WarehousingForm"), [&](StyledForm&) {
        EXPECT_EQ(record->caption(), QStringLiteral("在庫変更"));
        record->TradeNameEdit->SetText(QStringLiteral("新名"));
        boxes->expectYesNo(QStringLiteral("品番[F-0001]の在庫情報変更してもよろしいですか"), 0);
        record->ChangeStockBtn->click();
    });
    form->ChangeStockBtnClick();
    EXPECT_EQ(grid()->GetCellStr(2, Name), QStringLiteral("新名"));
    StockRecord r;
    ASSERT_TRUE(storedStock(QStringLiteral("F-0001"), r));
    EXPECT_EQ(r.TradeName, QStringLiteral("新名"));
}

// A change made in place from the view (F2, 在庫変更画面, 在庫変更) writes the
// stock, the forced gross profit and the input history together at the commit:
// closing the view afterwards saves nothing more.
TEST_F(MainCommandsTest, ChangeInPlaceFromTheViewSavesEveryDataSet)
{
    AddStock(stock(QStringLiteral("J-0001"), QStringLiteral("旧名"), QStringLiteral("2024/01/10")));
    SalesData.push_back(sale(QStringLiteral("J-0001"), QStringLiteral("2024/03/10"), 2000, 800));
    storeData();
    startActive();
    selectRow(2);
    dialogs->expect(QStringLiteral("WarehousingForm"), [&](StyledForm&) {
        record->ChgStockBtn->click();
        boxes->expectYesNo(QStringLiteral("出庫済みの商品の仕入れ情報を変更する事は推奨しません、それでも変更しますか"), 0);
        record->CompulsoryChgBtn->click();
        record->TradeNameEdit->SetText(QStringLiteral("新名"));
        record->GrossProfitEdit->SetText(QStringLiteral("-350"));
        boxes->expectYesNo(QStringLiteral("品番[J-0001]の在庫情報変更してもよろしいですか"), 0);
        record->ChangeStockBtn->click();
        record->finishModalIfRequested();
        EXPECT_EQ(record->caption(), QStringLiteral("在庫確認"));
        record->CancelBtn->click();
    });
    press(Qt::Key_F2);
    ASSERT_TRUE(dialogs->allStepsUsed());

    StockRecord r;
    ASSERT_TRUE(storedStock(QStringLiteral("J-0001"), r));
    EXPECT_EQ(r.TradeName, QStringLiteral("新名"));
    SalesRecord sold;
    ASSERT_TRUE(FindSales(QStringLiteral("J-0001"), sold));
    EXPECT_EQ(sold.GrossProfit, -350);
    EXPECT_TRUE(LoadInputHistory());
    QStringList names;
    GetInputHistory(QStringLiteral("TradeNameEdit"), names);
    EXPECT_TRUE(names.contains(QStringLiteral("新名")));
}

// A user's steps: F4 on a sold item, 仕入関連強制変更, a 仕入日 after the
// 販売日 and 経費, 在庫変更. The change is refused with 出庫's message before
// any confirmation, the dialog stays open, and the data files hold what they
// held (the main window's save after the dialog writes the same bytes).
TEST_F(MainCommandsTest, ForcedChangeDatingThePurchaseAfterTheSaleLeavesTheFiles)
{
    AddStock(stock(QStringLiteral("K-0001"), QStringLiteral("売れた品"), QStringLiteral("2024/03/01"), 1000));
    SalesData.push_back(sale(QStringLiteral("K-0001"), QStringLiteral("2024/03/03"), 217284, 216184));
    storeData();
    const auto fileBytes = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
    };
    const QByteArray stockBefore = fileBytes(GetStockDataPath(true));
    const QByteArray salesBefore = fileBytes(GetSalesDataPath(true));
    QByteArray stockText = stockBefore; // a .DAT holds its text with every bit inverted
    for (char& b : stockText)
        b = static_cast<char>(~static_cast<unsigned char>(b));
    ASSERT_TRUE(stockText.contains("K-0001") && stockText.contains("2024/03/01"));
    startActive();
    selectRow(rowOf(QStringLiteral("K-0001")));
    dialogs->expect(QStringLiteral("WarehousingForm"), [&](StyledForm&) {
        ASSERT_EQ(record->caption(), QStringLiteral("在庫変更"));
        boxes->expectYesNo(QStringLiteral("出庫済みの商品の仕入れ情報を変更する事は推奨しません、それでも変更しますか"), 0);
        record->CompulsoryChgBtn->click();
        record->StockingDayEdit->SetText(QStringLiteral("2024/04/01"));
        record->ProcessCostEdit->SetText(QStringLiteral("1000"));
        boxes->expectError(QStringLiteral("販売日が仕入れ日より前に設定されています、正しい日付を設定して下さい。"));
        record->ChangeStockBtn->click();
        EXPECT_TRUE(boxes->allAnswered());
        record->finishModalIfRequested();
        EXPECT_FALSE(record->isModalEnded());
        EXPECT_EQ(record->StockingDayEdit->Text(), QStringLiteral("2024/04/01"));
        EXPECT_EQ(record->ProcessCostEdit->Text(), QStringLiteral("1000"));
        record->CancelBtn->click();
    });
    press(Qt::Key_F4);
    ASSERT_TRUE(dialogs->allStepsUsed());

    EXPECT_EQ(fileBytes(GetStockDataPath(true)), stockBefore);
    EXPECT_EQ(fileBytes(GetSalesDataPath(true)), salesBefore);
    StockRecord r;
    ASSERT_TRUE(storedStock(QStringLiteral("K-0001"), r));
    EXPECT_EQ(r.StockingDay, QStringLiteral("2024/03/01"));
    EXPECT_EQ(r.ProcessCost, NOVALUE_LONG);
    SalesRecord sold;
    ASSERT_TRUE(FindSales(QStringLiteral("K-0001"), sold));
    EXPECT_EQ(sold.SalesDay, QStringLiteral("2024/03/03"));
    EXPECT_EQ(sold.GrossProfit, 216184);
}

TEST_F(MainCommandsTest, SaveWritesAllAndReportsWhatFailed)
{
    startActive();
    StockRecord added = stock(QStringLiteral("G-0001"), QStringLiteral("品"), QStringLiteral("2024/01/10"));
    ASSERT_TRUE(AddStock(added));
    press(Qt::Key_S, Qt::ControlModifier); // no message on success
    EXPECT_TRUE(QFile::exists(GetStockDataPath(true)));

    setDataSaveStepHook([](DataSaveStep) { return false; });
    boxes->expectError(QStringLiteral("データファイル[%1\n%2\n%3\n%4]の保存に失敗しました。")
                           .arg(GetStockDataPath(true), GetSalesDataPath(true), GetCostDataPath(true),
                                GetInputHistoryPath()));
    form->SaveBtnClick();
    setDataSaveStepHook({});
    StockRecord r;
    EXPECT_TRUE(storedStock(QStringLiteral("G-0001"), r));
}

TEST_F(MainCommandsTest, SavingLeavesAnUnreadableDataSetAlone)
{
    QFile csv(GetSalesDataPath(false));
    ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
    csv.write("not,a,sales,file\r\n1,2,3,4\r\n");
    csv.close();
    boxes->expectError(QStringLiteral("データファイル[%1]を読み込めませんでした。\nこのデータは保存されません。")
                           .arg(GetSalesDataPath(false)));
    start();
    form->SaveBtnClick(); // the stock, cost and history sets are written; no message
    EXPECT_TRUE(QFile::exists(GetStockDataPath(true)));
    QFile again(GetSalesDataPath(false));
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), QByteArray("not,a,sales,file\r\n1,2,3,4\r\n"));
    again.close();
    ASSERT_TRUE(QFile::remove(GetSalesDataPath(false)));
    EXPECT_TRUE(LoadSalesData()); // the next test starts from a readable data set
}

TEST_F(MainCommandsTest, ViewOpensTheSelectedItem)
{
    AddStock(stock(QStringLiteral("H-0001"), QStringLiteral("一"), QStringLiteral("2024/01/10")));
    AddStock(stock(QStringLiteral("H-0002"), QStringLiteral("二"), QStringLiteral("2024/01/11")));
    storeData();
    startActive();
    selectRow(3);
    dialogs->expect(QStringLiteral("WarehousingForm"), [&](StyledForm&) {
        EXPECT_EQ(record->caption(), QStringLiteral("在庫確認"));
        EXPECT_EQ(record->TradeNameEdit->Text(), QStringLiteral("二"));
        record->CancelBtn->click();
    });
    press(Qt::Key_F2);
    EXPECT_TRUE(dialogs->allStepsUsed());
}

// The command with the real modal run: the dialog's own loop ends when its
// キャンセル is clicked, and the command returns without a new row.
TEST_F(MainCommandsTest, ReceiveRunsTheDialogInItsOwnEventLoop)
{
    start();
    EventLoopModalRunner real;
    setModalRunner(&real);
    bool wasModal = false;
    QTimer::singleShot(0, record.get(), [&] {
        wasModal = record->isShownModal();
        record->CancelBtn->click();
    });
    form->WarehousingBtnClick();
    setModalRunner(dialogs.get());
    EXPECT_TRUE(wasModal);
    EXPECT_FALSE(record->isVisible());
    EXPECT_TRUE(grid()->isHidden());
}

TEST_F(MainCommandsTest, PrintAndPdfCommandsReportTheListedItems)
{
    startActive();
    dialogs->expect(QStringLiteral("WarehousingForm"), [&](StyledForm&) { receiveOne(*record, *boxes); });
    press(Qt::Key_F3);
    ASSERT_TRUE(dialogs->allStepsUsed());

    int previews = 0;
    TQuickRep::setPreviewHook([&](TQuickRep& report, QPrintPreviewDialog&) {
        ++previews;
        EXPECT_EQ(report.QRPrinter().PageCount(), 1);
    });
    trigger("StockListPrintMenu");
    TQuickRep::setPreviewHook({});
    EXPECT_EQ(previews, 1);

    ScriptedFileDialogs files;
    const QString pdf = programDir.path() + QStringLiteral("/list.pdf");
    files.expectSave(QString());
    trigger("StockListPDFMenu");
    EXPECT_FALSE(QFile::exists(pdf));
    files.expectSave(pdf);
    trigger("StockListPDFMenu");
    EXPECT_TRUE(files.allAnswered());
    QFile written(pdf);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.read(5) == "%PDF-");
}
