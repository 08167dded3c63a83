/*
 * Helpers that let tests inspect a written PDF in two ways: by running poppler's command-line
 * tools through runPdfTool and parsing what they print with regular expressions, and by scanning
 * the file's raw bytes. On the byte side, pdfStreamData does the reading: pdfContents,
 * pdfReferencedStream and pdfToUnicodeMaps find object numbers through "N 0 R" references and pass
 * them to it. pdfDrawnCodes and pdfDrawnTexts then pick the shown strings out of the joined
 * content streams, and readThroughMap decodes them through a parsed ToUnicode map. The byte scans
 * only match the exact spacing written in their patterns, such as "\nN 0 obj\n" and
 * "\nstream\r\n". ScopedTempFolder points the temporary-file override at its own folder for as
 * long as it lives.
 */
#include "tests/report/PdfTools.h"

#include "platform/sys/TempFile.h"
#include "platform/text/Cp932.h"

#include <QFile>
#include <QtEndian>
#include <QProcess>
#include <QRegularExpression>

#include <algorithm>

QString runPdfTool(const QString& tool, const QStringList& arguments)
{
    QProcess process;
    process.start(tool, arguments);
    // Gives an empty string when the tool cannot start or is still running after 60 s; only
    // standard output is kept and standard error is dropped.
    if (!process.waitForFinished(60000))
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString pdfText(const QString& file, int page)
{
    // UTF-8 output matches the fromUtf8 decoding in runPdfTool.
    QStringList args{QStringLiteral("-enc"), QStringLiteral("UTF-8")};
    if (page > 0)
        args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
    // "-" sends the text to standard output, which is where runPdfTool reads it.
    args << file << QStringLiteral("-");
    return runPdfTool(QStringLiteral("pdftotext"), args);
}

double pdfWordTop(const QString& file, int page, const QString& word)
{
    QString boxes = runPdfTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-f"),
                                                             QString::number(page), QStringLiteral("-l"),
                                                             QString::number(page), file, QStringLiteral("-")});
    // The word is escaped so it is matched literally, and it must be the element's whole text
    // between '>' and '<'; [^>]* skips the attributes after yMin. Only the first match in document
    // order counts.
    const auto m = QRegularExpression(QStringLiteral("yMin=\"([0-9.]+)\"[^>]*>%1<").arg(QRegularExpression::escape(word)))
                       .match(boxes);
    return m.hasMatch() ? m.captured(1).toDouble() : -1.0;
}

QByteArray pdfContents(const QByteArray& pdf)
{
    // Only single indirect references with generation 0 are matched, in file order; a /Contents
    // array is not.
    static const QRegularExpression reference(QStringLiteral("/Contents (\\d+) 0 R"));
    QByteArray contents;
    // Latin-1 turns every byte into one character, so no byte can fail to decode.
    for (auto it = reference.globalMatch(QString::fromLatin1(pdf)); it.hasNext();)
        contents += pdfStreamData(pdf, it.next().captured(1).toInt());
    return contents;
}

QList<QByteArray> pdfDrawnCodes(const QByteArray& pdf)
{
    // Only a hex string alone on a line, shown with ' or Tj, is matched. The lookahead leaves the
    // line's newline unconsumed, so the next line's leading "\n" can still start a match.
    static const QRegularExpression shown(QStringLiteral("\n<([0-9A-Fa-f]*)> (?:'|Tj)(?=\n)"));
    QList<QByteArray> codes;
    for (auto it = shown.globalMatch(QString::fromLatin1(pdfContents(pdf))); it.hasNext();)
        codes << QByteArray::fromHex(it.next().captured(1).toLatin1());
    return codes;
}

QByteArray cp932FromTwoByteCodes(const QByteArray& codes)
{
    QByteArray bytes;
    // Takes pairs; an odd trailing byte is dropped.
    for (qsizetype i = 0; i + 1 < codes.size(); i += 2) {
        // A zero high byte marks a single-byte code: 00 41 gives 41, while 82 A0 stays 82 A0.
        if (codes[i] != '\0')
            bytes += codes[i];
        bytes += codes[i + 1];
    }
    return bytes;
}

