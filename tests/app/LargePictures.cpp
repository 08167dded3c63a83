/*
 * Writes large flat-colour picture files as JPEG through libjpeg, PNG through libpng and 24-bit
 * BMP through QFile, holding one row of pixels at a time. rgbRow builds a row of RGB triplets, and
 * CFile owns the stdio handle that both libraries write to. Each writer returns false when the
 * file cannot be opened. Each ends on the result of the final close or flush, so a failed
 * write-back also fails the call. WriteFlatJpeg is WriteJpegByRows with a filler that copies the
 * same row every time.
 */
#include "LargePictures.h"

#include <QFile>

#include <algorithm>
#include <cstdio>
#include <vector>

#include <jpeglib.h>
#include <png.h>

namespace {

std::vector<unsigned char> rgbRow(int width, QColor color)
{
    // The row holds width×3 bytes in R, G, B order, as JCS_RGB and PNG_COLOR_TYPE_RGB expect.
    std::vector<unsigned char> row(size_t(width) * 3);
    for (size_t i = 0; i < row.size(); i += 3) {
        row[i] = static_cast<unsigned char>(color.red());
        row[i + 1] = static_cast<unsigned char>(color.green());
        row[i + 2] = static_cast<unsigned char>(color.blue());
    }
    return row;
}

// The destructor closes the file only if close() has not already done so. close() reports fclose's
// result and clears f, so the file is never closed twice.
struct CFile {
    explicit CFile(const QString& path) : f(std::fopen(QFile::encodeName(path).constData(), "wb")) {}
    ~CFile()
    {
        if (f)
            std::fclose(f);
    }
    bool close()
    {
        const bool ok = f && std::fclose(f) == 0;
        f = nullptr;
        return ok;
    }
    FILE* f;
};

} // namespace

bool WriteJpegByRows(const QString& path, int width, int height, int quality, const RgbRowFiller& fill)
{
    CFile file(path);
    if (!file.f)
        return false;
    jpeg_compress_struct cinfo;
    jpeg_error_mgr errors;
    // With the standard error manager, a libjpeg error ends the process instead of returning
    // false.
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, file.f);
    cinfo.image_width = JDIMENSION(width);
    cinfo.image_height = JDIMENSION(height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // jpeg_set_defaults must follow in_color_space, because it chooses its defaults from that
    // colour space.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<unsigned char> row(size_t(width) * 3);
    JSAMPROW rows[1] = {row.data()};
    // jpeg_write_scanlines advances next_scanline, so the filler is called with y from 0 to
    // height-1. Each call fills the same buffer with width×3 bytes.
    while (cinfo.next_scanline < cinfo.image_height) {
        fill(int(cinfo.next_scanline), row.data());
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return file.close();
}

bool WriteFlatJpeg(const QString& path, int width, int height, QColor color)
{
    const std::vector<unsigned char> flat = rgbRow(width, color);
    return WriteJpegByRows(path, width, height, 90,
                           [&](int, unsigned char* row) { std::copy(flat.begin(), flat.end(), row); });
}

bool WriteFlatPng(const QString& path, int width, int height, QColor color)
{
    CFile file(path);
    if (!file.f)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // On an error, libpng jumps back here. The structs are freed and false is returned, and
    // CFile's destructor closes the file.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file.f);
    // Level 1 is zlib's fastest setting.
    png_set_compression_level(png, 1);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<unsigned char> row = rgbRow(width, color);
    for (int y = 0; y < height; ++y)
        png_write_row(png, row.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return file.close();
}

bool WriteFlatBmp(const QString& path, int width, int height, QColor color)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // BMP rows are padded to a multiple of 4 bytes. For example, a width of 5 gives 15 bytes, and
    // (15+3)/4*4 gives 16.
    const quint32 stride = (quint32(width) * 3 + 3) / 4 * 4;
    const quint32 pixels = stride * quint32(height);
    // All header fields are written little-endian.
    auto put16 = [](QByteArray& b, quint32 v) { b.append(char(v & 0xFF)).append(char(v >> 8 & 0xFF)); };
    auto put32 = [&](QByteArray& b, quint32 v) { put16(b, v & 0xFFFF); put16(b, v >> 16); };
    QByteArray header("BM");
    // The file size is the 54-byte header (14 file bytes plus 40 info bytes) plus the pixels. It
    // is followed by the reserved field, the pixel offset of 54 and the info size of 40.
    put32(header, 54 + pixels);
    put32(header, 0);
    put32(header, 54);
    put32(header, 40);
    put32(header, quint32(width));
    // Then come planes 1, 24 bits per pixel, no compression, the pixel byte count, and 2835 pixels
    // per metre (about 72 dpi) both ways.
    put32(header, quint32(height));
    put16(header, 1);
    put16(header, 24);
    put32(header, 0);
    put32(header, pixels);
    put32(header, 2835);
    put32(header, 2835);
    put32(header, 0);
    put32(header, 0);
    QByteArray row(int(stride), '\0');
    // Pixels go in B, G, R order, and the padding bytes stay zero.
    for (int x = 0; x < width; ++x) {
        row[3 * x] = char(color.blue());
        row[3 * x + 1] = char(color.green());
        row[3 * x + 2] = char(color.red());
    }
    if (file.write(header) != header.size())
        return false;
    for (int y = 0; y < height; ++y)
        if (file.write(row) != row.size())
            return false;
    // QFile closes itself when it goes out of scope, so the flush result is what reports a failed
    // write.
    return file.flush();
}
