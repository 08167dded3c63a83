#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

// The class of a stock photo, which decides its file's extension and format.
enum class PictureClass { None, Bitmap, Jpeg, Png };

// The largest side of the picture the record dialog keeps for showing a
// photo; a larger photo is decoded at a reduced size for the screen (a JPEG
// straight from its reduced scales) and decoded whole only where the whole
// picture is needed: the viewer, the clipboard, a conversion to another format.
constexpr int kShownPictureSide = 1024;

// A stock photo as the record dialog holds it: the picture as shown, its
// class, the whole picture's size and, when it came from a file, the file's
// own bytes (written back unchanged, so storing a record never re-encodes
// its JPEG). A photo that came as pixels (the clipboard's bitmap) and is
// larger than what is shown keeps its whole picture in `whole`.
struct StockPhoto {
    QImage image;
    PictureClass cls = PictureClass::None;
    QByteArray bytes;
    QImage whole;
    QSize size;

    bool isEmpty() const { return cls == PictureClass::None || image.isNull(); }
    void clear() { *this = StockPhoto(); }
};

// Lets Qt's picture readers take the pictures of today's cameras (100
// megapixels and more, also as 16-bit PNG): their default refuses any
// picture above 128 MiB of pixels.
void AllowCameraSizePictures();

// The class a picture file's extension names (".bmp", ".jpg", ".jpeg", ".png",
// any case); None for every other extension.
PictureClass PictureClassOfPath(const QString& path);

// Reads a picture file as the class its extension names. False (and `photo`
// unchanged) when the extension names no supported class or the file cannot
// be read, is cut short or cannot be decoded.
bool LoadPictureFile(const QString& path, StockPhoto& photo);

// A photo of the bitmap class made from a picture (the clipboard's bitmap).
StockPhoto PhotoFromBitmap(const QImage& image);

// The photo's whole picture at its own size: decoded again from the file's
// bytes when what is shown is reduced. Null when it cannot be decoded.
QImage WholePicture(const StockPhoto& photo);

// "BMP", "JPEG" or "PNG": the word after the point in a photo's file name.
QString PhotoFileExtension(PictureClass cls);

// Whether an item number can name a file in the photo folder (no path
// separators, not "." or "..", not empty).
bool IsSafePhotoName(const QString& name);

// Writes the photo as a picture of class `cls` to `path` (the photo's own
// bytes when it is of that class, else the whole picture converted), through
// a temporary file in the same folder renamed over the target.
bool WritePictureAs(const StockPhoto& photo, PictureClass cls, const QString& path);

// Writes the photo in its own format to `path`, through a temporary file in
// the same folder renamed over the target; an existing file of that name is
// replaced only when everything was written.
bool WritePhotoFile(const StockPhoto& photo, const QString& path);
