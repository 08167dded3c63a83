/*
 * Maps paper codes to portrait paper sizes in tenths of a millimetre, turns a font description
 * into a Qt font and measures text with it, and builds, resets and writes pictures. Every picture
 * is built through its constructor, so a null image always carries Format::None. Each write goes
 * through one helper that refuses a null image.
 */
#include "platform/report/QRTypes.h"

#include <QBuffer>
#include <QFontMetrics>
#include <QImageWriter>

#include <algorithm>
#include <cstdlib>

TQRPaperDimensions paperDimensions(TQRPaperSize size)
{
    switch (size) {
    case TQRPaperSize::Letter:
    case TQRPaperSize::LetterSmall: return {2159, 2794};
    case TQRPaperSize::Tabloid: return {2794, 4318};
    case TQRPaperSize::Ledger: return {4318, 2794};
    case TQRPaperSize::Legal: return {2159, 3556};
    case TQRPaperSize::Statement: return {1397, 2159};
    case TQRPaperSize::Executive: return {1842, 2667};
    case TQRPaperSize::A3: return {2970, 4200};
    case TQRPaperSize::A5: return {1480, 2100};
    case TQRPaperSize::B4: return {2570, 3640};
    case TQRPaperSize::B5: return {1820, 2570};
    // Default, A4, A4Small, Custom and any unknown code all fall here and give A4, 2100 by 2970.
    default: return {2100, 2970};
    }
}

QFont TQRFont::toQFont() const
{
    QFont font(Name);
    // The sign only tells how the height is measured, so -12 and 12 both give 12 pixels; 0 gives
    // 1, since a pixel size must be positive.
    font.setPixelSize(std::max(1, std::abs(Height)));
    font.setBold(Bold);
    font.setItalic(Italic);
    font.setUnderline(Underline);
    return font;
}

int TQRFont::textWidth(const QString& text) const
{
    return QFontMetrics(toQFont()).horizontalAdvance(text);
}

TQRPicture::TQRPicture(QImage image, Format format) : image_(std::move(image)), format_(format)
{
    if (image_.isNull())
        format_ = Format::None;
}

// Going through the constructor keeps the rule that an empty image has no format.
void TQRPicture::assign(QImage image, Format format) { *this = TQRPicture(std::move(image), format); }

void TQRPicture::clear() { *this = TQRPicture(); }

namespace {

bool writeImage(const QImage& image, const QString& path, const char* format)
{
    if (image.isNull())
        return false;
    QImageWriter writer(path, format);
    return writer.write(image);
}

} // namespace

bool TQRPicture::saveToFile(const QString& path) const
{
    switch (format_) {
    case Format::Bitmap: return writeImage(image_, path, "bmp");
    case Format::Jpeg: return writeImage(image_, path, "jpeg");
    case Format::Png: return writeImage(image_, path, "png");
    // A picture of no format writes nothing and reports false.
    case Format::None: break;
    }
    return false;
}

bool TQRPicture::saveAsBitmap(const QString& path) const { return writeImage(image_, path, "bmp"); }

QByteArray TQRPicture::bitmapBytes() const
{
    QByteArray bytes;
    if (image_.isNull())
        return bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // A failed write may leave part of a file in the buffer; clearing it means callers see either
    // whole bitmap bytes or none.
    if (!QImageWriter(&buffer, "bmp").write(image_))
        bytes.clear();
    return bytes;
}
