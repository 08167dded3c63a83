// The record dialog with the photos users bring: camera-size pictures, and a
// record whose photo file is missing, damaged or cut short.
#include "LargePictures.h"
#include "RecordDialogPhotoSupport.h"

#include <QDir>

namespace {

// Returns true only when the file opened and every byte was written, so a short write fails the
// setup assertion.
bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Channels may differ by up to 4 each, and alpha is ignored. For example (203,117,44) matches
// kFlat. This leaves room for lossy JPEG coding and for scaling a flat picture.
bool near(QColor a, QColor b)
{
    return std::abs(a.red() - b.red()) <= 4 && std::abs(a.green() - b.green()) <= 4 &&
           std::abs(a.blue() - b.blue()) <= 4;
}

// Every generated picture is filled with this one colour, so any sampled pixel can be compared to
// it.
const QColor kFlat(200, 120, 40);

} // namespace

// Adds the stock record ZZ-0001, which each test opens through ChangeRecord. The helpers confirm a
// change, read the stored record back and list the photo folder.
class RecordDialogPhotoFilesTest : public RecordDialogPhotoTest {
protected:
    void SetUp() override
    {
        RecordDialogPhotoTest::SetUp();
        StockData.Records.push_back(stock(QStringLiteral("ZZ-0001"), 100, 10, 110));
    }
    // The yes/no box is scripted before the click because the click shows it. Answer 0 lets the
    // change go ahead.
    void confirmChange()
    {
        boxes->expectYesNo(QStringLiteral("品番[ZZ-0001]の在庫情報変更してもよろしいですか"), 0);
        form->ChangeStockBtn->click();
    }
    // A missing record adds a non-fatal failure and returns a default record.
    StockRecord stored() const
    {
        StockRecord record;
        EXPECT_TRUE(FindStock(record, QStringLiteral("ZZ-0001")));
        return record;
    }
    // photoPath(QString()) is the PHOTO/ folder itself. Comparing the listings before and after a
    // change shows whether any file was added, removed or renamed.
    QStringList photoFolder() const { return QDir(photoPath(QString())).entryList(QDir::Files, QDir::Name); }
    // Writes the photo name straight into the store, bypassing the dialog, so the next
    // ChangeRecord opens the record with that name.
    void setStoredPhoto(const QString& name)
    {
        StockRecord record = stored();
        record.Photo = name;
        ASSERT_TRUE(UpdateStock(record));
    }
};

