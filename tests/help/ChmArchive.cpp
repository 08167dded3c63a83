/*
 * Wraps one chm_lib handle that the constructor opens and the destructor closes; each reader
 * returns empty or false when the file did not open. files() collects unit paths through an
 * enumeration callback, read() resolves one path and copies the whole object, and systemRecords()
 * reads #SYSTEM through read() and splits it into records.
 */
#include "tests/help/ChmArchive.h"

#include <QFile>
#include <QtEndian>

#include <chm_lib.h>

ChmArchive::ChmArchive(const QString& path)
    : m_file(chm_open(QFile::encodeName(path).constData()))
{
}

ChmArchive::~ChmArchive()
{
    if (m_file)
        chm_close(m_file);
}

namespace {

int collectFile(chmFile*, chmUnitInfo* unit, void* context)
{
    const QString path = QString::fromUtf8(unit->path);
    // Only file entries with a leading slash are kept, minus the slash, so each name can be handed
    // back to read().
    if ((unit->flags & CHM_ENUMERATE_FILES) && path.startsWith(QLatin1Char('/')))
        static_cast<QStringList*>(context)->append(path.mid(1));
    return CHM_ENUMERATOR_CONTINUE;
}

} // namespace

QStringList ChmArchive::files() const
{
    QStringList names;
    if (m_file)
        chm_enumerate(m_file, CHM_ENUMERATE_NORMAL | CHM_ENUMERATE_FILES, collectFile, &names);
    return names;
}

bool ChmArchive::read(const QString& name, QByteArray& bytes) const
{
    bytes.clear();
    chmUnitInfo unit{};
    const QByteArray path = "/" + name.toUtf8();
    if (!m_file || chm_resolve_object(m_file, path.constData(), &unit) != CHM_RESOLVE_SUCCESS)
        return false;
    bytes.resize(qsizetype(unit.length));
    const LONGINT64 got = chm_retrieve_object(m_file, &unit, reinterpret_cast<unsigned char*>(bytes.data()), 0,
                                              LONGINT64(unit.length));
    return got == LONGINT64(unit.length);
}

QMap<int, QByteArray> ChmArchive::systemRecords() const
{
    QMap<int, QByteArray> records;
    QByteArray system;
    if (!read(QStringLiteral("#SYSTEM"), system))
        return records;
    // A version word, then records of a code word, a length word and the data.
    qsizetype at = 4;
    // With at at 4, code 3 and length 10, the data is bytes 8 to 17 and the next record starts at
    // 18; a length running past the end stops the walk but keeps earlier records.
    while (at + 4 <= system.size()) {
        const int code = qFromLittleEndian<quint16>(system.constData() + at);
        const qsizetype length = qFromLittleEndian<quint16>(system.constData() + at + 2);
        if (at + 4 + length > system.size())
            break;
        records.insert(code, system.mid(at + 4, length));
        at += 4 + length;
    }
    return records;
}
