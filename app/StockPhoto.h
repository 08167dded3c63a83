#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// The class of a stock photo, which decides its file's extension and format.
enum class PictureClass { None, Bitmap, Jpeg, Png };

// A stock photo as the record dialog holds it: the decoded picture, its class
// and, when it came from a file, the file's own bytes (written back unchanged
// so that storing a record never re-encodes its JPEG).
struct StockPhoto {
    QImage image;
    PictureClass cls = PictureClass::None;
    QByteArray bytes;

    bool isEmpty() const { return cls == PictureClass::None || image.isNull(); }
    void clear() { *this = StockPhoto(); }
};

// The class a picture file's extension names (".bmp", ".jpg", ".jpeg", ".png",
// any case); None for every other extension.
PictureClass PictureClassOfPath(const QString& path);

// Reads a picture file as the class its extension names. False (and `photo`
// unchanged) when the extension names no supported class or the file cannot
// be read or decoded as that class.
bool LoadPictureFile(const QString& path, StockPhoto& photo);

// A photo of the bitmap class made from a picture (the clipboard's bitmap).
StockPhoto PhotoFromBitmap(const QImage& image);

// "BMP", "JPEG" or "PNG": the word after the point in a photo's file name.
QString PhotoFileExtension(PictureClass cls);

// Whether an item number can name a file in the photo folder (no path
// separators, not "." or "..", not empty).
bool IsSafePhotoName(const QString& name);

// Writes the photo as a picture of class `cls` to `path` (the photo's own
// bytes when it is of that class, else the picture converted), through a
// temporary file in the same folder renamed over the target.
bool WritePictureAs(const StockPhoto& photo, PictureClass cls, const QString& path);

// Writes the photo in its own format to `path`, through a temporary file in
// the same folder renamed over the target; an existing file of that name is
// replaced only when everything was written.
bool WritePhotoFile(const StockPhoto& photo, const QString& path);
