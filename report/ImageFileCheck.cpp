/*
 * Decides whether the bytes of a JPEG, PNG or BMP file reach the end of the picture by walking the
 * file's structure. ImageFileIsComplete picks a walker by format name. Each walker checks that a
 * field lies inside the buffer before reading it. It answers false as soon as a segment, chunk or
 * pixel area would run past the end. A null format, or one it does not know, counts as complete.
 */
#include "report/ImageFileCheck.h"

#include <cstdint>
#include <cstring>

namespace {

using Bytes = const unsigned char*;

// JPEG and PNG store multi-byte fields high byte first, and BMP stores them low byte first.
uint32_t bigEndian16(Bytes p) { return uint32_t(p[0]) << 8 | p[1]; }
uint32_t bigEndian32(Bytes p) { return bigEndian16(p) << 16 | bigEndian16(p + 2); }
uint32_t littleEndian16(Bytes p) { return uint32_t(p[1]) << 8 | p[0]; }
uint32_t littleEndian32(Bytes p) { return littleEndian16(p + 2) << 16 | littleEndian16(p); }

bool isRestartMarker(unsigned char marker) { return marker >= 0xD0 && marker <= 0xD7; }

// Position of the marker that ends the entropy-coded data starting at i, or n
// when the data run to the end of the file.
size_t endOfEntropyData(Bytes p, size_t n, size_t i)
{
    while (i < n) {
        const void* ff = std::memchr(p + i, 0xFF, n - i);
        if (!ff)
            return n;
        // Inside scan data, FF 00 is an escaped data byte and FF D0-D7 is a restart marker; any
        // other byte after FF starts the next segment.
        i = size_t(static_cast<Bytes>(ff) - p);
        if (i + 1 >= n)
            return n;
        const unsigned char next = p[i + 1];
        if (next != 0x00 && !isRestartMarker(next))
            return i;
        i += 2;
    }
    return n;
}

// Walks the segments from the start-of-image marker to the end-of-image one,
// skipping each scan's entropy-coded data.
bool jpegIsComplete(Bytes p, size_t n)
{
    if (n < 4 || p[0] != 0xFF || p[1] != 0xD8)
        return false;
    size_t i = 2;
    while (i < n) {
        if (p[i] != 0xFF)
            return false;
        while (i < n && p[i] == 0xFF)
            ++i; // fill bytes
        if (i >= n)
            return false;
        const unsigned char marker = p[i++];
        if (marker == 0xD9)
            return true;
        if (marker == 0x01 || isRestartMarker(marker))
            continue; // markers without a segment
        if (i + 2 > n)
            return false;
        // The length counts its own two bytes, so i + length lands on the next marker.
        const size_t length = bigEndian16(p + i);
        if (length < 2 || i + length > n)
            return false;
        i += length;
        // The compressed data after a start-of-scan header has no length field. When it runs to
        // the end of the file, the loop ends and the picture counts as cut off.
        if (marker == 0xDA)
            i = endOfEntropyData(p, n, i);
    }
    return false;
}

bool pngIsComplete(Bytes p, size_t n)
{
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (n < 8 || std::memcmp(p, signature, 8) != 0)
        return false;
    size_t i = 8;
    while (i + 12 <= n) {
        // A chunk is length, type, data and CRC, which is 12 bytes plus its data. The sum is taken
        // in 64 bits so that a huge stated length cannot wrap around.
        const uint64_t chunkEnd = uint64_t(i) + 12 + bigEndian32(p + i);
        if (chunkEnd > n)
            return false;
        if (std::memcmp(p + i + 4, "IEND", 4) == 0)
            return true;
        i = size_t(chunkEnd);
    }
    return false;
}

bool bmpIsComplete(Bytes p, size_t n)
{
    if (n < 26 || p[0] != 'B' || p[1] != 'M')
        return false;
    const uint64_t pixels = littleEndian32(p + 10);
    const uint32_t headerSize = littleEndian32(p + 14);
    int64_t width = 0, height = 0;
    uint32_t bitsPerPixel = 0, compression = 0, imageSize = 0;
    if (headerSize == 12) { // OS/2 core header
        width = littleEndian16(p + 18);
        height = littleEndian16(p + 20);
        bitsPerPixel = littleEndian16(p + 24);
    } else {
        if (n < 38)
            return false;
        width = int32_t(littleEndian32(p + 18));
        height = int32_t(littleEndian32(p + 22));
        bitsPerPixel = littleEndian16(p + 28);
        compression = littleEndian32(p + 30);
        imageSize = littleEndian32(p + 34);
    }
    if (width < 0)
        width = -width;
    // A negative height marks rows stored top down; only the size matters here.
    if (height < 0)
        height = -height;
    switch (compression) {
    case 0:   // uncompressed
    case 3:   // bit fields
    case 6: { // bit fields with alpha
        // Rows are padded to whole 4-byte words. For example, 3 pixels at 24 bits take 72 bits,
        // and (72 + 31) / 32 * 4 = 12 bytes.
        const uint64_t stride = (uint64_t(width) * bitsPerPixel + 31) / 32 * 4;
        return pixels + stride * uint64_t(height) <= n;
    }
    case 1: // run-length encoded: only the stated size can be checked
    case 2: return pixels + imageSize <= n;
    default: return true;
    }
}

} // namespace

bool ImageFileIsComplete(const QByteArray& bytes, const char* format)
{
    const auto* p = reinterpret_cast<Bytes>(bytes.constData());
    const size_t n = size_t(bytes.size());
    if (!format)
        return true;
    if (std::strcmp(format, "jpeg") == 0)
        return jpegIsComplete(p, n);
    if (std::strcmp(format, "png") == 0)
        return pngIsComplete(p, n);
    if (std::strcmp(format, "bmp") == 0)
        return bmpIsComplete(p, n);
    return true;
}
