#pragma once

#include <QColor>
#include <QString>

#include <functional>

// Picture files of a camera's size written a row at a time, so that making
// one takes no more memory than a row: one flat colour each.
// A JPEG whose rows the filler writes, as RGB triplets, one row at a time.
using RgbRowFiller = std::function<void(int y, unsigned char* row)>;
bool WriteJpegByRows(const QString& path, int width, int height, int quality, const RgbRowFiller& fill);

bool WriteFlatJpeg(const QString& path, int width, int height, QColor color);
bool WriteFlatPng(const QString& path, int width, int height, QColor color);
bool WriteFlatBmp(const QString& path, int width, int height, QColor color);
