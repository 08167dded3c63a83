// Receiving through the record dialog: the receive mode, the amount rules,
// the input checks and what a receive stores.
#include "RecordDialogSupport.h"

#include <QImage>
#include <QTest>

namespace {

void fillValidReceive(TWarehousingForm& f)
{
    // Gives a receive the two inputs it needs beyond the proposed number and day. A 仕入費 of 1059
    // makes the dialog derive 仕入税 105 and 原価 1,164, which the receive tests then meet again in
    // their confirmations and records.
    f.TradeNameEdit->SetText(QStringLiteral("テスト"));
    f.StockingFeeEdit->SetText(QStringLiteral("1059"));
}

} // namespace

TEST_F(RecordDialogTest, ReceiveStoresTheRecordAndRemembersTheNumber)
{
    std::vector<StockRecord> added;
    // These checks run inside the modal loop once the dialog named WarehousingForm is shown.
    // ReceiveNew below returns only after the button closes it, so the stored record is examined
    // after that call.
    runner->expect(QStringLiteral("WarehousingForm"), [&](StyledForm&) {
        TWarehousingForm& f = *form;
        EXPECT_EQ(f.caption(), QStringLiteral("入庫処理"));
        // A fresh receive proposes sign 00 and the serial after StockData.ConsecutiveNumber. That
        // is 0001 while it is still 0, and the branch is left empty.
        EXPECT_EQ(f.SignPartEdit->Text(), QStringLiteral("00"));
        EXPECT_EQ(f.ConsecutiveNumberEdit->Text(), QStringLiteral("0001"));
        EXPECT_EQ(f.BranchTurnEdit->Text(), QString());
        EXPECT_EQ(f.StockingDayEdit->Text(), QStringLiteral("2024/03/15"));
        EXPECT_FALSE(f.ShipmentPanel->isVisibleTo(f.clientArea()));
        EXPECT_FALSE(f.StockStatusLabel->isVisibleTo(f.clientArea()));
        EXPECT_TRUE(f.WarehousingNumBtn->isVisibleTo(f.clientArea()));
        EXPECT_TRUE(f.StockMoneyEdit->ReadOnly());
        // Receive mode hides the shipment panel, so the client area ends 55 pixels below
        // MarkPanel1 instead of at the full height that closing restores.
        EXPECT_EQ(f.clientHeight(), 55 + f.MarkPanel1->y());

        fillValidReceive(f);
        f.NoteEdit->SetText(QStringLiteral("備考1"));
        f.ProductsMemo->setPlainText(QStringLiteral("一行目\n二行目"));
        // 仕入税 is 仕入費 / 10 with the fraction dropped (1059 gives 105.9, then 105). 原価 and 在庫金額 are
        // both 1059 + 105 = 1164, shown with a separator.
        EXPECT_EQ(f.StockingTaxEdit->Text(), QStringLiteral("105"));
        EXPECT_EQ(f.CostEdit->Text(), QStringLiteral("1,164"));
        EXPECT_EQ(f.StockMoneyEdit->Text(), QStringLiteral("1,164"));
        // Answer 0 accepts the question. The message shows a two-part number because the branch is
        // empty.
        boxes->expectYesNo(QStringLiteral("品番[00-0001] 商品名[テスト]を入庫してもよろしいですか"), 0);
        f.WarehousingManagementBtn->click();
    });
    form->ReceiveNew(added);

    // The one accepted record reaches both the caller's list and the store, under the same item
    // number.
    ASSERT_EQ(added.size(), 1u);
    StockRecord stored;
    ASSERT_TRUE(FindStock(stored, QStringLiteral("00-0001")));
    EXPECT_EQ(stored.TradeName, QStringLiteral("テスト"));
    // The memo's line breaks are stored as CR LF.
    EXPECT_EQ(stored.Description, QStringLiteral("一行目\r\n二行目"));
    EXPECT_EQ(stored.Note, QStringLiteral("備考1"));
    EXPECT_EQ(stored.StockingFee, 1059);
    EXPECT_EQ(stored.StockingTax, 105);
    // 加工費 and 経費 were left empty, so they are stored as NOVALUE_LONG rather than 0.
    EXPECT_EQ(stored.ProcessCost, NOVALUE_LONG);
    EXPECT_EQ(stored.Expense, NOVALUE_LONG);
    EXPECT_EQ(stored.Cost, 1164);
    EXPECT_EQ(stored.StockingCount, 1);
    EXPECT_EQ(stored.StockingDay, QStringLiteral("2024/03/15"));
    EXPECT_EQ(stored.Photo, QString());
    EXPECT_EQ(added[0].ItemNumber, stored.ItemNumber);
    // The accepted sign and serial are remembered in StockData, where the next receive's proposal
    // starts.
    EXPECT_EQ(StockData.SignPart, QStringLiteral("00"));
    EXPECT_EQ(StockData.ConsecutiveNumber, 1);
    QStringList history;
    // A stored receive adds the typed 商品名 to that edit's input history.
    GetInputHistory(QStringLiteral("TradeNameEdit"), history);
    EXPECT_EQ(history, QStringList{QStringLiteral("テスト")});

    // Closing returned the dialog to its reset state with the full height.
    EXPECT_EQ(form->TradeNameEdit->Text(), QString());
    EXPECT_EQ(form->CostEdit->Text(), QString());
    EXPECT_TRUE(form->ShipmentPanel->isVisibleTo(form->clientArea()));
    EXPECT_EQ(form->height(), form->FullHeight);
    // Closing writes the window width under WAREHOUSINGFORM. The -1 default is what comes back
    // when that key was never written.
    MRVRegIni ini;
    EXPECT_NE(ini.ReadInteger(QStringLiteral("WAREHOUSINGFORM"), QStringLiteral("WINWIDTH"), -1), -1);
}

