// Photos, keys, the description memo and the product-name history of the
// record dialog.
#include "RecordDialogPhotoSupport.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTest>
#include <QUrl>

#include "app/CalendarFrm.h"
#include "app/Image.h"
#include "app/ImageFrm.h"

// Two ways of not loading are checked first: the file dialog returns an empty path, then a file is
// chosen but the question is answered 1. Either way the photo stays empty. After that, intake
// loads the JPEG.
TEST_F(RecordDialogPhotoTest, IntakeLoadsThePictureOrKeepsTheOldOne)
{
    TWarehousingForm& f = *form;
    dialogs.expectOpen(QString()); // cancelled
    f.PhotographIntakeBtn->click();
    dialogs.expectOpen(jpegPath);
    boxes->expectYesNo(QStringLiteral("写真ファイル[%1]を取り込んでもよろしいですか").arg(jpegPath), 1);
    f.PhotographIntakeBtn->click();
    EXPECT_TRUE(f.Photo().isEmpty());

    intake(jpegPath);
    EXPECT_EQ(f.Photo().cls, PictureClass::Jpeg);
    EXPECT_FALSE(f.ImageUnSetupLabel->isVisibleTo(f.clientArea()));
    ASSERT_FALSE(dialogs.requests().empty());
    // The first filter entry lists all four accepted extensions.
    EXPECT_TRUE(dialogs.requests().back().filter.startsWith(QStringLiteral("すべて (*.jpg;*.jpeg;*.png;*.bmp)|")));

    // A file whose content is not what its name says, and another kind of file.
    const QString fake = programDir.path() + QStringLiteral("/fake.png");
    // An empty file named .png, a PNG saved under a .gif name, and a JPEG with its last 40 bytes
    // cut off. Each one must fail with the intake error while the JPEG loaded earlier stays in
    // place.
    QFile(fake).open(QIODevice::WriteOnly);
    const QString gif = writePicture(programDir.path() + QStringLiteral("/other.gif"), "PNG", Qt::green);
    // And a picture cut short by a bad copy: decoders would show it half grey.
    const QString cut = programDir.path() + QStringLiteral("/cut.jpg");
    {
        QFile file(cut);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(fileBytes(jpegPath).chopped(40));
    }
    for (const QString& bad : {fake, gif, cut}) {
        dialogs.expectOpen(bad);
        boxes->expectYesNo(QStringLiteral("写真ファイル[%1]を取り込んでもよろしいですか").arg(bad), 0);
        boxes->expectError(QStringLiteral("写真の取り込みに失敗しました"));
        f.PhotographIntakeBtn->click();
        EXPECT_EQ(f.Photo().cls, PictureClass::Jpeg);
    }
}

// Paste rejects plain text and a two-file copy with their own errors. A copied file that cannot be
// loaded gets the format error. One copied PNG file keeps its Png class, and a clipboard bitmap
// becomes Bitmap at its own size.
TEST_F(RecordDialogPhotoTest, PasteTakesABitmapOrOneCopiedFile)
{
    TWarehousingForm& f = *form;
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText(QStringLiteral("text"));
    boxes->expectError(QStringLiteral("画像がクリップボードに存在しません"));
    f.PhotographPasteBtn->click();

    // setMimeData hands ownership of the QMimeData to the clipboard, so these objects are never
    // deleted here.
    auto* two = new QMimeData;
    two->setUrls({QUrl::fromLocalFile(jpegPath), QUrl::fromLocalFile(pngPath)});
    clipboard->setMimeData(two);
    boxes->expectError(QStringLiteral("コピーする画像ファイルは一つにしてください"));
    f.PhotographPasteBtn->click();
    EXPECT_TRUE(f.Photo().isEmpty());
    // The rejected two-file copy is not cleared from the clipboard.
    EXPECT_EQ(clipboard->mimeData()->urls().size(), 2); // still there for other programs

    auto* broken = new QMimeData;
    broken->setUrls({QUrl::fromLocalFile(programDir.path() + QStringLiteral("/missing.png"))});
    clipboard->setMimeData(broken);
    boxes->expectError(QStringLiteral("画像の貼り付けに失敗しました。対応可能な画像形式はBMP,JPEG形式です"));
    f.PhotographPasteBtn->click();

    auto* one = new QMimeData;
    one->setUrls({QUrl::fromLocalFile(pngPath)});
    clipboard->setMimeData(one);
    f.PhotographPasteBtn->click();
    EXPECT_EQ(f.Photo().cls, PictureClass::Png);

    QImage bitmap(5, 5, QImage::Format_RGB32);
    bitmap.fill(Qt::yellow);
    clipboard->setImage(bitmap);
    f.PhotographPasteBtn->click();
    EXPECT_EQ(f.Photo().cls, PictureClass::Bitmap);
    EXPECT_EQ(f.Photo().image.size(), bitmap.size());
}

