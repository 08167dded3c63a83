// Data files cut short while they were written or copied are reported and
// kept; whole files in every shape a user may meet still load record for
// record. The hex texts are the CP932 encoding (by Python's cp932 codec) of
// the text in the comment beside them.
#include "DataTestSupport.h"

#include <QDir>

#include <sys/stat.h>

#include "tests/support/ChildProcess.h"

namespace {

QByteArray cp932(const char* hexBytes)
{
    return QByteArray::fromHex(hexBytes);
}

// 品番,商品名,仕入,仕入税,加工費,経費,原価,仕入個数,仕入日,写真,備考,商品説明,棚卸 CR LF
const QByteArray StockHeader = cp932("956994d42c8fa4956996bc2c8e6493fc2c8e6493fc90c52c89c18d4894ef2c8c6f94ef2c8cb489bf2c8e"
                                     "6493fc8cc290942c8e6493fc93fa2c8eca905e2c94f58d6c2c8fa4956990e096be2c924989b50d0a");
const QByteArray Stocktaking = cp932("924989b5"); // 棚卸
const QByteArray Spare = cp932("975c94f5");       // 予備
const QByteArray Note = cp932("836d815b8367");    // ノート
const QByteArray NotePc = cp932("836d815b83675043"); // ノートPC
const QByteArray Kai = cp932("89fc");             // 改
const QByteArray Model = "15" + cp932("8c5e") + ", " + cp932("9492"); // 15型, 白

const QByteArray Stock1 = "00-0001," + Note + ",400,40,,,440,1,2024/03/01,,,,\r\n";
const QByteArray Stock2Fields = "00-0002," + NotePc + Kai + ",500,50,,,550,1,2024/03/02,,,\"" + Model + "\"";
const QByteArray Stock2 = Stock2Fields + ",1"; // the last record, without its line end

// 品番,販売価格,振込金額,販売日,粗利 CR LF
const QByteArray SalesHeader = cp932("956994d42c94cc948489bf8a692c90558d9e8be08a7a2c94cc948493fa2c916597980d0a");
const QByteArray Sales1 = "00-0001,3000,2900,2024/03/10,2460\r\n";
const QByteArray Sales2 = "00-0002,5000,4800,2024/03/11,4250";

// 内訳,摘要,経費,経費税,支払日,計上日 CR LF
const QByteArray CostHeader = cp932("93e096f32c934597762c8c6f94ef2c8c6f94ef90c52c8e7895a593fa2c8c768fe393fa0d0a");
const QByteArray Cost1Fields = cp932("8cf092ca94ef2c93648ed4") + ",300"; // 交通費,電車,300
const QByteArray Cost1 = Cost1Fields + ",30,2024/03/05,2024/03/05";

// キー,内容,順位 CR LF
const QByteArray HistoryHeader = cp932("834c815b2c93e097652c8f8788ca0d0a");
const QByteArray History1 = "TradeNameEdit," + Note + ",20240301100000\r\n";
const QByteArray History2 = "TradeNameEdit," + NotePc + Kai + ",20240302100000";

QByteArray lfOnly(QByteArray text)
{
    return text.replace("\r\n", "\n");
}

struct DataSetCalls {
    bool (*load)();
    bool (*save)();
    DataSet set;
    size_t (*count)();
};

const DataSetCalls StockCalls = {LoadStockData, SaveStockData, DataSet::Stock, [] { return StockData.Records.size(); }};
const DataSetCalls SalesCalls = {LoadSalesData, SaveSalesData, DataSet::Sales, [] { return SalesData.size(); }};
const DataSetCalls CostCalls = {LoadCostData, SaveCostData, DataSet::Cost, [] { return CostData.size(); }};
const DataSetCalls HistoryCalls = {LoadInputHistory, SaveInputHistory, DataSet::InputHistory,
                                   [] { return InputHistory.size(); }};

class CutFiles : public DataTest {
protected:
    void emptyDataFolder()
    {
        QDir data(dataPath(QString()));
        for (const QString& name : data.entryList(QDir::Files | QDir::Hidden))
            ASSERT_TRUE(data.remove(name));
    }

