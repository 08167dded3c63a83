/*
 * Checks ImageFileIsComplete, which decides from an image's bytes and format name whether the file
 * runs to its end. Pictures are encoded in memory with Qt and then tested three ways: whole, with
 * bytes appended, and cut at several lengths. A hand-built JPEG scan with marker-like bytes inside
 * it checks that those bytes are not taken for the end of the file.
 */
#include "report/ImageFileCheck.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

// Returns a 120 x 90 picture with a filled rectangle and an ellipse, encoded in memory by Qt's
// writer for the given format. The progressive flag asks the writer for a progressive scan.
QByteArray encoded(const char* format, bool progressive = false)
{
    QImage image(120, 90, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.fillRect(10, 10, 60, 40, QColor(200, 30, 30));
    painter.drawEllipse(40, 30, 50, 50);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setProgressiveScanWrite(progressive);
    EXPECT_TRUE(writer.write(image));
    return bytes;
}

TEST(ImageFileCheck, WholeFilesAreCompleteAndEveryCutOneIsNot)
{
    struct Case { const char* name; const char* format; QByteArray bytes; };
    const Case cases[] = {
        {"baseline jpeg", "jpeg", encoded("jpeg")},
        {"progressive jpeg", "jpeg", encoded("jpeg", true)},
        {"png", "png", encoded("png")},
        {"bmp", "bmp", encoded("bmp")},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(ImageFileIsComplete(c.bytes, c.format)) << c.name;
        // Bytes after the image's real end do not make a whole file incomplete.
        EXPECT_TRUE(ImageFileIsComplete(c.bytes + QByteArray("trailing"), c.format)) << c.name;
        // The cuts run from an empty buffer, through a three-byte stub, to one byte short of the
        // end. Each cut must be reported incomplete.
        for (qsizetype cut : {qsizetype(0), qsizetype(3), c.bytes.size() / 4, c.bytes.size() / 2, c.bytes.size() - 2,
                              c.bytes.size() - 1})
            EXPECT_FALSE(ImageFileIsComplete(c.bytes.left(cut), c.format)) << c.name << " cut at " << cut;
    }
    // PNG bytes checked as a JPEG are not complete.
    EXPECT_FALSE(ImageFileIsComplete(encoded("png"), "jpeg"));
    // With gif as the format, even bytes that are no picture at all pass the check.
    EXPECT_TRUE(ImageFileIsComplete(QByteArray("anything"), "gif"));
}

TEST(ImageFileCheck, JpegMarkersInsideTheDataDoNotEndIt)
{
    // A restart marker and a stuffed 0xFF inside a scan, then a cut: still cut.
    const QByteArray header = QByteArray::fromHex("ffd8" "ffda0008010100003f00");
    const QByteArray scan = QByteArray::fromHex("12ff0034ffd056");
    // Without the end bytes after the scan, the file counts as cut, however many marker-like bytes
    // the scan holds.
    EXPECT_FALSE(ImageFileIsComplete(header + scan, "jpeg"));
    EXPECT_TRUE(ImageFileIsComplete(header + scan + QByteArray::fromHex("ffffd9"), "jpeg"));
}

} // namespace
