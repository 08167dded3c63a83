#pragma once

#include <QByteArray>

#include <vector>

// The pages of a PDF that Qt's PDF writer wrote, shown in the order given:
// indexes (0-based) into the document's pages, each any number of times.
// A page's first showing is the page itself; each later one is a page object
// of its own that shares the page's content and resources, so that a repeat
// costs a few bytes. The document's bytes stay as they are, with the new
// page order appended as an incremental update.
// Empty when the document cannot be read as such a PDF (a cross-reference
// stream, a page tree of more than one level, an object missing), when the
// order is empty or when an index in it is out of range.
QByteArray repeatPdfPages(const QByteArray& pdf, const std::vector<int>& order);
