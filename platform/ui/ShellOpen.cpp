#include "platform/ui/ShellOpen.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace {

std::function<bool(const QString&)>& shellOverride()
{
    static std::function<bool(const QString&)> opener;
    return opener;
}

bool isWebAddress(const QString& target)
{
    return target.startsWith(QStringLiteral("http://"), Qt::CaseInsensitive) ||
           target.startsWith(QStringLiteral("https://"), Qt::CaseInsensitive);
}

// The desktop entry that xdg-mime names as the default for a type, when that
// entry is installed. A stale entry in the user's lists would make the opener
// fail after it has been started, where it can no longer be reported.
QString associatedDesktopEntry(const QString& mimeType)
{
    const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (xdgMime.isEmpty())
        return QString();
    QProcess query;
    query.start(xdgMime, {QStringLiteral("query"), QStringLiteral("default"), mimeType});
    if (!query.waitForFinished(5000) || query.exitStatus() != QProcess::NormalExit || query.exitCode() != 0)
        return QString();
    const QString entry = QString::fromLocal8Bit(query.readAllStandardOutput()).trimmed();
    if (entry.isEmpty() || QStandardPaths::locate(QStandardPaths::ApplicationsLocation, entry).isEmpty())
        return QString();
    return entry;
}

// Viewers that open a kind of document by themselves, for desktops where no
// program is associated with it.
QStringList fallbackViewers(const QString& suffix)
{
    if (suffix.compare(QStringLiteral("chm"), Qt::CaseInsensitive) == 0)
        return {QStringLiteral("xchm"), QStringLiteral("kchmviewer"), QStringLiteral("uchmviewer")};
    return {};
}

bool openLocalFile(const QString& path)
{
    const DocumentLauncher launcher = documentLauncher(path);
    if (launcher.program.isEmpty())
        return false;
    return QProcess::startDetached(launcher.program, launcher.arguments);
}

} // namespace

DocumentLauncher documentLauncher(const QString& path)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    const QString xdgOpen = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    const QString mimeType = QMimeDatabase().mimeTypeForFile(absolute).name();
    if (!xdgOpen.isEmpty() && !associatedDesktopEntry(mimeType).isEmpty())
        return {xdgOpen, {absolute}};
    for (const QString& viewer : fallbackViewers(QFileInfo(absolute).suffix())) {
        const QString program = QStandardPaths::findExecutable(viewer);
        if (!program.isEmpty())
            return {program, {absolute}};
    }
    return {};
}

bool shellOpen(const QString& target)
{
    if (shellOverride())
        return shellOverride()(target);
    if (target.isEmpty())
        return false;
    if (isWebAddress(target))
        return QDesktopServices::openUrl(QUrl(target));
    // The desktop's opener may report success for a missing file.
    if (!QFileInfo::exists(target))
        return false;
    return openLocalFile(target);
}

void setShellOpenOverride(std::function<bool(const QString& target)> opener)
{
    shellOverride() = std::move(opener);
}