QStringList pdfDrawnTexts(const QByteArray& pdf)
{
    // One flag for the whole document: if any font is Identity-H, every shown string is read as
    // two-byte codes.
    const bool twoByteCodes = pdf.contains("/Encoding /Identity-H");
    QStringList texts;
    for (const QByteArray& codes : pdfDrawnCodes(pdf)) {
        const QByteArray bytes = twoByteCodes ? cp932FromTwoByteCodes(codes) : codes;
        texts << QString::fromStdU16String(cp932ToUtf16(std::string_view(bytes.constData(), std::size_t(bytes.size()))));
    }
    return texts;
}

// The data of the last version of a stream object, inflated when it is
// compressed; empty when it cannot be read.
QByteArray pdfStreamData(const QByteArray& pdf, int number)
{
    // The last occurrence wins, so an object that is written again later is read in its newest
    // form. The leading "\n" keeps "12 0 obj" from matching inside "112 0 obj".
    const qsizetype object = pdf.lastIndexOf("\n" + QByteArray::number(number) + " 0 obj\n");
    // The first stream keyword after the header ends the dictionary.
    const qsizetype dictionaryEnd = pdf.indexOf("\nstream\r\n", object);
    if (object < 0 || dictionaryEnd < 0)
        return {};
    const QByteArray dictionary = pdf.mid(object, dictionaryEnd - object);
    const QRegularExpressionMatch length =
        QRegularExpression(QStringLiteral("/Length (\\d+)( 0 R)?")).match(QString::fromLatin1(dictionary));
    if (!length.hasMatch())
        return {};
    // The direct form "/Length 123".
    qsizetype size = length.captured(1).toLongLong();
    if (length.hasCaptured(2)) { // libharu writes the length after the data, as an object of its own
        const QByteArray lengthObject = "\n" + length.captured(1).toLatin1() + " 0 obj\n";
        const qsizetype at = pdf.lastIndexOf(lengthObject);
        if (at < 0)
            return {};
        // The value is the first line of up to 20 bytes that follow the length object's header.
        size = pdf.mid(at + lengthObject.size(), 20).split('\n').front().toLongLong();
    }
    // 9 is the length of "\nstream\r\n", so the data starts right after the keyword.
    const QByteArray data = pdf.mid(dictionaryEnd + 9, size);
    if (!dictionary.contains("/FlateDecode"))
        return data;
    // qUncompress wants the inflated size first; a guess will do, it grows.
    QByteArray sized(4, '\0');
    // qUncompress reads a 4-byte big-endian size followed by zlib data, which is how FlateDecode
    // stores it. For example, 1000 compressed bytes give a header of 8000. Corrupt data gives an
    // empty result.
    qToBigEndian(quint32(data.size() * 8), sized.data());
    return qUncompress(sized + data);
}

QByteArray pdfReferencedStream(const QByteArray& pdf, const QString& key)
{
    // The key goes into the pattern unescaped.
    const auto refs = QRegularExpression(QStringLiteral("/%1 (\\d+) 0 R").arg(key)).globalMatch(QString::fromLatin1(pdf));
    int number = 0;
    // Keeps the number of the last match; object numbers start at 1, so 0 means there was no
    // reference.
    for (auto it = refs; it.hasNext();)
        number = it.next().captured(1).toInt();
    return number > 0 ? pdfStreamData(pdf, number) : QByteArray();
}