TEST_F(RecordDialogTest, PurchaseTaxAndCostFollowThePurchaseCost)
{
    TWarehousingForm& f = *form;
    // With StockQuantity 1, 在庫金額 equals 原価 in every case below.
    f.StockQuantity = 1;
    struct Case { const char* fee; const char* tax; const char* cost; };
    // A fee that is no whole number ("." or "1.5"), or an empty one, empties the derived boxes.
    // Nine nines give tax 99,999,999 and cost 999999999 + 99999999 = 1,099,999,998, which still
    // fits a 32-bit int.
    const Case cases[] = {
        {"1059", "105", "1,164"}, {"9", "0", "9"}, {".", "", ""}, {"1.5", "", ""},
        {"", "", ""}, {"999999999", "99,999,999", "1,099,999,998"},
    };
    for (const Case& c : cases) {
        f.StockingFeeEdit->SetText(QString::fromUtf8(c.fee));
        EXPECT_EQ(f.StockingTaxEdit->Text(), QString::fromUtf8(c.tax)) << c.fee;
        EXPECT_EQ(f.CostEdit->Text(), QString::fromUtf8(c.cost)) << c.fee;
        EXPECT_EQ(f.StockMoneyEdit->Text(), QString::fromUtf8(c.cost)) << c.fee;
    }
}

TEST_F(RecordDialogTest, TypedTaxIsKeptUntilThePurchaseCostValueChanges)
{
    TWarehousingForm& f = *form;
    f.StockQuantity = 1;
    f.StockingFeeEdit->SetText(QStringLiteral("1059"));
    // A typed tax replaces the derived one, so the cost is 1059 + 200 = 1259.
    f.StockingTaxEdit->SetText(QStringLiteral("200"));
    EXPECT_EQ(f.CostEdit->Text(), QStringLiteral("1,259"));
    // Another amount changes only the cost, 1059 + 200 + 41 = 1300, and the typed tax stays.
    f.ProcessCostEdit->SetText(QStringLiteral("41"));
    EXPECT_EQ(f.StockingTaxEdit->Text(), QStringLiteral("200"));
    EXPECT_EQ(f.CostEdit->Text(), QStringLiteral("1,300"));
    // The comma display of the same value (entering and leaving the box).
    f.StockingFeeEdit->SetText(QStringLiteral("1,059"));
    EXPECT_EQ(f.StockingTaxEdit->Text(), QStringLiteral("200"));
    // A different fee value derives the tax again (3000 / 10 = 300), so the cost becomes 3000 +
    // 300 + 41 = 3341.
    f.StockingFeeEdit->SetText(QStringLiteral("3000"));
    EXPECT_EQ(f.StockingTaxEdit->Text(), QStringLiteral("300"));
    EXPECT_EQ(f.CostEdit->Text(), QStringLiteral("3,341"));
}

