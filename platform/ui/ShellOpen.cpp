#include "platform/ui/ShellOpen.h"

#include <QDesktopServices>
#include <QFileInfo>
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

} // namespace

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
    return QDesktopServices::openUrl(QUrl::fromLocalFile(target));
}

void setShellOpenOverride(std::function<bool(const QString& target)> opener)
{
    shellOverride() = std::move(opener);
}