// Each ChangeRecord stores the photo under the item number plus the extension of its class: JPEG
// after intake, BMP after pasting a bitmap. The stored JPEG bytes equal the source file's bytes. A
// changed format writes a new file and never deletes the old one.
TEST_F(RecordDialogPhotoTest, ChangedFormatStoresANewFileAndLeavesTheOld)
{
    StockData.Records.push_back(stock(QStringLiteral("ZZ-0001-003"), 100, 10, 110));
    runner->expect(QStringLiteral("WarehousingForm"), [&](StyledForm&) {
        intake(jpegPath);
        boxes->expectYesNo(QStringLiteral("品番[ZZ-0001-003]の在庫情報変更してもよろしいですか"), 0);
        form->ChangeStockBtn->click();
    });
    form->ChangeRecord(QStringLiteral("ZZ-0001-003"));
    StockRecord stored;
    ASSERT_TRUE(FindStock(stored, QStringLiteral("ZZ-0001-003")));
    EXPECT_EQ(stored.Photo, QStringLiteral("ZZ-0001-003.JPEG"));
    EXPECT_EQ(fileBytes(photoPath(stored.Photo)), fileBytes(jpegPath));

    runner->expect(QStringLiteral("WarehousingForm"), [&](StyledForm&) {
        EXPECT_EQ(form->Photo().cls, PictureClass::Jpeg); // loaded from PHOTO
        QImage bitmap(3, 3, QImage::Format_RGB32);
        bitmap.fill(Qt::white);
        QGuiApplication::clipboard()->setImage(bitmap);
        form->PhotographPasteBtn->click();
        boxes->expectYesNo(QStringLiteral("品番[ZZ-0001-003]の在庫情報変更してもよろしいですか"), 0);
        form->ChangeStockBtn->click();
    });
    form->ChangeRecord(QStringLiteral("ZZ-0001-003"));
    ASSERT_TRUE(FindStock(stored, QStringLiteral("ZZ-0001-003")));
    EXPECT_EQ(stored.Photo, QStringLiteral("ZZ-0001-003.BMP"));
    EXPECT_TRUE(QFileInfo::exists(photoPath(QStringLiteral("ZZ-0001-003.BMP"))));
    EXPECT_TRUE(QFileInfo::exists(photoPath(QStringLiteral("ZZ-0001-003.JPEG"))));

    // Removing the photo keeps the file; the record loses its name.
    runner->expect(QStringLiteral("WarehousingForm"), [&](StyledForm&) {
        // Answer 0 removes the photo and shows the not-set label. The second click is made with no
        // question queued, which checks that clicking with no photo asks nothing.
        boxes->expectYesNo(QStringLiteral("現在設定されている写真を解除してもよろしいですか"), 0);
        form->PhotographDeleteBtn->click();
        EXPECT_TRUE(form->ImageUnSetupLabel->isVisibleTo(form->clientArea()));
        form->PhotographDeleteBtn->click(); // nothing left to remove: no question
        boxes->expectYesNo(QStringLiteral("品番[ZZ-0001-003]の在庫情報変更してもよろしいですか"), 0);
        form->ChangeStockBtn->click();
    });
    form->ChangeRecord(QStringLiteral("ZZ-0001-003"));
    ASSERT_TRUE(FindStock(stored, QStringLiteral("ZZ-0001-003")));
    EXPECT_EQ(stored.Photo, QString());
    EXPECT_TRUE(QFileInfo::exists(photoPath(QStringLiteral("ZZ-0001-003.BMP"))));
}

