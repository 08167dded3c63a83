// The record dialog's photo: taking one in from a file or the clipboard,
// removing it, viewing it at full size, copying and saving it, and writing it
// beside the record.

#include "app/WarehousingFrm.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QPixmap>
#include <QUrl>

#include <algorithm>

#include "app/Image.h"
#include "app/ImageFrm.h"
#include "controls/Mrvcontroldef.h"
#include "controls/Mrvwindowdef.h"
#include "platform/ui/FileDialogs.h"

namespace {

// A picture name chosen without extension takes the chosen filter's one;
// an unknown filter gives an empty path (the command then ends quietly).
// A name ending in a point has the extension "." and is kept as chosen.
QString withExtensionOfFilter(const QString& path, int filterIndex)
{
    // Index 1 adds .jpg, index 2 .png and index 3 .bmp, matching the filter order in
    // GrpSaveFileMenuClick. For example, "D:/out/watch" with index 2 becomes "D:/out/watch.png".
    if (!QFileInfo(path).suffix().isEmpty() || path.endsWith(QLatin1Char('.')))
        return path;
    static const char* const extensions[] = {".jpg", ".png", ".bmp"};
    if (filterIndex < 1 || filterIndex > 3)
        return QString();
    return path + QLatin1String(extensions[filterIndex - 1]);
}

} // namespace

// An empty photo is the same as clearing. Setting a photo drops any unreadable name, so WritePhoto
// then writes the new picture instead of keeping the old name.
void TWarehousingForm::SetPhoto(const StockPhoto& photo)
{
    if (photo.isEmpty()) {
        ClearPhoto();
        return;
    }
    m_photo = photo;
    m_unreadablePhotoName.clear();
    PhotoImage->setPixmap(QPixmap::fromImage(photo.image));
    ImageUnSetupLabel->setVisible(false);
}

// Both the photo and the unreadable name are emptied, so a following WritePhoto gives an empty
// photo name.
void TWarehousingForm::ClearPhoto()
{
    m_photo.clear();
    m_unreadablePhotoName.clear();
    PhotoImage->clear();
    ShowPhotoLabel(QStringLiteral("画像未設定"));
}

// ClearPhoto runs first because it empties m_unreadablePhotoName; the name is stored only after
// that.
void TWarehousingForm::KeepUnreadablePhoto(const QString& photoName)
{
    ClearPhoto();
    m_unreadablePhotoName = photoName;
    ShowPhotoLabel(QStringLiteral("写真を読めません"));
}

// The label keeps the centre of its designed place (37, 62, 64 x 14), which
// a longer text widens to both sides.
void TWarehousingForm::ShowPhotoLabel(const QString& text)
{
    // The text width plus a 4-pixel margin is used, with 64 as the minimum. A 100-pixel text gives
    // width 104 and left 37 - 20 = 17; any text up to 60 pixels keeps 64 at left 37.
    constexpr int designedLeft = 37;
    constexpr int designedWidth = 64;
    ImageUnSetupLabel->setText(text);
    const int width = std::max(ImageUnSetupLabel->fontMetrics().horizontalAdvance(text) + 4, designedWidth);
    ImageUnSetupLabel->setGeometry(designedLeft - (width - designedWidth) / 2, ImageUnSetupLabel->y(), width,
                                   ImageUnSetupLabel->height());
    ImageUnSetupLabel->setVisible(true);
}

// photoName starts as the unreadable name, and with no photo loaded that is the result. Otherwise
// the file is named after the item number with the extension of the photo's class. On failure an
// error is shown, false is returned, and photoName still holds the unreadable name.
bool TWarehousingForm::WritePhoto(const QString& itemNumber, QString& photoName)
{
    // A photo that could not be read keeps its name: only the photo commands
    // change a record's photo.
    photoName = m_unreadablePhotoName;
    if (m_photo.isEmpty())
        return true;
    const QString name = itemNumber + QLatin1Char('.') + PhotoFileExtension(m_photo.cls);
    const QString path = GetExeDir() + QStringLiteral("/PHOTO/") + name;
    // The item number is checked before anything is written; a rejected number is reported the
    // same way as a failed write of that path.
    if (!IsSafePhotoName(itemNumber) || !WritePhotoFile(m_photo, path)) {
        MsgBoxError(QStringLiteral("写真ファイル[%s]の保存に失敗しました"), path);
        return false;
    }
    photoName = name;
    return true;
}

void TWarehousingForm::PhotoImageMouseDown(QObject*, TMouseButton button, TShiftState, int x, int y)
{
    // The menu opens only when a photo is loaded, at the click point mapped from PhotoImage to
    // screen coordinates.
    if (button == mbRight && !m_photo.isEmpty())
        PhotoPopupMenu->popup(PhotoImage->mapToGlobal(QPoint(x, y)));
}

