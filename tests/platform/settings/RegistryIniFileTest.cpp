/*
 * Checks a settings store opened by an organization and an application name. The store reads and
 * writes strings and integers by section and name and keeps them in a .conf file under the
 * organization's folder. The fixture points the settings folder at a fresh temporary directory
 * before each test and clears that afterwards, so no test sees another's files. Several tests
 * write through one store object, let it go out of scope, then open a second one to read the file
 * back.
 */
#include "platform/settings/RegistryIniFile.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class RegistryIniFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        setSettingsFolderOverride(dir_.path());
    }
    // An empty path ends the override; left set, later code would go on using the directory that
    // dir_ deletes.
    void TearDown() override { setSettingsFolderOverride(QString()); }


    // A member, so it outlives every store object a test creates and is removed with the fixture.
    QTemporaryDir dir_;
};

TEST_F(RegistryIniFileTest, MissingValuesGiveTheDefaults)
{
    RegistryIniFile ini(QStringLiteral("Halvane"), QStringLiteral("MirevoFree"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("設定"), QStringLiteral("FONTSIZE"), QStringLiteral("9")), QStringLiteral("9"));
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("MAINFORM"), QStringLiteral("WINLEFT"), -999), -999);
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("SORT"), QStringLiteral("SORT在庫_01")));
}

TEST_F(RegistryIniFileTest, JapaneseSectionsNamesAndValuesSurviveANewStoreObject)
{
    {
        RegistryIniFile ini(QStringLiteral("Halvane"), QStringLiteral("MirevoFree"));
        // The value holds a comma and a double quote, which the file format must quote or escape
        // to read back intact.
        EXPECT_TRUE(ini.WriteString(QStringLiteral("設定"), QStringLiteral("品番_記号部"), QStringLiteral("ＡＢ,テ\"スト")));
        EXPECT_TRUE(ini.WriteInteger(QStringLiteral("SORT"), QStringLiteral("SORT在庫_01"), -7));
    }
    // The store lives at <folder>/<organization>/<application>.conf.
    EXPECT_TRUE(QFile::exists(dir_.path() + QStringLiteral("/Halvane/MirevoFree.conf")));
    RegistryIniFile ini(QStringLiteral("Halvane"), QStringLiteral("MirevoFree"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("設定"), QStringLiteral("品番_記号部"), QString()), QStringLiteral("ＡＢ,テ\"スト"));
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("SORT"), QStringLiteral("SORT在庫_01"), 0), -7);
}

TEST_F(RegistryIniFileTest, IntegersAndDecimalStringsReadThroughEitherRoutine)
{
    RegistryIniFile ini(QStringLiteral("Halvane"), QStringLiteral("MirevoFree"));
    ini.WriteString(QStringLiteral("S"), QStringLiteral("asText"), QStringLiteral("3"));
    ini.WriteString(QStringLiteral("S"), QStringLiteral("notNumber"), QStringLiteral("x"));
    // 4294967296 is 2^32, beyond a 32-bit integer, so ReadInteger gives the default, as it does
    // for text that is not a number.
    ini.WriteString(QStringLiteral("S"), QStringLiteral("tooBig"), QStringLiteral("4294967296"));
    ini.WriteInteger(QStringLiteral("S"), QStringLiteral("asInteger"), 42);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("S"), QStringLiteral("asText"), 0), 3);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("S"), QStringLiteral("notNumber"), 5), 5);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("S"), QStringLiteral("tooBig"), 5), 5);
    EXPECT_EQ(ini.ReadString(QStringLiteral("S"), QStringLiteral("asInteger"), QString()), QStringLiteral("42"));

    // A value held as a string stays a string when an integer is written.
    ini.WriteInteger(QStringLiteral("S"), QStringLiteral("asText"), 8);
    EXPECT_EQ(ini.ReadString(QStringLiteral("S"), QStringLiteral("asText"), QString()), QStringLiteral("8"));
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("S"), QStringLiteral("asText"), 0), 8);
}

