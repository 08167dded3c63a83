#pragma once

#include <QColor>
#include <QString>

// Picture files of a camera's size written a row at a time, so that making
// one takes no more memory than a row: one flat colour each.
bool WriteFlatJpeg(const QString& path, int width, int height, QColor color);
bool WriteFlatPng(const QString& path, int width, int height, QColor color);
bool WriteFlatBmp(const QString& path, int width, int height, QColor color);
