#pragma once

#include <QString>
#include <QStringList>

// Splits text at every occurrence of delimiter. Every part before the last
// occurrence is kept as it is (empty parts included); the rest after it is
// trimmed of characters up to and including the blank (U+0000 to U+0020) and
// appended only when something is left. False, with an empty output, when the
// text or the delimiter is empty.
bool SplitString(const QString& text, const QString& delimiter, QStringList& parts);
