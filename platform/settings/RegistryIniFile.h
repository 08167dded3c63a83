#pragma once

#include <QString>
#include <QVariant>
#include <cstdint>
#include <memory>

class QSettings;

// An INI-style view of the user's settings store: sections holding named
// string and integer values. Backed by QSettings(NativeFormat, UserScope,
// organization, application) with fallbacks off, so on Windows this is the
// registry key HKCU\Software\<organization>\<application>.
//
// Section and value names are found without regard to case, as registry key
// and value names are; a new name is stored as the caller spells it.
// Every write reaches the store at once; one that would store the value
// already there leaves the store untouched. Failures come back as false; no
// operation throws.
class RegistryIniFile {
public:
    RegistryIniFile(const QString& organization, const QString& application);
    virtual ~RegistryIniFile();

    RegistryIniFile(const RegistryIniFile&) = delete;
    RegistryIniFile& operator=(const RegistryIniFile&) = delete;

    QString ReadString(const QString& section, const QString& name, const QString& defaultValue) const;
    bool WriteString(const QString& section, const QString& name, const QString& value);

    // Accepts an integer value and a string holding a decimal integer;
    // anything else, or a missing value, gives the default.
    int32_t ReadInteger(const QString& section, const QString& name, int32_t defaultValue) const;
    // Writes an integer, except that a value stored as a string stays a
    // string (with the number's decimal text).
    bool WriteInteger(const QString& section, const QString& name, int32_t value);

    bool ValueExists(const QString& section, const QString& name) const;

private:
    QString storedKey(const QString& section, const QString& name) const;
    QVariant storedValue(const QString& section, const QString& name) const;
    bool write(const QString& section, const QString& name, const QVariant& value);
    bool isStored(const QString& key, const QVariant& value) const;

    std::unique_ptr<QSettings> settings_;
};

// Test seam: when set, every RegistryIniFile made afterwards keeps its values
// in <folder>/<organization>/<application>.conf instead of the user's store.
// An empty folder restores the real store.
void setSettingsFolderOverride(const QString& folder);
QString settingsFolderOverride();