void TWarehousingForm::PhotographIntakeBtnClick()
{
    FileDialogRequest request;
    // Entries alternate between description and pattern, separated by "|"; the first entry lists
    // all four extensions.
    request.filter = QStringLiteral("すべて (*.jpg;*.jpeg;*.png;*.bmp)|*.jpg;*.jpeg;*.png;*.bmp|"
                                    "JPEG イメージファイル (*.jpg)|*.jpg|JPEG イメージファイル (*.jpeg)|*.jpeg|"
                                    "PNG イメージファイル (*.png)|*.png|ビットマップ (*.bmp)|*.bmp");
    const QString path = fileDialogs().openFileName(this, request);
    if (path.isEmpty())
        return;
    // Confirmation is asked after the file is chosen, and a non-zero answer ends the command with
    // the photo unchanged.
    if (MsgBoxYesNo(QStringLiteral("写真ファイル[%s]を取り込んでもよろしいですか"), path) != 0)
        return;
    StockPhoto photo;
    if (!LoadPictureFile(path, photo)) {
        MsgBoxError(QStringLiteral("写真の取り込みに失敗しました"));
        return;
    }
    SetPhoto(photo);
}

void TWarehousingForm::PhotographPasteBtnClick()
{
    const QString pasteFailed = QStringLiteral("画像の貼り付けに失敗しました。対応可能な画像形式はBMP,JPEG形式です");
    // Image data on the clipboard is preferred over file URLs, and only a single local file is
    // accepted.
    AllowCameraSizePictures();
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (data && data->hasImage()) {
        const QImage image = qvariant_cast<QImage>(data->imageData());
        if (image.isNull()) {
            MsgBoxError(pasteFailed);
            return;
        }
        SetPhoto(PhotoFromBitmap(image));
        return;
    }
    if (!data || !data->hasUrls()) {
        MsgBoxError(QStringLiteral("画像がクリップボードに存在しません"));
        return;
    }
    const QList<QUrl> urls = data->urls();
    if (urls.size() != 1) {
        MsgBoxError(QStringLiteral("コピーする画像ファイルは一つにしてください"));
        return;
    }
    StockPhoto photo;
    if (!urls.first().isLocalFile() || !LoadPictureFile(urls.first().toLocalFile(), photo)) {
        MsgBoxError(pasteFailed);
        return;
    }
    SetPhoto(photo);
}

void TWarehousingForm::PhotographDeleteBtnClick()
{
    // When there is neither a photo nor an unreadable name, nothing is asked.
    if (m_photo.isEmpty() && m_unreadablePhotoName.isEmpty())
        return;
    if (MsgBoxYesNo(QStringLiteral("現在設定されている写真を解除してもよろしいですか")) == 0)
        ClearPhoto();
}

// WholePicture gives the full image, with the stored image used when it returns null. A ShowImage
// handler in PeerForms is preferred over the modal ImageForm.
void TWarehousingForm::PhotoActualSizeBtnClick()
{
    if (m_photo.isEmpty())
        return;
    QImage picture = WholePicture(m_photo);
    if (picture.isNull())
        picture = m_photo.image;
    if (PeerForms.ShowImage) {
        PeerForms.ShowImage(picture);
    } else if (ImageForm) {
        ImageForm->Image->SetPicture(picture);
        // Resetting the local QImage drops this method's reference while the modal dialog runs.
        picture = QImage();
        ImageForm->showModal();
        // A camera's photo takes hundreds of megabytes at its own size.
        ImageForm->Image->Clear();
    }
}

void TWarehousingForm::ImageCopyMenuClick()
{
    // Unlike the full-size view, there is no fallback to the stored image here: a null whole
    // picture ends the command with an error.
    const QImage picture = WholePicture(m_photo);
    if (picture.isNull()) {
        MsgBoxError(QStringLiteral("画像のクリップボードへのコピーに失敗しました"));
        return;
    }
    QGuiApplication::clipboard()->setImage(picture);
}

void TWarehousingForm::GrpSaveFileMenuClick()
{
    if (m_photo.isEmpty())
        return;
    FileDialogRequest request;
    request.filter = QStringLiteral("JPEG イメージファイル (*.jpg)|*.jpg|PNGイメージファイル  (*.png)|*.png|"
                                    "ビットマップ (*.bmp)|*.bmp");
    const QString chosen = fileDialogs().saveFileName(this, request);
    if (chosen.isEmpty())
        return;
    // lastFilterIndex is read after the dialog closes. An empty result from an unknown filter ends
    // the command without a message.
    const QString path = withExtensionOfFilter(chosen, fileDialogs().lastFilterIndex());
    if (path.isEmpty())
        return;
    // The class comes from the final path's extension, not from the chosen filter, so an extension
    // the user typed decides the format.
    const PictureClass cls = PictureClassOfPath(path);
    if (cls == PictureClass::None) {
        MsgBoxError(QStringLiteral("ファイルの拡張子は .bmp か .jpg か .png にして下さい"));
        return;
    }
    if (!WritePictureAs(m_photo, cls, path)) {
        MsgBoxError(QStringLiteral("画像のファイルへの保存に失敗しました"));
        return;
    }
    MsgBoxInfo(QStringLiteral("画像のファイルへの保存が完了しました"));
}