ToUnicodeMap parseToUnicodeCMap(const QString& cmap)
{
    // The lazy match takes each beginbfchar…endbfchar block on its own; DotMatchesEverything lets
    // the match span lines.
    static const QRegularExpression block(QStringLiteral("beginbfchar\\n(.*?)endbfchar"),
                                          QRegularExpression::DotMatchesEverythingOption);
    // Each line must hold exactly two uppercase hex strings; bfrange entries are not read.
    static const QRegularExpression mapping(QStringLiteral("^<([0-9A-F]+)> <([0-9A-F]+)>$"),
                                            QRegularExpression::MultilineOption);
    ToUnicodeMap map;
    for (auto blocks = block.globalMatch(cmap); blocks.hasNext();)
        for (auto it = mapping.globalMatch(blocks.next().captured(1)); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            // "<8140> <3000>" maps bytes 81 40 to U+3000. += appends, so a code listed twice maps
            // to both characters joined.
            map[QByteArray::fromHex(m.captured(1).toLatin1())] += QChar(char16_t(m.captured(2).toUInt(nullptr, 16)));
        }
    return map;
}

std::vector<ToUnicodeMap> pdfToUnicodeMaps(const QByteArray& pdf)
{
    static const QRegularExpression reference(QStringLiteral("/ToUnicode (\\d+) 0 R"));
    std::vector<int> numbers;
    for (auto it = reference.globalMatch(QString::fromLatin1(pdf)); it.hasNext();) {
        const int number = it.next().captured(1).toInt();
        // Fonts that share one CMap object give one map; the order of first appearance is kept.
        if (std::find(numbers.begin(), numbers.end(), number) == numbers.end())
            numbers.push_back(number);
    }
    std::vector<ToUnicodeMap> maps;
    for (int number : numbers)
        maps.push_back(parseToUnicodeCMap(QString::fromLatin1(pdfStreamData(pdf, number))));
    return maps;
}

QString readThroughMap(const QByteArray& codes, const ToUnicodeMap& map, bool twoByteCodes)
{
    QString text;
    for (qsizetype i = 0; i < codes.size();) {
        // With twoByteCodes false, the codes 82 A0 41 read as 82A0 (a lead byte with its trail)
        // and then 41. A lead byte in the last position reads as one byte.
        const qsizetype length = twoByteCodes || (isCp932LeadByte(uchar(codes[i])) && i + 1 < codes.size()) ? 2 : 1;
        const auto found = map.find(codes.mid(i, length));
        text += found != map.end() ? found->second : QString(QChar(0xFFFD));
        i += length;
    }
    return text;
}

int pdfPageCount(const QString& file)
{
    const QString info = runPdfTool(QStringLiteral("pdfinfo"), {file});
    // -1 when pdfinfo printed nothing usable.
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

QString pdfPageSize(const QString& file, int page)
{
    const QString info = runPdfTool(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QString::number(page),
                                                                QStringLiteral("-l"), QString::number(page), file});
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("Page\\s+%1 size:\\s+([0-9.]+ x [0-9.]+) pts").arg(page)).match(info);
    return m.hasMatch() ? m.captured(1) : QString();
}

QByteArray readFileBytes(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

QImage renderPdfPage(const QString& file, int page, int dpi)
{
    // The folder and the PNG are deleted when the function returns, after the image has been
    // loaded.
    QTemporaryDir folder;
    const QString base = folder.filePath(QStringLiteral("page"));
    // -singlefile writes base.png with no page-number suffix.
    runPdfTool(QStringLiteral("pdftocairo"), {QStringLiteral("-png"), QStringLiteral("-singlefile"), QStringLiteral("-r"),
                                              QString::number(dpi), QStringLiteral("-f"), QString::number(page),
                                              QStringLiteral("-l"), QString::number(page), file, base});
    // A missing file gives a null image, and converting a null image keeps it null.
    return QImage(base + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

int sbfFileCount(const std::filesystem::path& folder)
{
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().rfind("sbf", 0) == 0)
            ++count;
    return count;
}

// dir_ is constructed before the body runs, so the folder exists when the override is set.
ScopedTempFolder::ScopedTempFolder() { setTempDirectoryOverride(path()); }

// An empty path clears the override; dir_ and its files are removed after this body.
ScopedTempFolder::~ScopedTempFolder() { setTempDirectoryOverride({}); }

// encodeName gives the local 8-bit file-name bytes, which is the form std::filesystem takes.
std::filesystem::path ScopedTempFolder::path() const { return QFile::encodeName(dir_.path()).toStdString(); }
