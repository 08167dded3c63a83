#pragma once

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "data/QuorviDef.h"
#include "platform/settings/RegistryIniFile.h"
#include "platform/sys/Clock.h"
#include "platform/sys/ProgramFolder.h"

// Every data test runs with empty stores, its own settings file and its own
// program folder (with a DATA folder), and restores the real ones after.
class DataTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(settingsDir_.isValid());
        ASSERT_TRUE(programDir_.isValid());
        setSettingsFolderOverride(settingsDir_.path());
        setProgramFolderOverride(QFile::encodeName(programDir_.path()).toStdString());
        ASSERT_TRUE(QDir(programDir_.path()).mkdir(QStringLiteral("DATA")));
        resetStores();
    }

    void TearDown() override
    {
        resetStores();
        setDataSaveStepHook({});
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
    }

    QString dataPath(const QString& name) const { return programDir_.path() + QStringLiteral("/DATA/") + name; }

    QTemporaryDir settingsDir_;
    QTemporaryDir programDir_;
};