// A name that matches a stored one in any case reads and overwrites that entry. The file keeps the
// spelling first written, MainForm and WinLeft, and no upper-case section appears beside it.
TEST_F(RegistryIniFileTest, NamesAreFoundWithoutRegardToCaseAndKeepTheirSpelling)
{
    {
        RegistryIniFile ini(QStringLiteral("Halvane"), QStringLiteral("MirevoFree"));
        ini.WriteInteger(QStringLiteral("MainForm"), QStringLiteral("WinLeft"), 10);
    }
    RegistryIniFile ini(QStringLiteral("Halvane"), QStringLiteral("MirevoFree"));
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("MAINFORM"), QStringLiteral("WINLEFT"), -999), 10);
    ini.WriteInteger(QStringLiteral("MAINFORM"), QStringLiteral("WINLEFT"), 20);
    ini.WriteInteger(QStringLiteral("MAINFORM"), QStringLiteral("WINTOP"), 30);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("mainform"), QStringLiteral("winleft"), -999), 20);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("MainForm"), QStringLiteral("WINTOP"), 0), 30);

    QFile file(dir_.path() + QStringLiteral("/Halvane/MirevoFree.conf"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.contains("[MainForm]"));
    EXPECT_FALSE(text.contains("[MAINFORM]"));
    EXPECT_TRUE(text.contains("WinLeft=20"));
}

TEST_F(RegistryIniFileTest, AValueAlreadyStoredIsNotWrittenAgain)
{
    const QString file = dir_.path() + QStringLiteral("/Halvane/MirevoFree.conf");
    const QString section = QStringLiteral("設定");
    {
        RegistryIniFile ini(QStringLiteral("Halvane"), QStringLiteral("MirevoFree"));
        ASSERT_TRUE(ini.WriteString(section, QStringLiteral("FONTSIZE"), QStringLiteral("9")));
        ASSERT_TRUE(ini.WriteInteger(QStringLiteral("MAINFORM"), QStringLiteral("WINLEFT"), 20));
    }
    // The modification time is set a day back; any rewrite would move it to now, so an unchanged
    // time shows nothing was written.
    const QDateTime old = QDateTime::currentDateTimeUtc().addDays(-1);
    const auto setModified = [&] {
        QFile f(file);
        // setFileTime needs an open file, hence the open for reading and writing, which changes no
        // content.
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(old, QFileDevice::FileModificationTime));
    };
    setModified();
    {
        RegistryIniFile ini(QStringLiteral("Halvane"), QStringLiteral("MirevoFree"));
        // The same text under a name that differs only in case, and the same integer, both count
        // as already stored, yet both writes still report success.
        EXPECT_TRUE(ini.WriteString(section, QStringLiteral("fontsize"), QStringLiteral("9")));
        EXPECT_TRUE(ini.WriteInteger(QStringLiteral("MAINFORM"), QStringLiteral("WINLEFT"), 20));
    }
    EXPECT_EQ(QFileInfo(file).lastModified().toUTC(), old);
    // A different text is written.
    {
        RegistryIniFile ini(QStringLiteral("Halvane"), QStringLiteral("MirevoFree"));
        // "09" reads as the same integer as "9" but is different text, so it is written.
        EXPECT_TRUE(ini.WriteString(section, QStringLiteral("FONTSIZE"), QStringLiteral("09")));
    }
    EXPECT_NE(QFileInfo(file).lastModified().toUTC(), old);
    RegistryIniFile ini(QStringLiteral("Halvane"), QStringLiteral("MirevoFree"));
    EXPECT_EQ(ini.ReadString(section, QStringLiteral("FONTSIZE"), QString()), QStringLiteral("09"));
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("MAINFORM"), QStringLiteral("WINLEFT"), 0), 20);
}

TEST_F(RegistryIniFileTest, AWriteThatCannotReachTheStoreReportsFalse)
{
    // A plain file where the organization folder belongs: nothing can be stored.
    QFile blocker(dir_.path() + QStringLiteral("/Halvane"));
    // Creates an empty file at the path where the organization folder would go.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    RegistryIniFile ini(QStringLiteral("Halvane"), QStringLiteral("MirevoFree"));
    // The failure comes back as false rather than as an exception.
    EXPECT_FALSE(ini.WriteString(QStringLiteral("設定"), QStringLiteral("FONTSIZE"), QStringLiteral("9")));
}

} // namespace
