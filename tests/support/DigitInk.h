#pragma once

// Pixel probes for numbers drawn in a box: whether every digit of a text
// shows whole, told by the ink of the digits' upper part (where neither the
// commas nor a minus sign reach) inside the box's clip rectangle.

#include <QImage>
#include <QRect>
#include <QString>
#include <algorithm>
#include <cstdlib>

struct DigitInk {
    int digitsSeen = 0;    // separate runs of ink columns in the digits' upper band
    int lastInkColumn = -1;
};

// Ink is what stands out clearly from the box's background (the colour of
// the clip rectangle's top-left pixel), in any text colour.
inline bool isInk(QRgb pixel, QRgb background)
{
    return std::abs(qRed(pixel) - qRed(background)) + std::abs(qGreen(pixel) - qGreen(background)) +
               std::abs(qBlue(pixel) - qBlue(background)) > 200;
}

inline DigitInk probeDigits(const QImage& image, const QRect& clip)
{
    DigitInk result;
    const QRect area = clip.intersected(image.rect());
    if (area.isEmpty())
        return result;
    const QRgb background = image.pixel(area.topLeft());
    const auto isInk = [background](QRgb pixel) { return ::isInk(pixel, background); };
    int top = -1, bottom = -1;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (isInk(image.pixel(x, y))) {
                if (top < 0)
                    top = y;
                bottom = y;
                result.lastInkColumn = std::max(result.lastInkColumn, x);
            }
    if (top < 0)
        return result;
    const int bandBottom = top + std::max(1, (bottom - top + 1) * 3 / 10) - 1;
    bool inRun = false;
    for (int x = area.left(); x <= area.right(); ++x) {
        bool ink = false;
        for (int y = top; y <= bandBottom && !ink; ++y)
            ink = isInk(image.pixel(x, y));
        if (ink && !inRun)
            ++result.digitsSeen;
        inRun = ink;
    }
    return result;
}

inline int digitCount(const QString& text)
{
    return int(std::count_if(text.begin(), text.end(), [](QChar c) { return c.isDigit(); }));
}