TEST_F(RecordDialogPhotoTest, SaveAsWritesTheFormatTheExtensionNames)
{
    TWarehousingForm& f = *form;
    intake(pngPath);
    struct Case { QString chosen; int filterIndex; QString written; const char* format; };
    const Case cases[] = {
        {programDir.path() + QStringLiteral("/out.BMP"), 1, programDir.path() + QStringLiteral("/out.BMP"), "BMP"},
        {programDir.path() + QStringLiteral("/plain"), 1, programDir.path() + QStringLiteral("/plain.jpg"), "JPEG"},
        {programDir.path() + QStringLiteral("/plain2"), 2, programDir.path() + QStringLiteral("/plain2.png"), "PNG"},
        {programDir.path() + QStringLiteral("/plain3"), 3, programDir.path() + QStringLiteral("/plain3.bmp"), "BMP"},
        {programDir.path() + QStringLiteral("/copy.png"), 3, programDir.path() + QStringLiteral("/copy.png"), "PNG"},
    };
    for (const Case& c : cases) {
        dialogs.expectSave(c.chosen, c.filterIndex);
        boxes->expectInfo(QStringLiteral("画像のファイルへの保存が完了しました"));
        f.GrpSaveFileMenu->trigger();
        QImage read;
        EXPECT_TRUE(read.load(c.written, c.format)) << c.written.toStdString();
        EXPECT_EQ(read.size(), QSize(10, 8));
    }
    // copy.png, saved in the photo's own format, must hold exactly the bytes of the loaded PNG
    // file.
    EXPECT_EQ(fileBytes(programDir.path() + QStringLiteral("/copy.png")), fileBytes(pngPath));
    EXPECT_TRUE(dialogs.requests().back().filter.contains(QStringLiteral("PNGイメージファイル  (*.png)")));

    // A .gif name and a name ending in a bare dot are refused. The dotted name must not get .jpg
    // appended and written anyway.
    for (const char* name : {"/out.gif", "/dot."}) {
        dialogs.expectSave(programDir.path() + QLatin1String(name));
        boxes->expectError(QStringLiteral("ファイルの拡張子は .bmp か .jpg か .png にして下さい"));
        f.GrpSaveFileMenu->trigger();
    }
    EXPECT_FALSE(QFileInfo::exists(programDir.path() + QStringLiteral("/dot..jpg")));
    // A folder that does not exist makes the save itself fail, so the save-failure error is
    // expected rather than the extension error.
    dialogs.expectSave(programDir.path() + QStringLiteral("/no/such/folder/out.png"));
    boxes->expectError(QStringLiteral("画像のファイルへの保存に失敗しました"));
    f.GrpSaveFileMenu->trigger();

    // Copying to the clipboard puts the photo there at its 10 by 8 size.
    f.ClipCopyMenu->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), QSize(10, 8));
}

