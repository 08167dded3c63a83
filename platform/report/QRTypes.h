#pragma once

#include <QFont>
#include <QImage>
#include <QString>

#include <cstdint>

// Value types shared by the report pack: alignments, band and shape kinds,
// paper sizes, fonts and pictures. Sizes of the page are kept in tenths of a
// millimetre; positions on the page are report units (pixels at 96 dpi and
// zoom 100).

enum class TQRAlignment : uint8_t { taLeftJustify = 0, taRightJustify = 1, taCenter = 2 };

enum class TQRBandType { rbPageHeader, rbColumnHeader, rbDetail, rbPageFooter };

enum class TQRShapeType { qrsRectangle, qrsCircle, qrsVertLine, qrsHorLine, qrsTopAndBottom, qrsRightAndLeft };

enum class TPrinterOrientation : uint8_t { poPortrait = 0, poLandscape = 1 };

// The numbering follows the printer driver's paper codes.
enum class TQRPaperSize : uint8_t {
    Default = 0, Letter = 1, LetterSmall = 2, Tabloid = 3, Ledger = 4, Legal = 5, Statement = 6,
    Executive = 7, A3 = 8, A4 = 9, A4Small = 10, A5 = 11, B4 = 12, B5 = 13, Custom = 69
};

// Paper width and length in tenths of a millimetre, portrait; B4 and B5 are
// the JIS sizes. Unknown codes give A4.
struct TQRPaperDimensions {
    double Width;
    double Length;
};
TQRPaperDimensions paperDimensions(TQRPaperSize size);

// A font as the forms describe it: a family name and a height in pixels
// (negative: character height without the internal leading, the usual form).
struct TQRFont {
    QString Name = QStringLiteral("ＭＳ Ｐゴシック");
    int Height = -12;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;

    QFont toQFont() const;
    // Width of the text in whole pixels, as a canvas measures it.
    int textWidth(const QString& text) const;
    bool operator==(const TQRFont&) const = default;
};

// A picture held by an image control: a decoded image and the kind of file
// it came from. Copies share the pixels until one of them changes
// (copy-on-write), so a copy behaves as a deep copy.
class TQRPicture {
public:
    enum class Format { None, Bitmap, Jpeg, Png };

    TQRPicture() = default;
    TQRPicture(QImage image, Format format);

    const QImage& graphic() const { return image_; }
    Format format() const { return format_; }
    bool isEmpty() const { return image_.isNull(); }
    int width() const { return image_.width(); }
    int height() const { return image_.height(); }

    void assign(QImage image, Format format);
    void clear();
    // Writes the picture in its own format (a bitmap as a Windows bitmap).
    bool saveToFile(const QString& path) const;
    // Writes the picture as a Windows bitmap, whatever it came from.
    bool saveAsBitmap(const QString& path) const;
    // The picture as the bytes of a Windows bitmap file; empty for no picture.
    QByteArray bitmapBytes() const;

private:
    QImage image_;
    Format format_ = Format::None;
};
