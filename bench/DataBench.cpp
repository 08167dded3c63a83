// Load and save of the four data sets at the program's working size (751
// stock records and sales, 1,000 cost and input-history entries) and the
// quick-search filter over the stock list.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "data/QuorviDef.h"
#include "platform/settings/RegistryIniFile.h"
#include "platform/sys/ProgramFolder.h"

namespace {

// These counts match the sizes named in the BENCHMARK registrations below.
constexpr int StockCount = 751;
constexpr int CostCount = 1000;
constexpr int HistoryCount = 1000;

class DataSetsFixture {
public:
    // Both folder overrides are set before any load or save, so the runs read and write only the
    // temporary folders, which are removed with the fixture.
    DataSetsFixture()
    {
        setSettingsFolderOverride(settings_.path());
        setProgramFolderOverride(QFile::encodeName(program_.path()).toStdString());
        QDir(program_.path()).mkdir(QStringLiteral("DATA"));
        fill();
        LoadStockData(); // nothing stored yet: every set may be saved
        LoadSalesData();
        LoadCostData();
        LoadInputHistory();
        // The sets are refilled after the loads, so the saves write the full generated sets
        // whatever the loads left in memory.
        fill();
        SaveStockData();
        SaveSalesData();
        SaveCostData();
        SaveInputHistory();
    }

    // Each of the four global sets is cleared and rebuilt. Every stock record gets a sale with the
    // same item number, from "AB-0001" to "AB-0751". Descriptions hold CRLF, a comma and quotes,
    // so saving and loading have to carry them.
    static void fill()
    {
        StockData.Records.clear();
        SalesData.clear();
        CostData.clear();
        InputHistory.clear();
        for (int i = 0; i < StockCount; ++i) {
            StockRecord r;
            r.ItemNumber = QStringLiteral("AB-%1").arg(i + 1, 4, 10, QLatin1Char('0'));
            r.TradeName = QStringLiteral("ブランド腕時計 テスト品 No.%1").arg(i);
            r.Description = QStringLiteral("状態：良好\r\n付属品：箱、保証書\r\n備考, \"写真\" 参照");
            r.StockingFee = 10000 + i;
            r.StockingTax = 1000 + i;
            r.ProcessCost = 500;
            r.Cost = 11500 + i;
            r.StockingCount = 1;
            r.StockingDay = QStringLiteral("2024/03/15");
            r.Photo = r.ItemNumber + QStringLiteral(".jpg");
            r.Note = QStringLiteral("メモ");
            // Stocktaking alternates between 1 for odd indexes and NOVALUE_LONG for even ones.
            r.Stocktaking = i % 2 ? 1 : NOVALUE_LONG;
            StockData.Records.push_back(r);
            SalesRecord s;
            s.ItemNumber = r.ItemNumber;
            s.SellingPrice = 20000 + i;
            s.PaymentMoney = 19000 + i;
            s.SalesDay = QStringLiteral("2024/04/01");
            s.GrossProfit = 7500;
            SalesData.push_back(s);
        }
        for (int i = 0; i < CostCount; ++i) {
            CostRecord c;
            c.Breakdown = QStringLiteral("交通費");
            c.Summary = QStringLiteral("電車 %1").arg(i);
            c.Expense = 500;
            c.ExpenseTax = 50;
            // The day cycles from 1 to 28; for example, i = 30 gives "2024/03/03" and AccountDay
            // 3.
            c.PaymentDay = QStringLiteral("2024/03/%1").arg(i % 28 + 1, 2, 10, QLatin1Char('0'));
            c.AccountYear = 2024;
            c.AccountMonth = 3;
            c.AccountDay = i % 28 + 1;
            CostData.push_back(c);
        }
        // Each history stamp is fourteen characters long; i = 5 gives "20240315000005".
        for (int i = 0; i < HistoryCount; ++i)
            InputHistory.push_back(HistoryRecord{QStringLiteral("TradeNameEdit"), QStringLiteral("商品名 %1").arg(i),
                                                 QStringLiteral("20240315%1").arg(i, 6, 10, QLatin1Char('0'))});
    }

private:
    QTemporaryDir settings_;
    QTemporaryDir program_;
};

// Function-local static: the first benchmark to run builds the files, and every later one reuses
// them.
DataSetsFixture& fixture()
{
    static DataSetsFixture f;
    return f;
}

template <bool (*Load)()>
void BM_Load(benchmark::State& state)
{
    // Only the setup is done here; each iteration reads the files that the fixture's constructor
    // wrote.
    fixture();
    for (auto _ : state)
        benchmark::DoNotOptimize(Load());
}

template <bool (*Save)()>
void BM_Save(benchmark::State& state)
{
    fixture();
    // The sets are refilled so that a save run after a load benchmark still writes full-size data.
    DataSetsFixture::fill();
    for (auto _ : state)
        benchmark::DoNotOptimize(Save());
}

// Each pass looks up every record's sale and tests it against the search text, so the FindSales
// lookups are timed along with the match test.
void BM_QuickSearch(benchmark::State& state)
{
    fixture();
    DataSetsFixture::fill();
    SetQuickSearchText(QStringLiteral("ﾃｽﾄ品 no.75"));
    for (auto _ : state) {
        int matches = 0;
        for (StockRecord& r : StockData.Records) {
            SalesRecord sale;
            FindSales(r.ItemNumber, sale);
            matches += r.MatchesSearch(sale) ? 1 : 0;
        }
        benchmark::DoNotOptimize(matches);
    }
}

BENCHMARK(BM_Load<LoadStockData>)->Name("LoadStockData/751")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Save<SaveStockData>)->Name("SaveStockData/751")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load<LoadSalesData>)->Name("LoadSalesData/751")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Save<SaveSalesData>)->Name("SaveSalesData/751")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load<LoadCostData>)->Name("LoadCostData/1000")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Save<SaveCostData>)->Name("SaveCostData/1000")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load<LoadInputHistory>)->Name("LoadInputHistory/1000")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Save<SaveInputHistory>)->Name("SaveInputHistory/1000")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuickSearch)->Name("QuickSearchFilter/751")->Unit(benchmark::kMillisecond);

} // namespace
BENCHMARK_MAIN();
