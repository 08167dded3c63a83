// Which data sets hold unsaved changes: every routine that changes a store
// marks its data set, a load or a save that worked clears the mark.
#include "DataTestSupport.h"

#include <functional>
#include <string>
#include <vector>

namespace {

constexpr DataSet AllSets[] = {DataSet::Stock, DataSet::Sales, DataSet::Cost, DataSet::InputHistory};

const char* nameOf(DataSet set)
{
    switch (set) {
    case DataSet::Stock: return "stock";
    case DataSet::Sales: return "sales";
    case DataSet::Cost: return "cost";
    case DataSet::InputHistory: return "history";
    }
    return "?";
}

// The names of the data sets marked as changed.
std::vector<std::string> changedSets()
{
    std::vector<std::string> sets;
    for (DataSet set : AllSets)
        if (IsDataSetChanged(set))
            sets.push_back(nameOf(set));
    return sets;
}

const QString Key = QStringLiteral("TradeNameEdit");

class DataSetChanges : public DataTest {
protected:
    // One item with its sale and one history entry, with no change marked.
    void seed()
    {
        StockRecord stock;
        stock.ItemNumber = QStringLiteral("00-0001");
        StockData.Records.push_back(stock);
        SalesRecord sale;
        sale.ItemNumber = QStringLiteral("00-0001");
        SalesData.push_back(sale);
        InputHistory.push_back(HistoryRecord{Key, QStringLiteral("りんご"), QStringLiteral("20240101000000")});
        for (DataSet set : AllSets)
            ClearDataSetChanged(set);
    }
};

TEST_F(DataSetChanges, EveryChangeOfAStoreMarksItsDataSetAndNothingElseDoes)
{
    StockRecord changed;
    changed.ItemNumber = QStringLiteral("00-0001");
    changed.Stocktaking = 1;
    SalesRecord sold;
    sold.ItemNumber = QStringLiteral("00-0001");
    sold.SellingPrice = 500;
    StockRecord other;
    other.ItemNumber = QStringLiteral("00-0002");
    SalesRecord otherSale;
    otherSale.ItemNumber = QStringLiteral("00-0002");

    struct Case {
        const char* name;
        std::function<void()> act;
        std::vector<std::string> marked;
    };
    const Case cases[] = {
        {"AddStock", [&] { AddStock(other); }, {"stock"}},
        {"UpdateStock (a stocktaking mark)", [&] { UpdateStock(changed); }, {"stock"}},
        {"DeleteStock", [] { DeleteStock(QStringLiteral("00-0001")); }, {"stock"}},
        {"AddSales", [&] { AddSales(otherSale); }, {"sales"}},
        {"UpdateSales", [&] { UpdateSales(sold); }, {"sales"}},
        {"DeleteSales", [] { DeleteSales(QStringLiteral("00-0001")); }, {"sales"}},
        {"AddInputHistory (new)", [] { AddInputHistory(Key, QStringLiteral("みかん")); }, {"history"}},
        {"AddInputHistory (used again)", [] { AddInputHistory(Key, QStringLiteral("りんご")); }, {"history"}},
        {"DeleteInputHistory", [] { DeleteInputHistory(Key, QStringLiteral("りんご")); }, {"history"}},
        // Calls that find nothing to change.
        {"UpdateStock of a missing item", [&] { UpdateStock(other); }, {}},
        {"DeleteStock of a missing item", [] { DeleteStock(QStringLiteral("00-0002")); }, {}},
        {"UpdateSales of a missing sale", [&] { UpdateSales(otherSale); }, {}},
        {"DeleteSales of a missing sale", [] { DeleteSales(QStringLiteral("00-0002")); }, {}},
        {"AddInputHistory of an empty text", [] { AddInputHistory(Key, QString()); }, {}},
        {"DeleteInputHistory of a missing entry", [] { DeleteInputHistory(Key, QStringLiteral("みかん")); }, {}},
        // Reading, the item-number counters (kept in the settings) and the
        // sorts of stores already in order.
        {"reading",
         [] {
             StockRecord r;
             SalesRecord s;
             std::vector<StockRecord> base;
             QStringList history;
             FindStock(r, QStringLiteral("00-0001"));
             GetStockAt(r, 0);
             CollectBaseRecords(QStringLiteral("00-0001"), base);
             FindSales(QStringLiteral("00-0001"), s);
             GetInputHistory(Key, history);
             r.MatchesSearch(s);
         },
         {}},
        {"item numbering",
         [] {
             QString symbol;
             int32_t serial = 0;
             NextFreeItemNumber(symbol, serial);
             SetItemNumbering(QStringLiteral("AB"), 12);
         },
         {}},
        {"sorts", [] { SortSalesData(); SortCostData(); SortInputHistory(); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetStores();
        seed();
        c.act();
        EXPECT_EQ(changedSets(), c.marked);
    }
}

// A save that worked and every load clear the mark; a save that failed keeps
// it, so that the change is still written at the next chance.
TEST_F(DataSetChanges, SavingClearsTheMarkOnlyWhenItWorkedAndLoadingClearsIt)
{
    struct Case {
        DataSet set;
        bool (*save)();
        bool (*load)();
    };
    const Case cases[] = {
        {DataSet::Stock, SaveStockData, LoadStockData},
        {DataSet::Sales, SaveSalesData, LoadSalesData},
        {DataSet::Cost, SaveCostData, LoadCostData},
        {DataSet::InputHistory, SaveInputHistory, LoadInputHistory},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(nameOf(c.set));
        ASSERT_TRUE(c.load()); // nothing stored yet
        MarkDataSetChanged(c.set);
        setDataSaveStepHook([](DataSaveStep) { return false; });
        EXPECT_FALSE(c.save());
        EXPECT_TRUE(IsDataSetChanged(c.set));
        setDataSaveStepHook({});
        EXPECT_TRUE(c.save());
        EXPECT_FALSE(IsDataSetChanged(c.set));

        MarkDataSetChanged(c.set);
        EXPECT_TRUE(c.load());
        EXPECT_FALSE(IsDataSetChanged(c.set));
        EXPECT_EQ(changedSets(), std::vector<std::string>{});
    }
}

} // namespace