TEST_F(RecordDialogTest, SumsBeyondTheIntegerRangeLeaveTheCostEmpty)
{
    TWarehousingForm& f = *form;
    f.StockQuantity = 1;
    // The three nine-digit amounts add up to 2999999997, past 2147483647. Cost and stock amount
    // are therefore left empty instead of showing a wrapped value.
    f.StockingFeeEdit->SetText(QStringLiteral("999999999"));
    f.StockingTaxEdit->SetText(QStringLiteral("999999999"));
    f.ProcessCostEdit->SetText(QStringLiteral("999999999"));
    EXPECT_EQ(f.CostEdit->Text(), QString());
    EXPECT_EQ(f.StockMoneyEdit->Text(), QString());
    // With five pieces, a 999999999 cost times 5 is 4999999995, which is also out of range.
    f.StockQuantity = 5;
    f.CostEdit->SetText(QStringLiteral("999999999"));
    EXPECT_EQ(f.StockMoneyEdit->Text(), QString());
}

TEST_F(RecordDialogTest, ReceiveRefusalsComeInOrderAndStoreNothing)
{
    // 00-0001 already exists, so the duplicate check has a number to collide with.
    StockData.Records.push_back(stock(QStringLiteral("00-0001"), 100, 10, 110));
    runner->expect(QStringLiteral("WarehousingForm"), [&](StyledForm&) {
        TWarehousingForm& f = *form;
        struct Step { std::function<void()> change; const char* message; };
        // Each change builds on the previous step's inputs and must raise exactly that one error
        // box. Serial "1" is padded to 0001 and collides. Branch "000" counts as no branch and
        // still names 00-0001. A sign holding "-" is refused. Branch 1 makes the new number
        // 00-0001-001. Cost "abc" leaves no stock amount, so that message comes next. 2023/02/29
        // is no date because 2023 is not a leap year.
        const Step steps[] = {
            {[&] { f.SignPartEdit->SetText(QString()); }, "品番が入力されていません"},
            {[&] { f.SignPartEdit->SetText(QStringLiteral("00")); f.ConsecutiveNumberEdit->SetText(QString()); },
             "品番が入力されていません"},
            {[&] { f.ConsecutiveNumberEdit->SetText(QStringLiteral("1")); }, "品番[00-0001]は既に登録済みです"},
            {[&] { f.BranchTurnEdit->SetText(QStringLiteral("000")); }, "品番[00-0001]は既に登録済みです"},
            {[&] { f.SignPartEdit->SetText(QStringLiteral("A-B")); }, "品番の記号に「-」は使用できません"},
            {[&] { f.SignPartEdit->SetText(QStringLiteral("00")); f.BranchTurnEdit->SetText(QStringLiteral("1")); },
             "商品名が入力されていません"},
            {[&] { f.TradeNameEdit->SetText(QStringLiteral("テスト")); }, "仕入費が入力されていません"},
            {[&] { f.StockingFeeEdit->SetText(QStringLiteral("100")); f.CostEdit->SetText(QString()); },
             "原価が入力されていません"},
            {[&] { f.CostEdit->SetText(QStringLiteral("abc")); }, "在庫金額が入力されていません"},
            {[&] { f.CostEdit->SetText(QStringLiteral("110")); f.StockingDayEdit->SetText(QStringLiteral("  ")); },
             "仕入日が入力されていません"},
            {[&] { f.StockingDayEdit->SetText(QStringLiteral("2023/02/29")); }, "仕入日の形式が不正です。"},
        };
        for (const Step& s : steps) {
            s.change();
            boxes->expectError(QString::fromUtf8(s.message));
            f.WarehousingManagementBtn->click();
        }
        // A declined confirmation changes nothing either.
        f.StockingDayEdit->SetText(QStringLiteral("240105"));
        boxes->expectYesNo(QStringLiteral("品番[00-0001-001] 商品名[テスト]を入庫してもよろしいですか"), 1);
        f.WarehousingManagementBtn->click();
        EXPECT_EQ(f.modalResult(), mrNone);
        f.CancelBtn->click();
    });
    std::vector<StockRecord> added;
    form->ReceiveNew(added);
    EXPECT_TRUE(added.empty());
    // Neither the refusals nor the declined question stored a record or advanced the remembered
    // serial.
    EXPECT_EQ(StockData.Records.size(), 1u);
    EXPECT_EQ(StockData.ConsecutiveNumber, 0);
}