TEST_F(RecordDialogTest, EnterAndUpMoveBetweenInputs)
{
    runner->expect(QStringLiteral("WarehousingForm"), [&](StyledForm&) {
        TWarehousingForm& f = *form;
        // The sign part has the focus when the dialog opens. Up there keeps the focus in place.
        EXPECT_TRUE(f.SignPartEdit->hasFocus());
        QTest::keyClick(f.SignPartEdit, Qt::Key_Up); // the previous control lies lower
        EXPECT_TRUE(f.SignPartEdit->hasFocus());
        f.TradeNameEdit->setFocus();
        // Up and Enter step between the branch, the product name and the memo, in both directions.
        QTest::keyClick(f.TradeNameEdit, Qt::Key_Up);
        EXPECT_TRUE(f.BranchTurnEdit->hasFocus());
        QTest::keyClick(f.BranchTurnEdit, Qt::Key_Return);
        EXPECT_TRUE(f.TradeNameEdit->hasFocus());
        QTest::keyClick(f.TradeNameEdit, Qt::Key_Return);
        ASSERT_TRUE(f.ProductsMemo->hasFocus());

        // The memo: Enter after text adds a line, Enter on an empty last line moves on.
        QTest::keyClicks(f.ProductsMemo, QStringLiteral("abc"));
        // Enter after text adds a line break. Enter on the empty last line then moves to NoteEdit
        // and removes that trailing empty line, leaving "abc".
        QTest::keyClick(f.ProductsMemo, Qt::Key_Return);
        EXPECT_TRUE(f.ProductsMemo->hasFocus());
        EXPECT_EQ(f.ProductsMemo->toPlainText(), QStringLiteral("abc\n"));
        QTest::keyClick(f.ProductsMemo, Qt::Key_Return);
        EXPECT_TRUE(f.NoteEdit->hasFocus());
        EXPECT_EQ(f.ProductsMemo->toPlainText(), QStringLiteral("abc"));

        // Up leaves the memo only from its top screen line, also when the
        // first paragraph wraps over several.
        f.ProductsMemo->setFocus();
        // 120 wide characters wrap into several screen lines of one paragraph. With the cursor at
        // the end, Up stays in the memo; with it at the start, Up moves to the product name.
        f.ProductsMemo->setPlainText(QString(120, QChar(u'あ')));
        f.ProductsMemo->moveCursor(QTextCursor::End);
        QTest::keyClick(f.ProductsMemo, Qt::Key_Up);
        EXPECT_TRUE(f.ProductsMemo->hasFocus());
        f.ProductsMemo->moveCursor(QTextCursor::Start);
        QTest::keyClick(f.ProductsMemo, Qt::Key_Up);
        EXPECT_TRUE(f.TradeNameEdit->hasFocus());
        f.CancelBtn->click();
    });
    std::vector<StockRecord> added;
    form->ReceiveNew(added);
}

// Enter in the product name: the list takes the Enter that takes its selected
// entry and the focus stays; with no entry selected, or no list, Enter moves on.
TEST_F(RecordDialogTest, EnterThatTakesACandidateKeepsTheFocusInTheProductName)
{
    // downs is the number of Down presses that select an entry before Enter. text is the product
    // name expected after Enter, and staysInProductName tells whether the focus stays there or
    // moves to the memo.
    struct Case {
        const char* name;
        bool openList;
        int downs;
        QString text;
        bool staysInProductName;
    };
    const Case cases[] = {
        {"entry selected", true, 1, QStringLiteral("みかん"), true},
        {"list open, no entry selected", true, 0, QStringLiteral("み"), false},
        {"no list", false, 0, QStringLiteral("み"), false},
    };
    // The history holds みかん, so typing み gives the list one candidate.
    AddInputHistory(QStringLiteral("TradeNameEdit"), QStringLiteral("みかん"));
    runner->expect(QStringLiteral("WarehousingForm"), [&](StyledForm&) {
        TWarehousingForm& f = *form;
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            f.TradeNameEdit->setFocus();
            f.TradeNameEdit->SetText(QStringLiteral("み"));
            if (c.openList) {
                // F2 only queues the search. DoSearchTimer runs it at once so the list is showing
                // before the keys that follow.
                QTest::keyClick(f.TradeNameEdit, Qt::Key_F2);
                ASSERT_TRUE(f.TradeNameEdit->SearchPending());
                f.TradeNameEdit->DoSearchTimer();
                ASSERT_TRUE(f.TradeNameEdit->ListShowing());
            }
            for (int i = 0; i < c.downs; ++i)
                QTest::keyClick(f.TradeNameEdit, Qt::Key_Down);
            QTest::keyClick(f.TradeNameEdit, Qt::Key_Return);
            EXPECT_FALSE(f.TradeNameEdit->ListShowing());
            EXPECT_EQ(f.TradeNameEdit->Text(), c.text);
            EXPECT_EQ(f.TradeNameEdit->hasFocus(), c.staysInProductName);
            EXPECT_EQ(f.ProductsMemo->hasFocus(), !c.staysInProductName);
        }
        f.CancelBtn->click();
    });
    std::vector<StockRecord> added;
    form->ReceiveNew(added);
}

