#include "app/StockPhoto.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QPainter>
#include <QSaveFile>

namespace {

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

} // namespace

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

bool LoadPictureFile(const QString& path, StockPhoto& photo)
{
    const PictureClass cls = PictureClassOfPath(path);
    if (cls == PictureClass::None)
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    QImage image;
    if (!image.loadFromData(bytes, qtFormatOf(cls)))
        return false;
    photo.image = image;
    photo.cls = cls;
    photo.bytes = bytes;
    return true;
}

StockPhoto PhotoFromBitmap(const QImage& image)
{
    StockPhoto photo;
    if (image.isNull())
        return photo;
    photo.image = image;
    photo.cls = PictureClass::Bitmap;
    return photo;
}

QString PhotoFileExtension(PictureClass cls)
{
    const char* format = qtFormatOf(cls);
    return format ? QString::fromLatin1(format) : QString();
}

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
    QByteArray bytes = photo.cls == cls ? photo.bytes : QByteArray();
    if (bytes.isEmpty()) {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, qtFormatOf(cls));
        // JPEG and bitmap files hold no transparency: draw the picture on white first.
        QImage image = photo.image;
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
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
