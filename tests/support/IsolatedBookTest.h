#pragma once

// A test base that gives every test its own book: empty stores, its own
// settings file, its own program folder (with DATA/ and, when asked, PHOTO/)
// and, when asked, a fixed clock; the real ones are restored after the test.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "data/QuorviDef.h"
#include "platform/settings/RegistryIniFile.h"
#include "platform/sys/Clock.h"
#include "platform/sys/ProgramFolder.h"

class IsolatedBookTest : public ::testing::Test {
protected:
    struct Options {
        bool photoFolder = true;
        bool fixedClock = true;
    };

    // Call from SetUp before anything reads settings, data or the clock.
    void isolateBook(Options options)
    {
        ASSERT_TRUE(settingsDir.isValid());
        ASSERT_TRUE(programDir.isValid());
        setSettingsFolderOverride(settingsDir.path());
        setProgramFolderOverride(QFile::encodeName(programDir.path()).toStdString());
        ASSERT_TRUE(QDir(programDir.path()).mkdir(QStringLiteral("DATA")));
        if (options.photoFolder) {
            ASSERT_TRUE(QDir(programDir.path()).mkdir(QStringLiteral("PHOTO")));
        }
        if (options.fixedClock)
            setClockOverride([this] { return now; });
        resetStores();
    }

    // Call from TearDown after the forms that use the book are gone.
    void restoreBook()
    {
        resetStores();
        setClockOverride({});
        setProgramFolderOverride("");
        setSettingsFolderOverride(QString());
    }

    static void resetStores()
    {
        StockData = StockStore();
        SalesData.clear();
        CostData.clear();
        InputHistory.clear();
        SortKeys = {0, 0, 0};
        QuickSearchText.clear();
        for (DataSet set : {DataSet::Stock, DataSet::Sales, DataSet::Cost, DataSet::InputHistory})
            ClearDataSetChanged(set);
    }

    QString dataPath(const QString& name) const { return programDir.path() + QStringLiteral("/DATA/") + name; }

    LocalTime now{2024, 3, 15, 10, 0, 0, 0};
    QTemporaryDir settingsDir;
    QTemporaryDir programDir;
};