// Qt's readers refuse by default any picture whose pixels take more than
// 128 MiB; each of these takes more.
TEST_F(RecordDialogPhotoFilesTest, CameraSizePhotosAreTakenInShownAndStoredWhole)
{
    struct Case { const char* file; QSize size; bool (*write)(const QString&, int, int, QColor); PictureClass cls;
                  const char* stored; };
    // Worked sizes at 4 bytes a pixel: 12000 x 8000 is 384 million bytes and 9000 x 7000 is 252
    // million. 5800 x 5800 is 134,560,000, just above the 134,217,728 bytes of 128 MiB. Each is
    // stored under the item number with an upper-case extension for its format.
    const Case cases[] = {
        {"camera.jpg", {12000, 8000}, WriteFlatJpeg, PictureClass::Jpeg, "ZZ-0001.JPEG"},
        {"scan.png", {9000, 7000}, WriteFlatPng, PictureClass::Png, "ZZ-0001.PNG"},
        {"scan.bmp", {5800, 5800}, WriteFlatBmp, PictureClass::Bitmap, "ZZ-0001.BMP"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const QString source = programDir.path() + QLatin1Char('/') + QLatin1String(c.file);
        ASSERT_TRUE(c.write(source, c.size.width(), c.size.height(), kFlat));
        // The step runs inside the ChangeRecord call below, which shows the dialog modally, so it
        // must be registered first.
        runner->expect(QStringLiteral("WarehousingForm"), [&](StyledForm&) {
            intake(source);
            const StockPhoto& photo = form->Photo();
            ASSERT_EQ(photo.cls, c.cls);
            EXPECT_EQ(photo.size, c.size);
            // Only the shown image is reduced: photo.size keeps the file's own size.
            EXPECT_LE(std::max(photo.image.width(), photo.image.height()), kShownPictureSide);
            EXPECT_TRUE(near(photo.image.pixelColor(photo.image.rect().center()), kFlat));
            EXPECT_FALSE(form->ImageUnSetupLabel->isVisibleTo(form->clientArea()));
            confirmChange();
        });
        form->ChangeRecord(QStringLiteral("ZZ-0001"));
        EXPECT_EQ(stored().Photo, QLatin1String(c.stored));
        // Equal bytes show the file was copied as is, not decoded and saved again.
        EXPECT_TRUE(fileBytes(photoPath(QLatin1String(c.stored))) == fileBytes(source));

        // Opened again from the photo folder, it shows.
        runner->expect(QStringLiteral("WarehousingForm"), [&](StyledForm&) {
            EXPECT_EQ(form->Photo().size, c.size);
            EXPECT_FALSE(form->ImageUnSetupLabel->isVisibleTo(form->clientArea()));
            // An empty unreadable name means the stored file was read back from PHOTO/.
            EXPECT_TRUE(form->UnreadablePhotoName().isEmpty());
            // Cancelling closes the dialog without storing, and uses up this modal step.
            form->CancelBtn->click();
        });
        form->ChangeRecord(QStringLiteral("ZZ-0001"));
    }
}

TEST_F(RecordDialogPhotoFilesTest, ViewerAndClipboardGetTheWholeCameraPhoto)
{
    const QString source = programDir.path() + QStringLiteral("/camera.jpg");
    ASSERT_TRUE(WriteFlatJpeg(source, 8064, 6048, kFlat));
    QSize viewed;
    // Capturing the size replaces opening the viewer window, so the test sees exactly the image
    // the viewer would get.
    form->PeerForms.ShowImage = [&](const QImage& picture) { viewed = picture.size(); };
    intake(source);
    form->PhotoActualSizeBtn->click();
    EXPECT_EQ(viewed, QSize(8064, 6048));
    form->ClipCopyMenu->trigger();
    const QImage copied = QGuiApplication::clipboard()->image();
    EXPECT_EQ(copied.size(), QSize(8064, 6048));
    // A pixel near the far corner shows the copied image is filled to its edges, not only at its
    // start.
    EXPECT_TRUE(near(copied.pixelColor(8000, 6000), kFlat));

    // Saved elsewhere in its own format: the file's own bytes.
    const QString copy = programDir.path() + QStringLiteral("/copy.jpg");
    dialogs.expectSave(copy, 1);
    boxes->expectInfo(QStringLiteral("画像のファイルへの保存が完了しました"));
    form->GrpSaveFileMenu->trigger();
    // The saved copy equals the source byte for byte, so it was not encoded again.
    EXPECT_TRUE(fileBytes(copy) == fileBytes(source));

    // A pasted bitmap of that size is shown reduced and kept whole.
    QImage bitmap(7000, 5000, QImage::Format_RGB32);
    bitmap.fill(kFlat);
    QGuiApplication::clipboard()->setImage(bitmap);
    // Releasing the test's copy leaves the clipboard as the only source of the picture that is
    // pasted.
    bitmap = QImage();
    form->PhotographPasteBtn->click();
    EXPECT_EQ(form->Photo().cls, PictureClass::Bitmap);
    EXPECT_EQ(form->Photo().size, QSize(7000, 5000));
    // WholePicture gives the full 7000 x 5000 image, while Photo().image holds only the reduced
    // one that is shown.
    EXPECT_EQ(WholePicture(form->Photo()).size(), QSize(7000, 5000));
    EXPECT_LE(form->Photo().image.width(), kShownPictureSide);
}

TEST_F(RecordDialogPhotoFilesTest, AChangeKeepsAPhotoNameWhoseFileCannotBeRead)
{
    // A picture whose file lost its second half in a bad copy.
    const QString whole = programDir.path() + QStringLiteral("/whole.jpg");
    ASSERT_TRUE(WriteFlatJpeg(whole, 640, 480, kFlat));
    const QByteArray jpeg = fileBytes(whole);
    // CUT.JPEG holds the first half of a valid JPEG, and JUNK.PNG holds text. Neither decodes as a
    // picture.
    ASSERT_TRUE(writeBytes(photoPath(QStringLiteral("CUT.JPEG")), jpeg.left(jpeg.size() / 2)));
    ASSERT_TRUE(writeBytes(photoPath(QStringLiteral("JUNK.PNG")), QByteArray("not a picture at all")));
    struct Case { const char* name; bool sold; };
    const Case cases[] = {
        {"ZZ-0001.JPEG", false}, // missing: a drive not mounted, a folder not restored
        {"CUT.JPEG", false},
        {"JUNK.PNG", true},      // a sold item, through the purchase-related forced change
        {"../outside.JPEG", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QLatin1String(c.name);
        setStoredPhoto(name);
        // Sales are reset each round so that only the case marked sold has a sale.
        SalesData.clear();
        if (c.sold)
            SalesData.push_back(sale(QStringLiteral("ZZ-0001"), 500, 500, QStringLiteral("2024/03/20"), 390));
        const QStringList before = photoFolder();
        runner->expect(QStringLiteral("WarehousingForm"), [&](StyledForm&) {
            TWarehousingForm& f = *form;
            EXPECT_TRUE(f.Photo().isEmpty());
            EXPECT_EQ(f.UnreadablePhotoName(), name);
            EXPECT_TRUE(f.ImageUnSetupLabel->isVisibleTo(f.clientArea()));
            EXPECT_EQ(f.ImageUnSetupLabel->text(), QStringLiteral("写真を読めません"));
            // A sold item needs the forced-change button, confirmed with 0, before the change goes
            // on.
            if (c.sold) {
                boxes->expectYesNo(
                    QStringLiteral("出庫済みの商品の仕入れ情報を変更する事は推奨しません、それでも変更しますか"), 0);
                f.CompulsoryChgBtn->click();
            }
            // No box is scripted here, so any box the button showed would fail the test at
            // teardown.
            f.PhotoActualSizeBtn->click(); // nothing to show, nothing asked
            f.NoteEdit->SetText(QStringLiteral("備考だけ変更"));
            confirmChange();
        });
        form->ChangeRecord(QStringLiteral("ZZ-0001"));
        EXPECT_EQ(stored().Photo, name);
        EXPECT_EQ(stored().Note, QStringLiteral("備考だけ変更"));
        // The unreadable file is neither replaced nor removed, and nothing new is written to the
        // folder.
        EXPECT_EQ(photoFolder(), before);
    }
    // With no sales left, the steps below treat the item as unsold.
    SalesData.clear();

    // 写真解除 removes the name at the next store; the label is the usual one again.
    runner->expect(QStringLiteral("WarehousingForm"), [&](StyledForm&) {
        // The loop left ../outside.JPEG stored. Answer 1 keeps that name, and answer 0 at the
        // second click clears it.
        boxes->expectYesNo(QStringLiteral("現在設定されている写真を解除してもよろしいですか"), 1);
        form->PhotographDeleteBtn->click();
        EXPECT_EQ(form->UnreadablePhotoName(), QStringLiteral("../outside.JPEG"));
        boxes->expectYesNo(QStringLiteral("現在設定されている写真を解除してもよろしいですか"), 0);
        form->PhotographDeleteBtn->click();
        EXPECT_TRUE(form->UnreadablePhotoName().isEmpty());
        EXPECT_EQ(form->ImageUnSetupLabel->text(), QStringLiteral("画像未設定"));
        EXPECT_TRUE(form->ImageUnSetupLabel->isVisibleTo(form->clientArea()));
        confirmChange();
    });
    form->ChangeRecord(QStringLiteral("ZZ-0001"));
    EXPECT_EQ(stored().Photo, QString());

    // A photo taken in replaces a name that could not be read.
    setStoredPhoto(QStringLiteral("CUT.JPEG"));
    runner->expect(QStringLiteral("WarehousingForm"), [&](StyledForm&) {
        intake(whole);
        EXPECT_TRUE(form->UnreadablePhotoName().isEmpty());
        confirmChange();
    });
    form->ChangeRecord(QStringLiteral("ZZ-0001"));
    EXPECT_EQ(stored().Photo, QStringLiteral("ZZ-0001.JPEG"));
    EXPECT_TRUE(fileBytes(photoPath(QStringLiteral("ZZ-0001.JPEG"))) == jpeg);
    EXPECT_TRUE(fileBytes(photoPath(QStringLiteral("CUT.JPEG"))) == jpeg.left(jpeg.size() / 2));
}
