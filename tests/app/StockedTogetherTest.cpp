// The several-units dialog on its own and through まとめて入庫.
#include "RecordDialogSupport.h"

#include <QBuffer>
#include <QTest>

namespace {

const QString TooManyBranches =
    QStringLiteral("商品の入庫が出来る枝番が999を超えました、入庫処理が出来ません。\n品番の記号と連番を変更して下さい。");

} // namespace

// Each case lists the stored item numbers and the branch the dialog should propose. The proposal
// is one above the highest branch stored under the same base. ZZ-0001-001 and ZZ-0001-007 give 8.
// ZZ-0002-009 belongs to another base and is ignored, so 005 gives 6. A bare ZZ-0001 or an empty
// store gives 1.
TEST_F(RecordDialogTest, SmallestBranchFollowsTheHighestStoredBranch)
{
    struct Case { QStringList stored; int smallest; };
    const Case cases[] = {
        {{}, 1},
        {{QStringLiteral("ZZ-0001")}, 1},
        {{QStringLiteral("ZZ-0001-001"), QStringLiteral("ZZ-0001-007")}, 8},
        {{QStringLiteral("ZZ-0001-005"), QStringLiteral("ZZ-0001-002"), QStringLiteral("ZZ-0002-009")}, 6},
    };
    for (const Case& c : cases) {
        // Records is cleared at the start of each case so that numbers from the case before cannot
        // raise the proposal.
        StockData.Records.clear();
        for (const QString& n : c.stored)
            StockData.Records.push_back(stock(n, 1, 0, 1));
        // The handler runs while the dialog is showing. It checks the proposed branch and the
        // count of 1, then cancels.
        runner->expect(QStringLiteral("StockedTogetherForm"), [&](StyledForm&) {
            EXPECT_EQ(together->SmallestBranch, c.smallest);
            EXPECT_EQ(together->StartBranchTurnEdit->Text(), QString::number(c.smallest));
            EXPECT_EQ(together->ProductsNumberEdit->Text(), QStringLiteral("1"));
            together->CancelBtn->click();
        });
        // count starts at -1 so the test can see that Execute writes both outputs even when it is
        // cancelled and returns false.
        int32_t count = -1, start = 0;
        EXPECT_FALSE(together->Execute(QStringLiteral("ZZ-0001"), count, start, QStringLiteral("テスト")));
        EXPECT_EQ(count, 1);
        EXPECT_EQ(start, c.smallest);
    }
}

// Branches 001 to 005 are stored, so the smallest free branch is 6. The start edit still shows 3
// because it is taken from the start passed to Execute.
TEST_F(RecordDialogTest, RangeRefusalsDisableReceiving)
{
    for (int b = 1; b <= 5; ++b)
        StockData.Records.push_back(stock(QStringLiteral("ZZ-0001-00%1").arg(b), 1, 0, 1));
    runner->expect(QStringLiteral("StockedTogetherForm"), [&](StyledForm&) {
        TStockedTogetherForm& d = *together;
        EXPECT_EQ(d.StartBranchTurnEdit->Text(), QStringLiteral("3"));
        struct Case { const char* count; const char* start; const char* first; const char* last; };
        // Each case sets the count and start texts and gives the expected first and last labels.
        // An empty last label means a refusal, whose text appears in the first label. For example,
        // 2 from 999 would reach branch 1000, while 10 from 6 covers 006 to 015.
        const Case cases[] = {
            {"1", "3", "開始枝番は最小枝番(6)以上にしてください", ""},
            {"0", "7", "商品個数と開始枝番は１以上にしてください。", ""},
            {"", "7", "商品個数と開始枝番は１以上にしてください。", ""},
            {"2", "999", "開始枝番と商品個数から枝番が９９９を超えるので入庫できません", ""},
            {"1", "999", "ZZ-0001-999", "ZZ-0001-999"},
            {"10", "6", "ZZ-0001-006", "ZZ-0001-015"},
        };
        for (const Case& c : cases) {
            d.ProductsNumberEdit->SetText(QString::fromUtf8(c.count));
            d.StartBranchTurnEdit->SetText(QString::fromUtf8(c.start));
            // A case is accepted only when it has a last label. Only then must the receive button
            // be enabled, the range mark be visible and the text be black instead of red.
            const bool accepted = *c.last != 0;
            EXPECT_EQ(d.StartGoodTrunLabel->text(), QString::fromUtf8(c.first)) << c.count << "/" << c.start;
            EXPECT_EQ(d.EndGoodTrunLabel->text(), QString::fromUtf8(c.last));
            EXPECT_EQ(d.WarehousingManagementBtn->GetEnabled(), accepted);
            EXPECT_EQ(d.RangeMarkLabel->isVisibleTo(&d), accepted);
            EXPECT_EQ(d.StartGoodTrunLabel->palette().color(QPalette::WindowText),
                      toQColor(accepted ? clBlack : clRed));
            // The whole refusal can be read.
            EXPECT_GE(d.StartGoodTrunLabel->width(), d.StartGoodTrunLabel->sizeHint().width());
        }
        // The smallest-branch button puts SmallestBranch, 6, back into the start edit.
        d.StartBranchTurnEdit->SetText(QStringLiteral("2"));
        d.MinBranchBtn->click();
        EXPECT_EQ(d.StartBranchTurnEdit->Text(), QStringLiteral("6"));
        // Answering 1 keeps the dialog open with no modal result. Answering 0 below confirms, so
        // Execute returns true with count 10 and start 6.
        boxes->expectYesNo(
            QStringLiteral("商品個数[10]、品番[ZZ-0001-006～ZZ-0001-015]、商品名[テスト]を入庫してもよろしいですか"), 1);
        d.WarehousingManagementBtn->click();
        EXPECT_EQ(d.modalResult(), mrNone);
        boxes->expectYesNo(
            QStringLiteral("商品個数[10]、品番[ZZ-0001-006～ZZ-0001-015]、商品名[テスト]を入庫してもよろしいですか"), 0);
        d.WarehousingManagementBtn->click();
    });
    int32_t count = 0, start = 3;
    EXPECT_TRUE(together->Execute(QStringLiteral("ZZ-0001"), count, start, QStringLiteral("テスト")));
    EXPECT_EQ(count, 10);
    EXPECT_EQ(start, 6);
    // -12345 is only a default for a missing key. Any other value shows that the dialog's window
    // position was written to the ini on closing.
    MRVRegIni ini;
    EXPECT_NE(ini.ReadInteger(QStringLiteral("STOCKEDTOGETHERFORM"), QStringLiteral("WINLEFT"), -12345), -12345);
}

