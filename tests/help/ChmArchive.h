#pragma once

// Read access to a compiled help file through chm_lib.

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

struct chmFile;

class ChmArchive {
public:
    explicit ChmArchive(const QString& path);
    ~ChmArchive();
    ChmArchive(const ChmArchive&) = delete;
    ChmArchive& operator=(const ChmArchive&) = delete;

    bool isOpen() const { return m_file != nullptr; }
    // The paths of the ordinary files (the pages and what the author put in),
    // without the leading '/'.
    QStringList files() const;
    bool read(const QString& name, QByteArray& bytes) const;
    // The records of the #SYSTEM file by their code (0 contents, 1 index,
    // 2 default topic, 3 title, 4 locale and flags).
    QMap<int, QByteArray> systemRecords() const;

private:
    chmFile* m_file = nullptr;
};
