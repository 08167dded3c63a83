#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <filesystem>
#include <map>
#include <vector>

// Runs one of the poppler tools and returns what it printed (empty when it
// could not run).
QString runPdfTool(const QString& tool, const QStringList& arguments);
// pdftotext of one page (or all pages for page 0).
QString pdfText(const QString& file, int page = 0);
// Top of the first word of a page that reads exactly word, in points from the
// top of the page (pdftotext -bbox); -1 when there is none.
double pdfWordTop(const QString& file, int page, const QString& word);
// The content streams of the document's pages, inflated, one after the other.
QByteArray pdfContents(const QByteArray& pdf);
// The texts that the document's content streams show, in the order they are
// drawn: each shown string (a line of a text box) decoded from CP932, or from
// two-byte codes in a document whose fonts are encoded Identity-H.
QStringList pdfDrawnTexts(const QByteArray& pdf);
// The CP932 bytes of a string of two-byte codes.
QByteArray cp932FromTwoByteCodes(const QByteArray& codes);
// The data of the last version of a stream object, inflated when it is
// compressed; empty when it cannot be read.
QByteArray pdfStreamData(const QByteArray& pdf, int number);
// The stream that the last reference of a key ("/CIDToGIDMap 12 0 R") names.
QByteArray pdfReferencedStream(const QByteArray& pdf, const QString& key);
// The code strings that the content streams show, in the order they are drawn.
QList<QByteArray> pdfDrawnCodes(const QByteArray& pdf);
// A font's ToUnicode map: the character of each code (one or two bytes).
using ToUnicodeMap = std::map<QByteArray, QString>;
// The single mappings (bfchar lines) of a ToUnicode CMap.
ToUnicodeMap parseToUnicodeCMap(const QString& cmap);
// Each ToUnicode map that the document's fonts refer to, decoded.
std::vector<ToUnicodeMap> pdfToUnicodeMaps(const QByteArray& pdf);
// A shown code string read through a map, as a reader extracts its text: two
// bytes a code when twoByteCodes, otherwise two bytes for a CP932 lead byte
// and one for any other; a code the map lacks reads as U+FFFD.
QString readThroughMap(const QByteArray& codes, const ToUnicodeMap& map, bool twoByteCodes);
int pdfPageCount(const QString& file);
// "w x h" of a page in points, as pdfinfo prints it.
QString pdfPageSize(const QString& file, int page);
QByteArray readFileBytes(const QString& file);
// One page as poppler draws it through cairo (pdftocairo), as the desktop's
// viewers do; a null image when it could not be drawn.
QImage renderPdfPage(const QString& file, int page, int dpi);
// Number of "sbf" temporary files in the folder.
int sbfFileCount(const std::filesystem::path& folder);

// Sends the writer's temporary files to a private folder for one test.
class ScopedTempFolder {
public:
    ScopedTempFolder();
    ~ScopedTempFolder();
    std::filesystem::path path() const;
    QString file(const QString& name) const { return dir_.filePath(name); }

private:
    QTemporaryDir dir_;
};