// Storing ZZ-0001-999 leaves no branch free, so Execute shows the error and returns false without
// opening the dialog; no form handler is registered, so the dialog must not appear.
TEST_F(RecordDialogTest, NoBranchLeftRefusesBeforeShowing)
{
    StockData.Records.push_back(stock(QStringLiteral("ZZ-0001-999"), 1, 0, 1));
    boxes->expectError(TooManyBranches);
    int32_t count = 0, start = 0;
    EXPECT_FALSE(together->Execute(QStringLiteral("ZZ-0001"), count, start, QStringLiteral("テスト")));
}

// Two bases are shown one after the other with the same count, start and name. The first-unit
// label must show each call's own base (AA-0001-001, then BB-0002-001) rather than the one from
// the earlier showing.
TEST_F(RecordDialogTest, ShowingAgainWithTheSameTextsShowsTheCurrentBase)
{
    for (const char* base : {"AA-0001", "BB-0002"}) {
        runner->expect(QStringLiteral("StockedTogetherForm"), [&](StyledForm&) {
            EXPECT_EQ(together->StartGoodTrunLabel->text(), QString::fromUtf8(base) + QStringLiteral("-001"));
            together->CancelBtn->click();
        });
        int32_t count = 0, start = 0;
        together->Execute(QString::fromUtf8(base), count, start, QStringLiteral("テスト"));
    }
}

// Enter moves the focus from the count to the start branch and Up moves it back. Escape closes the
// dialog, so Execute returns false.
TEST_F(RecordDialogTest, EnterMovesToTheNextInput)
{
    runner->expect(QStringLiteral("StockedTogetherForm"), [&](StyledForm&) {
        TStockedTogetherForm& d = *together;
        d.ProductsNumberEdit->setFocus();
        QTest::keyClick(d.ProductsNumberEdit, Qt::Key_Return);
        EXPECT_TRUE(d.StartBranchTurnEdit->hasFocus());
        QTest::keyClick(d.StartBranchTurnEdit, Qt::Key_Up);
        EXPECT_TRUE(d.ProductsNumberEdit->hasFocus());
        QTest::keyClick(d.ProductsNumberEdit, Qt::Key_Escape);
    });
    int32_t count = 0, start = 0;
    EXPECT_FALSE(together->Execute(QStringLiteral("ZZ-0001"), count, start, QStringLiteral("テスト")));
}