TEST_F(RecordDialogTest, BranchNumberDecidesTwoOrThreeParts)
{
    // proposed: the serial offered on opening, the next free one after the last receive.
    struct Case { const char* proposed; const char* serial; const char* branch; const char* number; };
    // Each case is its own receive, and its proposal is the serial after the previous case's.
    // Branch "000" still gives the two-part 00-0017. After the three-part 00-0008-001 the proposal
    // is 0009, so a branched receive also moves the remembered serial to its own serial.
    const Case cases[] = {{"0001", "7", "", "00-0007"}, {"0008", "17", "000", "00-0017"},
                          {"0018", "0008", "1", "00-0008-001"}, {"0009", "9", "001", "00-0009-001"}};
    for (const Case& c : cases) {
        runner->expect(QStringLiteral("WarehousingForm"), [&](StyledForm&) {
            EXPECT_EQ(form->ConsecutiveNumberEdit->Text(), QString::fromUtf8(c.proposed)) << c.number;
            form->ConsecutiveNumberEdit->SetText(QString::fromUtf8(c.serial));
            form->BranchTurnEdit->SetText(QString::fromUtf8(c.branch));
            fillValidReceive(*form);
            boxes->expectYesNo(QStringLiteral("品番[%1] 商品名[テスト]を入庫してもよろしいですか")
                                   .arg(QString::fromUtf8(c.number)), 0);
            form->WarehousingManagementBtn->click();
        });
        std::vector<StockRecord> added;
        form->ReceiveNew(added);
        ASSERT_EQ(added.size(), 1u);
        EXPECT_EQ(added[0].ItemNumber, QString::fromUtf8(c.number));
    }
}

TEST_F(RecordDialogTest, ReceiveWithoutAFreeSerialOpensWithEmptyNumber)
{
    // At 9999 there is no serial left to propose, so the dialog opens with sign and serial empty.
    StockData.ConsecutiveNumber = 9999;
    runner->expect(QStringLiteral("WarehousingForm"), [&](StyledForm&) {
        EXPECT_EQ(form->SignPartEdit->Text(), QString());
        EXPECT_EQ(form->ConsecutiveNumberEdit->Text(), QString());
        form->CancelBtn->click();
    });
    std::vector<StockRecord> added;
    form->ReceiveNew(added);
    EXPECT_TRUE(added.empty());
}

TEST_F(RecordDialogTest, ReceiveWritesThePhotoBeforeStoring)
{
    QImage picture(8, 6, QImage::Format_RGB32);
    picture.fill(Qt::red);
    runner->expect(QStringLiteral("WarehousingForm"), [&](StyledForm&) {
        fillValidReceive(*form);
        // Once a photo is set, the label shown for a missing photo is hidden.
        form->SetPhoto(PhotoFromBitmap(picture));
        EXPECT_FALSE(form->ImageUnSetupLabel->isVisibleTo(form->clientArea()));
        boxes->expectYesNo(QStringLiteral("品番[00-0001] 商品名[テスト]を入庫してもよろしいですか"), 0);
        form->WarehousingManagementBtn->click();
    });
    std::vector<StockRecord> added;
    form->ReceiveNew(added);
    ASSERT_EQ(added.size(), 1u);
    // The photo is written as a BMP named after the item number, and the record keeps only that
    // file name. Reading it back checks the 8 x 6 size.
    EXPECT_EQ(added[0].Photo, QStringLiteral("00-0001.BMP"));
    QImage written(photoPath(QStringLiteral("00-0001.BMP")), "BMP");
    EXPECT_EQ(written.size(), picture.size());
}

