/*
 * Loads, shows and writes item photos as BMP, JPEG or PNG, with the class taken from the file
 * extension. A loaded photo keeps its file bytes, its full size and a copy decoded to fit
 * kShownPictureSide. WholePicture decodes the full picture again only when it is asked for.
 * Writing reuses the kept bytes when the class is unchanged and otherwise encodes the whole
 * picture; QSaveFile then puts the file in place.
 */
#include "app/StockPhoto.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QSaveFile>

#include "report/ImageFileCheck.h"

namespace {

// Gives Qt's reader and writer format name for a class. None gives null, so PhotoFileExtension
// answers an empty string for it.
const char* qtFormatOf(PictureClass cls)
{
    switch (cls) {
    case PictureClass::Bitmap:
        return "BMP";
    case PictureClass::Jpeg:
        return "JPEG";
    case PictureClass::Png:
        return "PNG";
    case PictureClass::None:
        break;
    }
    return nullptr;
}

// 100 megapixels at 8 bytes a pixel (a 16-bit PNG with transparency).
constexpr int kPictureAllocationLimitMiB = 1024;

// Scales a size to fit a kShownPictureSide square, keeping its aspect ratio and never going below
// 1×1. Sizes inside the square pass unchanged; a picture twice the side wide and one side high
// becomes side × side/2.
QSize shownSizeOf(QSize size)
{
    if (size.width() <= kShownPictureSide && size.height() <= kShownPictureSide)
        return size;
    return size.scaled(kShownPictureSide, kShownPictureSide, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

// Decodes a picture file's bytes the way the class's reader takes them:
// whole, or at the size the dialog shows. A file cut short is refused, for
// the decoders would fill its missing part with grey and report nothing.
QImage decodePicture(const QByteArray& bytes, PictureClass cls, bool whole, QSize& wholeSize)
{
    AllowCameraSizePictures();
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return QImage();
    // The completeness test gets the format sniffed from the bytes, not the one the extension
    // names.
    if (!ImageFileIsComplete(bytes, QImageReader::imageFormat(&buffer).constData()))
        return QImage();
    QImageReader reader(&buffer, qtFormatOf(cls));
    wholeSize = reader.size();
    if (!wholeSize.isValid() || wholeSize.isEmpty())
        return QImage();
    const QSize wanted = whole ? wholeSize : shownSizeOf(wholeSize);
    // A JPEG decodes straight at 1/2, 1/4 or 1/8 of its size; the other
    // readers decode whole and scale down.
    if (wanted != wholeSize)
        reader.setScaledSize(wanted);
    return reader.read();
}

} // namespace

// Raises Qt's reader allocation limit to 1024 MiB when it is lower; a limit of 0 means no limit
// and is left alone.
void AllowCameraSizePictures()
{
    const int limit = QImageReader::allocationLimit();
    if (limit != 0 && limit < kPictureAllocationLimitMiB)
        QImageReader::setAllocationLimit(kPictureAllocationLimitMiB);
}

PictureClass PictureClassOfPath(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix();
    if (suffix.compare(QLatin1String("bmp"), Qt::CaseInsensitive) == 0)
        return PictureClass::Bitmap;
    if (suffix.compare(QLatin1String("jpg"), Qt::CaseInsensitive) == 0 ||
        suffix.compare(QLatin1String("jpeg"), Qt::CaseInsensitive) == 0)
        return PictureClass::Jpeg;
    if (suffix.compare(QLatin1String("png"), Qt::CaseInsensitive) == 0)
        return PictureClass::Png;
    return PictureClass::None;
}

// On any failure the photo is left as it was; it is cleared and filled only after a successful
// decode.
bool LoadPictureFile(const QString& path, StockPhoto& photo)
{
    const PictureClass cls = PictureClassOfPath(path);
    if (cls == PictureClass::None)
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    QSize wholeSize;
    const QImage image = decodePicture(bytes, cls, false, wholeSize);
    if (image.isNull())
        return false;
    photo.clear();
    photo.image = image;
    photo.cls = cls;
    photo.bytes = bytes;
    photo.size = wholeSize;
    return true;
}

// A bitmap from memory has no file bytes. When it is larger than the shown size, the original goes
// in whole and a smoothly scaled copy goes in image.
StockPhoto PhotoFromBitmap(const QImage& image)
{
    StockPhoto photo;
    if (image.isNull())
        return photo;
    photo.cls = PictureClass::Bitmap;
    photo.size = image.size();
    const QSize shown = shownSizeOf(image.size());
    if (shown == image.size()) {
        photo.image = image;
    } else {
        photo.whole = image;
        photo.image = image.scaled(shown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    return photo;
}

QImage WholePicture(const StockPhoto& photo)
{
    if (photo.isEmpty())
        return QImage();
    if (!photo.whole.isNull())
        return photo.whole;
    // With no kept whole picture, the shown image serves as the whole one when no size is stored,
    // when it already has that size, or when no bytes are left to decode.
    if (!photo.size.isValid() || photo.size == photo.image.size() || photo.bytes.isEmpty())
        return photo.image;
    QSize wholeSize;
    return decodePicture(photo.bytes, photo.cls, true, wholeSize);
}

QString PhotoFileExtension(PictureClass cls)
{
    const char* format = qtFormatOf(cls);
    return format ? QString::fromLatin1(format) : QString();
}

// Accepts only a bare file name: not empty, "." or "..", and with no slash, backslash or NUL
// character.
bool IsSafePhotoName(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QChar(0));
}

bool WritePhotoFile(const StockPhoto& photo, const QString& path)
{
    return WritePictureAs(photo, photo.cls, path);
}

bool WritePictureAs(const StockPhoto& photo, PictureClass cls, const QString& path)
{
    if (photo.isEmpty() || cls == PictureClass::None)
        return false;
    // For the same class the original file bytes are written unchanged, without encoding them
    // again.
    QByteArray bytes = photo.cls == cls ? photo.bytes : QByteArray();
    if (bytes.isEmpty()) {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, qtFormatOf(cls));
        // JPEG and bitmap files hold no transparency: draw the picture on white first.
        QImage image = WholePicture(photo);
        if (image.isNull())
            return false;
        if (cls != PictureClass::Png && image.hasAlphaChannel()) {
            QImage opaque(image.size(), QImage::Format_RGB32);
            opaque.fill(Qt::white);
            QPainter painter(&opaque);
            painter.drawImage(0, 0, image);
            painter.end();
            image = opaque;
        }
        if (!writer.write(image))
            return false;
    }
    // A short write cancels the temporary file, so an existing target stays as it was; only commit
    // replaces it.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
