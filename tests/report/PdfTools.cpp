#include "tests/report/PdfTools.h"

#include "platform/sys/TempFile.h"
#include "platform/text/Cp932.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>

QString runPdfTool(const QString& tool, const QStringList& arguments)
{
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(60000))
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString pdfText(const QString& file, int page)
{
    QStringList args{QStringLiteral("-enc"), QStringLiteral("UTF-8")};
    if (page > 0)
        args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
    args << file << QStringLiteral("-");
    QString text = runPdfTool(QStringLiteral("pdftotext"), args);
    text.replace(QChar(0x2011), QLatin1Char('-'));
    text.replace(QChar(0x00A5), QLatin1Char('\\'));
    text.replace(QChar(0x0332), QLatin1Char('_'));
    text.replace(QChar(0x301C), QChar(0xFF5E));
    return text;
}

double pdfWordTop(const QString& file, int page, const QString& word)
{
    QString boxes = runPdfTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-f"),
                                                             QString::number(page), QStringLiteral("-l"),
                                                             QString::number(page), file, QStringLiteral("-")});
    boxes.replace(QChar(0x2011), QLatin1Char('-'));
    const auto m = QRegularExpression(QStringLiteral("yMin=\"([0-9.]+)\"[^>]*>%1<").arg(QRegularExpression::escape(word)))
                       .match(boxes);
    return m.hasMatch() ? m.captured(1).toDouble() : -1.0;
}

QStringList pdfDrawnTexts(const QByteArray& pdf)
{
    static const QRegularExpression shown(QStringLiteral("\n<([0-9A-Fa-f]*)> (?:'|Tj)(?=\n)"));
    QStringList texts;
    for (auto it = shown.globalMatch(QString::fromLatin1(pdf)); it.hasNext();) {
        const QByteArray bytes = QByteArray::fromHex(it.next().captured(1).toLatin1());
        texts << QString::fromStdU16String(cp932ToUtf16(std::string_view(bytes.constData(), std::size_t(bytes.size()))));
    }
    return texts;
}

int pdfPageCount(const QString& file)
{
    const QString info = runPdfTool(QStringLiteral("pdfinfo"), {file});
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
    QTemporaryDir folder;
    const QString base = folder.filePath(QStringLiteral("page"));
    runPdfTool(QStringLiteral("pdftocairo"), {QStringLiteral("-png"), QStringLiteral("-singlefile"), QStringLiteral("-r"),
                                              QString::number(dpi), QStringLiteral("-f"), QString::number(page),
                                              QStringLiteral("-l"), QString::number(page), file, base});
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

ScopedTempFolder::ScopedTempFolder() { setTempDirectoryOverride(path()); }

ScopedTempFolder::~ScopedTempFolder() { setTempDirectoryOverride({}); }

std::filesystem::path ScopedTempFolder::path() const { return QFile::encodeName(dir_.path()).toStdString(); }
