// Data files that are not what they should be: pipes and devices, damaged
// files built to take memory, files the user protected, and what a killed
// save left behind.
#include "DataTestSupport.h"

#include <QDir>
#include <QFileInfo>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/sys/TempFile.h"
#include "platform/text/Cp932.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/HeapPeak.h"

namespace {

namespace fs = std::filesystem;

using HostileFiles = DataTest;

std::string native(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

void addStock(int count)
{
    for (int i = 1; i <= count; ++i) {
        StockRecord r;
        r.ItemNumber = QStringLiteral("KL-%1").arg(i, 5, 10, QLatin1Char('0'));
        r.TradeName = QStringLiteral("商品");
        r.StockingFee = i;
        AddStock(r);
    }
}

// A pipe would make the load wait for a writer that never comes and a device
// be read without end; the alarm turns such a hang into a failure.
TEST_F(HostileFiles, PipesAndDevicesAreRefusedNotWaitedOn)
{
    struct Case {
        const char* file;
        bool pipe; // otherwise a link to /dev/zero
        bool (*load)();
        bool (*save)();
        DataSet set;
    };
    const Case cases[] = {
        {"STOCKD.DAT", true, LoadStockData, SaveStockData, DataSet::Stock},
        {"STOCKD.CSV", true, LoadStockData, SaveStockData, DataSet::Stock},
        {"SALESD.DAT", false, LoadSalesData, SaveSalesData, DataSet::Sales},
        {"INPST.CSV", true, LoadInputHistory, SaveInputHistory, DataSet::InputHistory},
        {"INPST.CSV", false, LoadInputHistory, SaveInputHistory, DataSet::InputHistory},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = native(dataPath(QString::fromLatin1(c.file)));
        if (c.pipe)
            ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
        else
            fs::create_symlink("/dev/zero", path);
        ::alarm(20);
        EXPECT_FALSE(c.load());
        ::alarm(0);
        EXPECT_EQ(GetDataLoadResult(c.set), DataLoadResult::Unreadable);
        EXPECT_FALSE(c.save()); // nothing is written over what could not be read
        EXPECT_EQ(fs::symlink_status(path).type(), c.pipe ? fs::file_type::fifo : fs::file_type::symlink);
        EXPECT_EQ(QDir(dataPath(QString())).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 1);
        fs::remove(path);
    }
}

// A damaged file once cost hundreds of bytes per field or empty line. The
// table's cells may take 8 bytes per byte of file and the store's records
// 16 (each plus a fixed allowance); a file that needs more is refused. Over
// every shape here the whole load stays within 24 bytes per byte of file
// plus 12 MiB.
TEST_F(HostileFiles, LoadingCostsMemoryWithinAFixedMultipleOfTheFileSize)
{
    const QByteArray millionEmptyFields(999999, ',');
    QByteArray tinyFields; // the worst a loadable stock file can do: a text in every cell
    for (int i = 0; i < 40000; ++i)
        tinyFields += "a,b,1,1,1,1,1,1,c,d,e,f,1\r\n";
    struct Case {
        const char* name;
        const char* file;
        QByteArray csv;
        bool loads;
    };
    const QByteArray header = QByteArray::fromStdString(
        utf16ToCp932(u"品番,商品名,仕入,仕入税,加工費,経費,原価,仕入個数,仕入日,写真,備考,商品説明,棚卸\r\n"));
    const Case cases[] = {
        {"a header of a million empty fields", "STOCKD.CSV", millionEmptyFields + "\r\nKL-00001\r\n", false},
        {"the same as a .DAT", "STOCKD.DAT", millionEmptyFields + "\r\nKL-00001\r\n", false},
        {"a million empty lines", "STOCKD.CSV", header + QByteArray(1000000, '\n') + "KL-00001\r\n", false},
        {"a million fields in a record", "STOCKD.CSV", header + millionEmptyFields + "\r\n", true},
        {"40,000 records of one-letter texts", "STOCKD.CSV", header + tinyFields, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(dataPath(QStringLiteral("STOCKD.CSV")));
        QFile::remove(dataPath(QStringLiteral("STOCKD.DAT")));
        const bool inverted = QByteArray(c.file).endsWith(".DAT");
        writeBytes(dataPath(QString::fromLatin1(c.file)), inverted ? invert(c.csv) : c.csv);
        const auto size = static_cast<int64_t>(c.csv.size());
        const heappeak::Outcome outcome = heappeak::run(LoadStockData, 24 * size + (12 << 20));
        if (!outcome.inProcess)
            LoadStockData();
        EXPECT_TRUE(outcome.completed);
        EXPECT_TRUE(outcome.withinBound) << outcome.peakBytes << " bytes for a file of " << size;
        EXPECT_EQ(outcome.result, c.loads);
        if (outcome.peakBytes >= 0)
            RecordProperty(c.name, std::to_string(outcome.peakBytes) + " bytes for " + std::to_string(size));
        EXPECT_EQ(GetDataLoadResult(DataSet::Stock), c.loads ? DataLoadResult::Loaded : DataLoadResult::Unreadable);
        EXPECT_EQ(GetStockRecordCount(), c.loads ? (c.csv.count('\n') - 1) : 0);
        resetStores();
    }
}

// Replacing a file needs only the folder's permission; a data file the user
// protected must still be kept. Run as an ordinary user, since permission
// bits do not bind root.
TEST_F(HostileFiles, ADataFileItsUserMayNotWriteIsKept)
{
    ASSERT_TRUE(LoadStockData());
    ASSERT_TRUE(LoadInputHistory());
    addStock(2);
    InputHistory.push_back({QStringLiteral("TradeNameEdit"), QStringLiteral("品"), QStringLiteral("20240315100000")});
    ASSERT_TRUE(SaveStockData());
    ASSERT_TRUE(SaveInputHistory());
    const QByteArray dat = readBytes(dataPath(QStringLiteral("STOCKD.DAT")));
    const QByteArray history = readBytes(dataPath(QStringLiteral("INPST.CSV")));
    for (const char* name : {"STOCKD.DAT", "INPST.CSV"})
        ASSERT_EQ(::chmod(native(dataPath(QString::fromLatin1(name))).c_str(), 0444), 0);
    for (const QString& p : {programDir.path(), dataPath(QString())})
        ASSERT_TRUE(childprocess::giveToUnprivilegedUser(native(p)));

    const int status = childprocess::runInChild([&] {
        if (!childprocess::dropToUnprivilegedUser())
            return 10;
        setTempDirectoryOverride(native(dataPath(QString())));
        if (!LoadStockData() || !LoadInputHistory() || GetStockRecordCount() != 2)
            return 11;
        addStock(1);
        AddInputHistory(QStringLiteral("TradeNameEdit"), QStringLiteral("新"));
        if (SaveStockData() || SaveInputHistory())
            return 12;
        // What was loaded is still what the next run finds.
        resetStores();
        return LoadStockData() && GetStockRecordCount() == 2 ? 0 : 13;
    });
    EXPECT_EQ(childprocess::exitCode(status), 0);
    EXPECT_EQ(readBytes(dataPath(QStringLiteral("STOCKD.DAT"))), dat);
    EXPECT_EQ(readBytes(dataPath(QStringLiteral("INPST.CSV"))), history);
    EXPECT_EQ(QDir(dataPath(QString())).entryList(QDir::Files | QDir::Hidden).size(), 3); // and the .CSV the load made
}

// What a save killed part-way leaves behind goes at the next load or save of
// that data set; nothing else is touched.
TEST_F(HostileFiles, WhatAKilledSaveLeftIsRemovedWithTheDataSetsNextLoadOrSave)
{
    const QStringList stockLeftovers = {QStringLiteral(".STOCKD.CSV.a1B2c3.tmp"), QStringLiteral(".STOCKD.DAT.ZZZZZZ.tmp")};
    const QStringList historyLeftovers = {QStringLiteral(".INPST.CSV.000000.tmp")};
    const QStringList kept = {QStringLiteral(".STOCKD.DAT.ZZZZZZ.tmp~"), QStringLiteral(".STOCKD.DAT.keep.tmp"),
                              QStringLiteral("STOCKD.DAT.a1B2c3.tmp"), QStringLiteral(".SALESD.DAT.a1B2c3.tmp")};
    auto leave = [&](const QStringList& names) {
        for (const QString& name : names)
            writeBytes(dataPath(name), "partial");
    };
    auto present = [&](const QStringList& names) {
        int n = 0;
        for (const QString& name : names)
            n += QFile::exists(dataPath(name)) ? 1 : 0;
        return n;
    };
    leave(stockLeftovers + historyLeftovers + kept);
    ASSERT_TRUE(LoadStockData());
    EXPECT_EQ(present(stockLeftovers), 0);
    EXPECT_EQ(present(historyLeftovers), 1); // another data set's
    ASSERT_TRUE(LoadInputHistory());
    EXPECT_EQ(present(historyLeftovers), 0);

    leave(stockLeftovers + historyLeftovers);
    ASSERT_TRUE(SaveStockData());
    ASSERT_TRUE(SaveInputHistory());
    EXPECT_EQ(present(stockLeftovers + historyLeftovers), 0);
    EXPECT_EQ(present(kept), kept.size());
}

} // namespace