    // Writes the CSV text as the named file, inverted when it is a .DAT.
    void store(const char* file, const QByteArray& csv)
    {
        const bool inverted = QByteArray(file).endsWith(".DAT");
        writeBytes(dataPath(QString::fromLatin1(file)), inverted ? invert(csv) : csv);
    }
};

TEST_F(CutFiles, AFileWhoseLastRecordIsCutShortIsUnreadableAndKept)
{
    struct Case {
        const char* name;
        const char* file;
        QByteArray csv;
        const DataSetCalls& calls;
    };
    const Case cases[] = {
        {"stock cut after a field", "STOCKD.DAT", StockHeader + Stock1 + "00-0002," + NotePc + Kai + ",500", StockCalls},
        {"stock cut inside a quoted field", "STOCKD.DAT", StockHeader + Stock1 + Stock2Fields.chopped(5), StockCalls},
        {"stock cut inside a 2-byte character", "STOCKD.DAT", StockHeader + Stock1 + "00-0002," + NotePc + Kai.left(1),
         StockCalls},
        {"stock cut in its header line", "STOCKD.DAT", StockHeader.left(11), StockCalls}, // 品番,商品名
        // The program ends every line of a .DAT, the last one too: a .DAT
        // that stops without a line end was cut, however whole it looks.
        {"stock .DAT whose whole last record lacks its CR LF", "STOCKD.DAT", StockHeader + Stock1 + Stock2, StockCalls},
        {"stock .DAT ending in a lone CR", "STOCKD.DAT", StockHeader + Stock1 + Stock2 + "\r", StockCalls},
        {"stock .DAT ending in 0x1A right after its last record", "STOCKD.DAT", StockHeader + Stock1 + Stock2 + "\x1A",
         StockCalls},
        {"stock .DAT of 0 bytes", "STOCKD.DAT", QByteArray(), StockCalls},
        {"sales .DAT cut inside the last gross profit", "SALESD.DAT", SalesHeader + Sales1 + Sales2.chopped(2),
         SalesCalls},
        {"sales .DAT of 0 bytes", "SALESD.DAT", QByteArray(), SalesCalls},
        {"cost .DAT cut inside the last booking date", "COSTD.DAT", CostHeader + Cost1.chopped(1), CostCalls},
        {"cost .DAT of 0 bytes", "COSTD.DAT", QByteArray(), CostCalls},
        {"working stock .CSV cut after a field", "STOCKD.CSV", StockHeader + Stock1 + "00-0002", StockCalls},
        {"sales cut inside the sale date", "SALESD.DAT", SalesHeader + Sales1 + Sales2.left(24), SalesCalls},
        {"cost cut after a field", "COSTD.DAT", CostHeader + Cost1Fields, CostCalls},
        {"history cut inside a 2-byte character", "INPST.CSV", HistoryHeader + History1 + "TradeNameEdit," + NotePc
                                                                     + Kai.left(1), HistoryCalls},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        emptyDataFolder();
        resetStores();
        store(c.file, c.csv);
        const QString path = dataPath(QString::fromLatin1(c.file));
        const QByteArray stored = readBytes(path);

        EXPECT_FALSE(c.calls.load());
        EXPECT_EQ(GetDataLoadResult(c.calls.set), DataLoadResult::Unreadable);
        EXPECT_EQ(GetDataLoadSource(c.calls.set), path);
        EXPECT_EQ(c.calls.count(), 0u);
        EXPECT_FALSE(c.calls.save());
        EXPECT_EQ(readBytes(path), stored);
        if (path.endsWith(QLatin1String(".DAT"))) { // no working copy of it is left to win later
            EXPECT_FALSE(QFile::exists(path.chopped(4) + QStringLiteral(".CSV")));
        }
    }
}

TEST_F(CutFiles, WholeFilesOfEveryShapeLoadRecordForRecord)
{
    auto verifyStock = [] {
        ASSERT_EQ(StockData.Records.size(), 2u);
        const StockRecord& r = StockData.Records[1];
        EXPECT_EQ(r.ItemNumber, QStringLiteral("00-0002"));
        EXPECT_EQ(r.TradeName, QStringLiteral("ノートPC改"));
        EXPECT_EQ(r.StockingFee, 500);
        EXPECT_EQ(r.Cost, 550);
        EXPECT_EQ(r.StockingDay, QStringLiteral("2024/03/02"));
        EXPECT_EQ(r.Description, QStringLiteral("15型, 白"));
        EXPECT_EQ(r.Stocktaking, 1);
        EXPECT_EQ(StockData.Records[0].Stocktaking, NOVALUE_LONG);
    };
    auto verifySales = [] {
        ASSERT_EQ(SalesData.size(), 2u);
        EXPECT_EQ(SalesData[1].SalesDay, QStringLiteral("2024/03/11"));
        EXPECT_EQ(SalesData[1].GrossProfit, 4250);
    };
    auto verifyCost = [] {
        ASSERT_EQ(CostData.size(), 1u);
        EXPECT_EQ(CostData[0].ExpenseTax, 30);
        EXPECT_EQ(CostData[0].AccountDay, 5);
    };
    auto verifyHistory = [] {
        ASSERT_EQ(InputHistory.size(), 2u);
        EXPECT_EQ(InputHistory[1].Order, QStringLiteral("20240302100000"));
    };
    const QByteArray stock = StockHeader + Stock1 + Stock2;
    const QByteArray quotedStock = StockHeader + Stock1 + "\"00-0002\",\"" + NotePc + Kai
                                   + "\",\"500\",\"50\",\"\",\"\",\"550\",\"1\",\"2024/03/02\",\"\",\"\",\"" + Model
                                   + "\",\"1\"";
    // 棚卸 moved to the front and a column 予備 that the program does not know.
    const QByteArray reorderedStock = Stocktaking + "," + StockHeader.chopped(7) + "," + Spare + "\r\n" + ","
                                      + Stock1.chopped(3) + ",x\r\n" + "1," + Stock2Fields + ",y";
    struct Case {
        const char* name;
        const char* file;
        QByteArray csv;
        const DataSetCalls& calls;
        void (*verify)();
    };
    const Case cases[] = {
        {"a whole .DAT", "STOCKD.DAT", stock + "\r\n", StockCalls, verifyStock},
        // A working .CSV may come from a text editor.
        {"a whole last record without a line end in a .CSV", "STOCKD.CSV", stock, StockCalls, verifyStock},
        {"LF line ends", "STOCKD.DAT", lfOnly(stock + "\r\n"), StockCalls, verifyStock},
        {"LF line ends, none after the last record", "STOCKD.CSV", lfOnly(stock), StockCalls, verifyStock},
        {"trailing empty lines and 0x1A", "STOCKD.DAT", stock + "\r\n\r\n\r\n\x1A", StockCalls, verifyStock},
        {"0x1A after the last line end, then anything", "STOCKD.DAT", stock + "\r\n\x1Ax,y", StockCalls, verifyStock},
        {"0x1A right after the last record in a .CSV", "STOCKD.CSV", stock + "\x1A", StockCalls, verifyStock},
        {"needless quotes", "STOCKD.DAT", quotedStock + "\r\n", StockCalls, verifyStock},
        {"columns in another order and an extra column", "STOCKD.DAT", reorderedStock + "\r\n", StockCalls,
         verifyStock},
        {"a whole sales .DAT", "SALESD.DAT", SalesHeader + Sales1 + Sales2 + "\r\n", SalesCalls, verifySales},
        {"sales .CSV without a last line end", "SALESD.CSV", SalesHeader + Sales1 + Sales2, SalesCalls, verifySales},
        {"a whole cost .DAT", "COSTD.DAT", CostHeader + Cost1 + "\r\n", CostCalls, verifyCost},
        {"cost .CSV without a last line end", "COSTD.CSV", CostHeader + Cost1, CostCalls, verifyCost},
        {"history without a last line end", "INPST.CSV", HistoryHeader + History1 + History2, HistoryCalls,
         verifyHistory},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        emptyDataFolder();
        resetStores();
        store(c.file, c.csv);
        EXPECT_TRUE(c.calls.load());
        EXPECT_EQ(GetDataLoadResult(c.calls.set), DataLoadResult::Loaded);
        c.verify();
        EXPECT_TRUE(c.calls.save());
    }
}

// The unreadable-file message names the file the load read: the .DAT, or the
// .CSV when one was already there before the load.
TEST_F(CutFiles, EachLoadTellsTheFileItRead)
{
    const QString dat = GetStockDataPath(true);
    const QString csv = GetStockDataPath(false);
    const QByteArray cut = StockHeader + "00-0001," + NotePc + Kai.left(1);

    store("STOCKD.DAT", cut);
    EXPECT_FALSE(LoadStockData());
    EXPECT_EQ(GetDataLoadSource(DataSet::Stock), dat);
    EXPECT_FALSE(QFile::exists(csv)); // no working copy of a damaged .DAT is left to win later
    store("STOCKD.DAT", StockHeader + Stock1); // the good .DAT put back from a backup
    EXPECT_TRUE(LoadStockData());
    EXPECT_EQ(StockData.Records.size(), 1u);
    store("STOCKD.CSV", cut); // a working .CSV that was there before the load
    EXPECT_FALSE(LoadStockData());
    EXPECT_EQ(GetDataLoadSource(DataSet::Stock), csv);
    EXPECT_TRUE(QFile::exists(csv)); // the user's own file stays

    emptyDataFolder();
    EXPECT_TRUE(LoadStockData()); // nothing stored: the .DAT is the file that would have been read
    EXPECT_EQ(GetDataLoadSource(DataSet::Stock), dat);
    store("STOCKD.DAT", StockHeader + Stock1);
    writeBytes(csv, QByteArray()); // an empty .CSV beside a stored .DAT is stale: the .DAT is read
    EXPECT_TRUE(LoadStockData());
    EXPECT_EQ(GetDataLoadSource(DataSet::Stock), dat);

    EXPECT_TRUE(LoadInputHistory());
    EXPECT_EQ(GetDataLoadSource(DataSet::InputHistory), GetInputHistoryPath());

    // A .DAT its user may not read makes no working copy and is named itself.
    emptyDataFolder();
    store("STOCKD.DAT", StockHeader + Stock1);
    ASSERT_EQ(::chmod(QFile::encodeName(dat).constData(), 0), 0);
    for (const QString& p : {programDir.path(), dataPath(QString())})
        ASSERT_TRUE(childprocess::giveToUnprivilegedUser(QFile::encodeName(p).toStdString()));
    const int status = childprocess::runInChild([&] {
        if (!childprocess::dropToUnprivilegedUser())
            return 10;
        if (LoadStockData() || GetDataLoadResult(DataSet::Stock) != DataLoadResult::Unreadable)
            return 11;
        return GetDataLoadSource(DataSet::Stock) == dat && !QFile::exists(csv) ? 0 : 12;
    });
    EXPECT_EQ(childprocess::exitCode(status), 0);
}

} // namespace
