/*
 * Reads the help's quorvi.hhp project file into its options and file list, then hands out each
 * listed file's bytes as stored or, for text types, through utf8ToCp932. load must run first,
 * because source, compiled, compiledFiles and pages all depend on the folder, options and files it
 * fills. The free functions pull sitemap entries and page attributes out of text the caller
 * supplies.
 */
#include "tests/help/HelpProject.h"

#include "platform/text/Cp932.h"

#include <QFile>
#include <QRegularExpression>

bool HelpProject::load(const QString& helpFolder)
{
    folder = helpFolder;
    QFile file(folder + QStringLiteral("/quorvi.hhp"));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QString section;
    // The file is read as UTF-8 and split on newlines, and trimming drops a trailing carriage
    // return, so CRLF files parse the same.
    for (const QString& raw : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.isEmpty())
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            // Lines before the first bracketed header, and lines in any other section, are
            // ignored.
            section = line;
        } else if (section == QLatin1String("[OPTIONS]")) {
            const qsizetype eq = line.indexOf(QLatin1Char('='));
            // eq > 0 skips lines with no '=' or an empty key. A repeated key keeps its last value,
            // because QMap::insert replaces it.
            if (eq > 0)
                options.insert(line.left(eq).trimmed(), line.mid(eq + 1).trimmed());
        } else if (section == QLatin1String("[FILES]")) {
            files << line;
        }
    }
    return true;
}

QByteArray HelpProject::source(const QString& name) const
{
    QFile file(folder + QLatin1Char('/') + name);
    // An unreadable file and an empty one both give an empty array.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray HelpProject::compiled(const QString& name) const
{
    const QByteArray bytes = source(name);
    // The suffix match is case-sensitive: "page.html" is converted, while "page.HTML" or
    // "logo.png" pass through unchanged.
    static const QRegularExpression text(QStringLiteral("\\.(html|hhp|hhc|hhk|css)$"));
    if (!text.match(name).hasMatch())
        return bytes;
    return QByteArray::fromStdString(utf8ToCp932(std::string_view(bytes.constData(), size_t(bytes.size()))));
}

QStringList HelpProject::compiledFiles() const
{
    QStringList all = files;
    // When an option is absent, value() gives an empty string, and that string is still appended.
    all << options.value(QStringLiteral("Contents file")) << options.value(QStringLiteral("Index file"));
    return all;
}

QStringList HelpProject::pages() const
{
    return files.filter(QRegularExpression(QStringLiteral("\\.html$")));
}

std::vector<SitemapEntry> readSitemap(const QString& text)
{
    // The lazy (.*?) ends each match at the nearest closing tag, so neighbouring objects stay
    // separate.
    static const QRegularExpression object(QStringLiteral("<OBJECT type=\"text/sitemap\">(.*?)</OBJECT>"),
                                           QRegularExpression::DotMatchesEverythingOption |
                                               QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression param(QStringLiteral("<param name=\"(Name|Local)\" value=\"([^\"]*)\">"),
                                          QRegularExpression::CaseInsensitiveOption);
    std::vector<SitemapEntry> entries;
    for (auto o = object.globalMatch(text); o.hasNext();) {
        SitemapEntry entry;
        const QString body = o.next().captured(1);
        for (auto p = param.globalMatch(body); p.hasNext();) {
            // A block with Name "Intro" and Local "intro.html" gives names {"Intro"} and locals
            // {"intro.html"}.
            const auto m = p.next();
            (m.captured(1).compare(QLatin1String("Name"), Qt::CaseInsensitive) == 0 ? entry.names : entry.locals)
                << m.captured(2);
        }
        // An object with no matching param still adds an empty entry.
        entries.push_back(entry);
    }
    return entries;
}

namespace {

QStringList attributeValues(const QString& html, const QString& pattern)
{
    const QRegularExpression re(pattern, QRegularExpression::CaseInsensitiveOption);
    QStringList values;
    for (auto m = re.globalMatch(html); m.hasNext();)
        values << m.next().captured(2);
    return values;
}

} // namespace

QStringList pageLinks(const QString& html)
{
    return attributeValues(html, QStringLiteral("\\s(href|src)=\"([^\"]*)\""));
}

QStringList pageAnchors(const QString& html)
{
    return attributeValues(html, QStringLiteral("\\s(name|id)=\"([^\"]*)\""));
}
