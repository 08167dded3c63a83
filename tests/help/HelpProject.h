#pragma once

// The help's sources as the rebuild script compiles them: the project file
// with its options and files, the contents and index files, and the pages.

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <vector>

struct HelpProject {
    QString folder;
    QMap<QString, QString> options; // [OPTIONS]
    QStringList files;              // [FILES], in order

    // Reads quorvi.hhp of the folder; false when it is missing.
    bool load(const QString& helpFolder);

    QByteArray source(const QString& name) const;
    QString sourceText(const QString& name) const { return QString::fromUtf8(source(name)); }
    // The bytes the compiler gets: text files in CP932, others unchanged.
    QByteArray compiled(const QString& name) const;
    // Every file the help file holds: the listed ones, the contents and the index.
    QStringList compiledFiles() const;
    QStringList pages() const;
};

// One entry of a contents (.hhc) or index (.hhk) file: its names and the pages it points at.
struct SitemapEntry {
    QStringList names;
    QStringList locals;
};
std::vector<SitemapEntry> readSitemap(const QString& text);

// The link targets of a page (href and src), as written.
QStringList pageLinks(const QString& html);
// The anchors a page defines (name and id).
QStringList pageAnchors(const QString& html);