// ConsecutiveNumber is set to 41 and checked again at the end: receiving under a typed number must
// leave that counter as it is.
TEST_F(RecordDialogTest, SeveralUnitsShareTheFirstUnitsPhoto)
{
    // The picture is encoded to JPEG in memory and written to source.jpg. The bytes are kept so
    // the stored photo can be compared against them byte for byte.
    StockData.ConsecutiveNumber = 41;
    QImage picture(6, 4, QImage::Format_RGB32);
    picture.fill(Qt::green);
    QByteArray jpeg;
    {
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(picture.save(&buffer, "JPEG"));
    }
    const QString source = programDir.path() + QStringLiteral("/source.jpg");
    {
        QFile f(source);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(jpeg);
    }
    runner->expect(QStringLiteral("WarehousingForm"), [&](StyledForm&) {
        TWarehousingForm& f = *form;
        f.SignPartEdit->SetText(QStringLiteral("ZZ"));
        f.ConsecutiveNumberEdit->SetText(QStringLiteral("0001"));
        // Branch 4 typed in the record dialog becomes the proposed start, so a count of 3 covers
        // ZZ-0001-004 to ZZ-0001-006.
        f.BranchTurnEdit->SetText(QStringLiteral("4"));
        f.TradeNameEdit->SetText(QStringLiteral("テスト"));
        f.StockingFeeEdit->SetText(QStringLiteral("1000"));
        StockPhoto photo;
        ASSERT_TRUE(LoadPictureFile(source, photo));
        f.SetPhoto(photo);
        runner->expect(QStringLiteral("StockedTogetherForm"), [&](StyledForm&) {
            together->ProductsNumberEdit->SetText(QStringLiteral("3"));
            EXPECT_EQ(together->StartGoodTrunLabel->text(), QStringLiteral("ZZ-0001-004"));
            EXPECT_EQ(together->EndGoodTrunLabel->text(), QStringLiteral("ZZ-0001-006"));
            boxes->expectYesNo(QStringLiteral(
                "商品個数[3]、品番[ZZ-0001-004～ZZ-0001-006]、商品名[テスト]を入庫してもよろしいですか"), 0);
            together->WarehousingManagementBtn->click();
        });
        f.WarehousingNumBtn->click();
    });
    // ReceiveNew shows the record dialog, and the handlers registered above run inside it. Each of
    // the three records must carry the first unit's photo name, and PHOTO must hold only that one
    // file.
    std::vector<StockRecord> added;
    form->ReceiveNew(added);
    ASSERT_EQ(added.size(), 3u);
    const QStringList numbers{QStringLiteral("ZZ-0001-004"), QStringLiteral("ZZ-0001-005"),
                              QStringLiteral("ZZ-0001-006")};
    for (size_t i = 0; i < added.size(); ++i) {
        EXPECT_EQ(added[i].ItemNumber, numbers[int(i)]);
        EXPECT_EQ(added[i].Photo, QStringLiteral("ZZ-0001-004.JPEG"));
        StockRecord stored;
        EXPECT_TRUE(FindStock(stored, numbers[int(i)]));
    }
    EXPECT_EQ(QDir(programDir.path() + QStringLiteral("/PHOTO")).entryList(QDir::Files),
              QStringList{QStringLiteral("ZZ-0001-004.JPEG")});
    QFile written(photoPath(QStringLiteral("ZZ-0001-004.JPEG")));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), jpeg); // the file's own bytes, not re-encoded
    EXPECT_EQ(StockData.ConsecutiveNumber, 41);
}

// Cancelling the several-units dialog leaves the record dialog open (modalResult stays mrNone), so
// the record dialog's own Cancel is still needed. No record is added or stored.
TEST_F(RecordDialogTest, CancelledSeveralUnitsStoreNothing)
{
    runner->expect(QStringLiteral("WarehousingForm"), [&](StyledForm&) {
        form->TradeNameEdit->SetText(QStringLiteral("テスト"));
        form->StockingFeeEdit->SetText(QStringLiteral("1000"));
        runner->expect(QStringLiteral("StockedTogetherForm"), [&](StyledForm&) {
            // 枝番 left empty: the smallest free branch is proposed.
            EXPECT_EQ(together->StartBranchTurnEdit->Text(), QStringLiteral("1"));
            together->CancelBtn->click();
        });
        form->WarehousingNumBtn->click();
        EXPECT_EQ(form->modalResult(), mrNone);
        form->CancelBtn->click();
    });
    std::vector<StockRecord> added;
    form->ReceiveNew(added);
    EXPECT_TRUE(added.empty());
    EXPECT_TRUE(StockData.Records.empty());
}
