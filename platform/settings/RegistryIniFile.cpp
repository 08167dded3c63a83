/*
 * Reads and writes section/name values through one QSettings store opened at construction: the
 * native user store, or an INI file under the override folder when one is set. Every read and
 * write goes through storedKey, which matches the group and then the key against the existing ones
 * without regard to case and returns "group/key" in their stored spelling, so a name spelled in
 * another case still reaches the same entry. A write first compares with the stored value and
 * syncs only on a change, and the destructor syncs once more. openStore reads the override folder,
 * a process-wide static, only when an object is built.
 */
#include "platform/settings/RegistryIniFile.h"

#include <QSettings>
#include <QStringList>

#include <limits>

namespace {

QString& overrideFolder()
{
    static QString folder;
    return folder;
}

std::unique_ptr<QSettings> openStore(const QString& organization, const QString& application)
{
    std::unique_ptr<QSettings> settings;
    // An empty override selects the native store; otherwise folder "/tmp/t", organization "Org"
    // and application "App" give the INI file "/tmp/t/Org/App.conf".
    if (overrideFolder().isEmpty())
        settings = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, organization, application);
    else
        settings = std::make_unique<QSettings>(
            overrideFolder() + QLatin1Char('/') + organization + QLatin1Char('/') + application + QStringLiteral(".conf"),
            QSettings::IniFormat);
    // With fallbacks off, contains(), value() and childGroups() see only this store, not other
    // scopes or organization-wide entries.
    settings->setFallbacksEnabled(false);
    return settings;
}

// The stored spelling of a name among the existing ones, ignoring case.
QString findName(const QStringList& existing, const QString& name)
{
    // An exact match wins over other spellings that differ only in case; otherwise the first
    // case-insensitive match in list order is used. The empty result is what callers treat as
    // "absent".
    if (existing.contains(name))
        return name;
    for (const QString& candidate : existing)
        if (candidate.compare(name, Qt::CaseInsensitive) == 0)
            return candidate;
    return QString();
}

bool parseDecimalInt32(const QString& text, int32_t& value)
{
    bool ok = false;
    // Surrounding whitespace is ignored and only base 10 is accepted. " 42 " gives 42, while "4x",
    // "" and "3000000000" (above the int32 range) give false with value left unchanged.
    const qlonglong v = text.trimmed().toLongLong(&ok, 10);
    if (!ok || v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
        return false;
    value = static_cast<int32_t>(v);
    return true;
}

bool isIntegerType(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

} // namespace

bool RegistryIniFile::isStored(const QString& key, const QVariant& value) const
{
    if (!settings_->contains(key))
        return false;
    const QVariant stored = settings_->value(key);
    // The type must match as well as the value, because QVariant equality can convert: int 5
    // compares equal to the string "5", yet writing int 5 over a stored "5" must still store it.
    return stored.typeId() == value.typeId() && stored == value;
}

RegistryIniFile::RegistryIniFile(const QString& organization, const QString& application)
    : settings_(openStore(organization, application))
{
}

RegistryIniFile::~RegistryIniFile()
{
    settings_->sync();
}

QString RegistryIniFile::storedKey(const QString& section, const QString& name) const
{
    // beginGroup and endGroup bracket the key search so that childKeys lists only that group's
    // keys and the object's current group is restored before returning. Both the group and the key
    // must exist, otherwise the result is empty. For example, section "main" and name "width",
    // stored as "Main/Width", give "Main/Width".
    const QString group = findName(settings_->childGroups(), section);
    if (group.isEmpty())
        return QString();
    settings_->beginGroup(group);
    const QString key = findName(settings_->childKeys(), name);
    settings_->endGroup();
    return key.isEmpty() ? QString() : group + QLatin1Char('/') + key;
}

QVariant RegistryIniFile::storedValue(const QString& section, const QString& name) const
{
    const QString key = storedKey(section, name);
    return key.isEmpty() ? QVariant() : settings_->value(key);
}

bool RegistryIniFile::ValueExists(const QString& section, const QString& name) const
{
    return !storedKey(section, name).isEmpty();
}

QString RegistryIniFile::ReadString(const QString& section, const QString& name, const QString& defaultValue) const
{
    const QVariant v = storedValue(section, name);
    if (!v.isValid())
        return defaultValue;
    if (v.typeId() == QMetaType::QStringList) // an unquoted comma in a hand-edited file
        return v.toStringList().join(QStringLiteral(", "));
    return v.toString();
}

int32_t RegistryIniFile::ReadInteger(const QString& section, const QString& name, int32_t defaultValue) const
{
    const QVariant v = storedValue(section, name);
    if (!v.isValid())
        return defaultValue;
    int32_t value = defaultValue;
    // Integer variants go through long long; a number outside the int32 range, such as 5000000000,
    // returns the default that value was set to.
    if (isIntegerType(v)) {
        bool ok = false;
        const qlonglong n = v.toLongLong(&ok);
        if (ok && n >= std::numeric_limits<int32_t>::min() && n <= std::numeric_limits<int32_t>::max())
            value = static_cast<int32_t>(n);
        return value;
    }
    // A string such as " 7 " gives 7; any other type, such as bool or double, gives the default.
    if (v.typeId() == QMetaType::QString && parseDecimalInt32(v.toString(), value))
        return value;
    return defaultValue;
}

bool RegistryIniFile::write(const QString& section, const QString& name, const QVariant& value)
{
    QString key = storedKey(section, name);
    // For a new entry in an existing section, the section's stored spelling is used: with group
    // "Window" stored, writing ("window", "Top") creates "Window/Top". Only a new section or name
    // takes the caller's spelling.
    if (key.isEmpty()) {
        QString group = findName(settings_->childGroups(), section);
        key = (group.isEmpty() ? section : group) + QLatin1Char('/') + name;
    }
    // Storing the same value again would only rewrite the file (with a lock
    // file and two disk syncs); the main window does so at every start.
    if (!isStored(key, value)) {
        settings_->setValue(key, value);
        settings_->sync();
    }
    // The result reflects the store's state even when nothing was written, so an unchanged value
    // on a read-only store still reports false.
    return settings_->status() == QSettings::NoError && settings_->isWritable();
}

bool RegistryIniFile::WriteString(const QString& section, const QString& name, const QString& value)
{
    return write(section, name, value);
}

bool RegistryIniFile::WriteInteger(const QString& section, const QString& name, int32_t value)
{
    // A string-typed entry stays a string. A missing or non-string entry is written as an integer.
    const QVariant existing = storedValue(section, name);
    if (existing.isValid() && existing.typeId() == QMetaType::QString)
        return write(section, name, QString::number(value));
    // The value is stored as int so that its type id is QMetaType::Int, the type isStored compares
    // against.
    return write(section, name, QVariant(static_cast<int>(value)));
}

void setSettingsFolderOverride(const QString& folder)
{
    overrideFolder() = folder;
}

QString settingsFolderOverride()
{
    return overrideFolder();
}