// ShowCalendar is replaced to record which date edit asked for the calendar. With the record
// opened through ShipRecord, F2 is pressed in both the sales day and the stocking day, and only
// SalesDayEdit must open it. Cancelling makes ShipRecord return false.
TEST_F(RecordDialogTest, F2OpensTheCalendarOnlyForEditableDates)
{
    QList<TDateEdit*> opened;
    form->PeerForms.ShowCalendar = [&](TDateEdit* target) { opened << target; };
    StockData.Records.push_back(stock(QStringLiteral("00-0001"), 100, 10, 110));
    runner->expect(QStringLiteral("WarehousingForm"), [&](StyledForm&) {
        TWarehousingForm& f = *form;
        f.SalesDayEdit->setFocus();
        QTest::keyClick(f.SalesDayEdit, Qt::Key_F2);
        f.StockingDayEdit->setFocus();
        QTest::keyClick(f.StockingDayEdit, Qt::Key_F2);
        f.CancelBtn->click();
    });
    EXPECT_FALSE(form->ShipRecord(QStringLiteral("00-0001")));
    EXPECT_EQ(opened, QList<TDateEdit*>{form->SalesDayEdit});
}

TEST_F(RecordDialogTest, HistoryEntryCanBeDeleted)
{
    AddInputHistory(QStringLiteral("TradeNameEdit"), QStringLiteral("りんご"));
    AddInputHistory(QStringLiteral("TradeNameEdit"), QStringLiteral("みかん"));
    runner->expect(QStringLiteral("WarehousingForm"), [&](StyledForm&) {
        TWarehousingForm& f = *form;
        EXPECT_EQ(f.TradeNameEdit->Items().Count(), 2);
        // HistoryEdit and HistoryText are set by hand so that UDelMenu knows which entry of which
        // edit to delete. Answer 1 keeps the entry; answer 0 deletes it.
        f.HistoryEdit = f.TradeNameEdit;
        f.HistoryText = QStringLiteral("りんご");
        boxes->expectYesNo(QStringLiteral("項目[りんご]を削除してもよろしいですか。"), 1);
        f.UDelMenu->trigger();
        EXPECT_EQ(f.TradeNameEdit->Items().Count(), 2);
        boxes->expectYesNo(QStringLiteral("項目[りんご]を削除してもよろしいですか。"), 0);
        f.UDelMenu->trigger();
        ASSERT_EQ(f.TradeNameEdit->Items().Count(), 1);
        EXPECT_EQ(f.TradeNameEdit->Items().Strings(0), QStringLiteral("みかん"));
        f.CancelBtn->click();
    });
    std::vector<StockRecord> added;
    form->ReceiveNew(added);
    // After the dialog closes, the stored history for TradeNameEdit holds only みかん, so the
    // deletion reached the saved history.
    QStringList history;
    GetInputHistory(QStringLiteral("TradeNameEdit"), history);
    EXPECT_EQ(history, QStringList{QStringLiteral("みかん")});
}

TEST_F(RecordDialogPhotoTest, CalendarAndViewerOpenOnTheRecordDialogsInputs)
{
    TCalendarForm calendar;
    TImageForm viewer;
    // The global calendar and viewer pointers are aimed at local forms so the record dialog opens
    // these instances. They are reset to nullptr at the end because the locals die with the test.
    CalendarForm = &calendar;
    ImageForm = &viewer;
    runner->expect(QStringLiteral("WarehousingForm"), [&](StyledForm&) {
        TWarehousingForm& f = *form;
        runner->expect(QStringLiteral("CalendarForm"), [&](StyledForm&) {
            // F2 in the stocking day must hand that edit to the calendar as its target.
            EXPECT_EQ(calendar.TargetControl.data(), f.StockingDayEdit);
            calendar.setModalResult(mrCancel);
        });
        f.StockingDayEdit->setFocus();
        QTest::keyClick(f.StockingDayEdit, Qt::Key_F2);
        intake(jpegPath);
        runner->expect(QStringLiteral("ImageForm"), [&](StyledForm&) {
            // The actual-size button shows the loaded photo in the viewer at its full 10 by 8
            // size.
            EXPECT_EQ(viewer.Image->Picture().size(), QSize(10, 8));
            viewer.setModalResult(mrCancel);
        });
        f.PhotoActualSizeBtn->click();
        f.CancelBtn->click();
    });
    std::vector<StockRecord> added;
    form->ReceiveNew(added);
    CalendarForm = nullptr;
    ImageForm = nullptr;
}