TEST_F(RecordDialogTest, FailedPhotoWriteStoresNothing)
{
    // Without the PHOTO directory the BMP cannot be written.
    ASSERT_TRUE(QDir(programDir.path()).rmdir(QStringLiteral("PHOTO")));
    runner->expect(QStringLiteral("WarehousingForm"), [&](StyledForm&) {
        fillValidReceive(*form);
        QImage picture(4, 4, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        form->SetPhoto(PhotoFromBitmap(picture));
        boxes->expectYesNo(QStringLiteral("品番[00-0001] 商品名[テスト]を入庫してもよろしいですか"), 0);
        // The write error comes after the accepted question, so both boxes are expected in that
        // order.
        boxes->expectError(QStringLiteral("写真ファイル[%1]の保存に失敗しました").arg(photoPath("00-0001.BMP")));
        form->WarehousingManagementBtn->click();
        // A failed write keeps the dialog open with its inputs.
        EXPECT_EQ(form->modalResult(), mrNone);
        form->CancelBtn->click();
    });
    std::vector<StockRecord> added;
    form->ReceiveNew(added);
    EXPECT_TRUE(added.empty());
    EXPECT_TRUE(StockData.Records.empty());
    // Nothing reaches the store and the serial is not advanced, so the photo is written before the
    // record is stored.
    EXPECT_EQ(StockData.ConsecutiveNumber, 0);
}

TEST_F(RecordDialogTest, TypingRunsTheRulesAndPassingThroughKeepsATypedTax)
{
    runner->expect(QStringLiteral("WarehousingForm"), [&](StyledForm&) {
        TWarehousingForm& f = *form;
        f.ConsecutiveNumberEdit->setFocus();
        // Selecting all first makes the typed 7 replace the proposed serial. Leaving the box pads
        // it to four digits.
        f.ConsecutiveNumberEdit->selectAll();
        QTest::keyClicks(f.ConsecutiveNumberEdit, QStringLiteral("7"));
        f.StockingFeeEdit->setFocus();
        EXPECT_EQ(f.ConsecutiveNumberEdit->Text(), QStringLiteral("0007"));

        // Typing derives tax and cost the same way SetText does.
        QTest::keyClicks(f.StockingFeeEdit, QStringLiteral("1059"));
        EXPECT_EQ(f.StockingTaxEdit->Text(), QStringLiteral("105"));
        EXPECT_EQ(f.CostEdit->Text(), QStringLiteral("1,164"));
        f.StockingTaxEdit->setFocus();
        // Leaving the fee box shows the value with separators.
        EXPECT_EQ(f.StockingFeeEdit->Text(), QStringLiteral("1,059"));
        f.StockingTaxEdit->selectAll();
        QTest::keyClicks(f.StockingTaxEdit, QStringLiteral("200"));
        f.StockingFeeEdit->setFocus(); // entering shows "1059"
        f.NoteEdit->setFocus();        // leaving shows "1,059"
        // Entering and leaving the fee box changes only how its value is shown, so the typed tax
        // 200 stays and the cost is 1059 + 200.
        EXPECT_EQ(f.StockingTaxEdit->Text(), QStringLiteral("200"));
        EXPECT_EQ(f.CostEdit->Text(), QStringLiteral("1,259"));
        EXPECT_EQ(f.StockMoneyEdit->Text(), QStringLiteral("1,259"));
        f.CancelBtn->click();
    });
    std::vector<StockRecord> added;
    form->ReceiveNew(added);
}

// The item-number parts and the remarks keep the caret where the user puts
// it; the amounts select their whole text on entry; the stock amount is a
// text the dialog fills, never read back as a typed number.
TEST_F(RecordDialogTest, NumberInputsKeepTheirInstanceSettings)
{
    TWarehousingForm& f = *form;
    for (TBaseEdit* e : {f.SignPartEdit, f.ConsecutiveNumberEdit, f.BranchTurnEdit, f.NoteEdit})
        EXPECT_FALSE(e->AutoSelect()) << e->objectName().toStdString();
    for (TBaseEdit* e : {f.StockingFeeEdit, f.CostEdit, f.SellingPriceEdit, f.GrossProfitEdit})
        EXPECT_TRUE(e->AutoSelect()) << e->objectName().toStdString();
    // The item-number parts turn typed letters into capitals.
    for (TBaseEdit* e : {f.SignPartEdit, f.ConsecutiveNumberEdit, f.BranchTurnEdit})
        EXPECT_EQ(e->CharCase(), ecUpperCase) << e->objectName().toStdString();
    EXPECT_EQ(f.StockMoneyEdit->DataType(), TEditDataType::String);
    EXPECT_TRUE(f.StockMoneyEdit->UseComma());
}
