#pragma once

#include <QByteArray>

// Whether the bytes of a picture file run to the picture's end: a JPEG up to
// its end-of-image marker, a PNG up to its IEND chunk, a Windows bitmap as
// far as its header says its pixels reach. Decoders fill the missing part of
// a cut-off picture with grey or black and report nothing, so a picture that
// must not be shown half is checked first. format: "jpeg", "png" or "bmp";
// any other format counts as complete.
bool ImageFileIsComplete(const QByteArray& bytes, const char* format);
