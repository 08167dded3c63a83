#include "tests/support/PrivateHome.h"

#include <QDir>
#include <QFile>

#include <cstdlib>

namespace {

struct UserFolder {
    const char* variable;
    const char* pathInHome;
    bool ownerOnly;
};

// The default places of the XDG base directory rules, so that a program that
// reads HOME alone finds the same folders. Qt refuses a runtime folder that
// anyone but its owner may enter.
constexpr UserFolder kUserFolders[] = {
    {"XDG_CONFIG_HOME", ".config", false},
    {"XDG_DATA_HOME", ".local/share", false},
    {"XDG_STATE_HOME", ".local/state", false},
    {"XDG_CACHE_HOME", ".cache", false},
    {"XDG_RUNTIME_DIR", ".runtime", true},
};

constexpr QFile::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;

void setVariable(const char* name, const QString& value)
{
    ::setenv(name, QFile::encodeName(value).constData(), 1);
}

// X clients look for the display's key in the home when XAUTHORITY is unset;
// keeping the real one lets a test program still be watched on the
// developer's own display. It is only read.
void keepDisplayKey()
{
    const char* home = std::getenv("HOME");
    if (home && *home && !std::getenv("XAUTHORITY"))
        setVariable("XAUTHORITY", QFile::decodeName(home) + QStringLiteral("/.Xauthority"));
}

} // namespace

PrivateHome::PrivateHome() : m_root(QDir::tempPath() + QStringLiteral("/mirevo-test-home-XXXXXX"))
{
    m_error = enter();
}

QString PrivateHome::enter()
{
    if (!m_root.isValid())
        return QStringLiteral("cannot make a home in %1: %2").arg(QDir::tempPath(), m_root.errorString());
    const QDir root(m_root.path());
    for (const auto& [variable, pathInHome, ownerOnly] : kUserFolders) {
        const QString folder = root.filePath(QLatin1String(pathInHome));
        if (!root.mkpath(folder) || (ownerOnly && !QFile::setPermissions(folder, kOwnerOnly)))
            return QStringLiteral("cannot make %1").arg(folder);
        setVariable(variable, folder);
    }
    keepDisplayKey();
    setVariable("HOME", root.path());
    // No print system but a test's own: the machine's scheduler and its
    // default printer (its paper) stay out of the tests. A test program that
    // starts a scheduler points the variable at it.
    setVariable("CUPS_SERVER", root.filePath(QStringLiteral(".cups-none.sock")));
    return {};
}
