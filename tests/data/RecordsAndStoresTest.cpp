/*
 * Tests the stock and sales record types and the global stores that hold them: default no-value
 * fields, the copy rules for the cached SearchText, the column tables, and the item-number
 * counters kept in the settings. It also covers item-number formatting and splitting, the search
 * for the next free number, and finding, updating and deleting in StockData and SalesData.
 * Counters flow from the settings through LoadItemNumberCounters into StockData, are changed with
 * SetItemNumbering, and go back with SaveItemNumberCounters. Date text is read by DecodeDateText
 * and written by FormatDateText.
 */
#include "DataTestSupport.h"

namespace {

StockRecord stock(const QString& itemNumber, const QString& tradeName = QString())
{
    StockRecord r;
    r.ItemNumber = itemNumber;
    r.TradeName = tradeName;
    return r;
}

// The price defaults to NOVALUE_LONG, the marker for no value, rather than to zero.
SalesRecord sale(const QString& itemNumber, int32_t price = NOVALUE_LONG)
{
    SalesRecord s;
    s.ItemNumber = itemNumber;
    s.SellingPrice = price;
    return s;
}

using Records = DataTest;

// Money and count fields start as NOVALUE_LONG. GetColumnText shows that marker as empty text for
// each kind 0 to 20, so an unset field is a blank cell, not 0.
TEST_F(Records, DefaultStockRecordHoldsNoValueNotZero)
{
    const StockRecord r;
    for (int32_t v : {r.StockingFee, r.StockingTax, r.ProcessCost, r.Expense, r.Cost, r.StockingCount, r.Stocktaking})
        EXPECT_EQ(v, NOVALUE_LONG);
    for (int kind = 0; kind <= 20; ++kind)
        EXPECT_TRUE(r.GetColumnText(kind).isEmpty()) << kind;
    const SalesRecord s;
    EXPECT_EQ(s.ShipmentCount, NOVALUE_LONG);
    EXPECT_EQ(s.GrossProfit, NOVALUE_LONG);
}

TEST_F(Records, SearchTextNeverTravelsWithACopy)
{
    StockRecord source = stock(QStringLiteral("AB-0001"), QStringLiteral("品"));
    source.SearchText = QStringLiteral("source");
    // Copy construction takes the data but not SearchText.
    const StockRecord copy(source);
    EXPECT_EQ(copy.ItemNumber, QStringLiteral("AB-0001"));
    EXPECT_TRUE(copy.SearchText.isEmpty());

    StockRecord target;
    target.SearchText = QStringLiteral("target");
    // Assignment also takes the data but keeps the target's own SearchText.
    target = source;
    EXPECT_EQ(target.TradeName, QStringLiteral("品"));
    EXPECT_EQ(target.SearchText, QStringLiteral("target"));

    // Records handed out by the store come without it; records kept in the
    // store keep their own when the store moves them.
    AddStock(source);
    StockData.Records[0].SearchText = QStringLiteral("kept");
    // A hundred more records after "AB-0001" must not lose the text that record 0 holds inside the
    // store, even if the store moves its records while growing.
    for (int i = 0; i < 100; ++i)
        AddStock(stock(QStringLiteral("X-%1").arg(i)));
    EXPECT_EQ(StockData.Records[0].SearchText, QStringLiteral("kept"));
    StockRecord out;
    ASSERT_TRUE(FindStock(out, QStringLiteral("AB-0001")));
    // FindStock hands out a copy, so the caller never sees the store's SearchText.
    EXPECT_TRUE(out.SearchText.isEmpty());
}

TEST_F(Records, SalesCopyKeepsShipmentCount)
{
    SalesRecord s = sale(QStringLiteral("A-0001"));
    s.ShipmentCount = 3;
    // Unlike SearchText on stock records, ShipmentCount is carried by a sales copy.
    const SalesRecord copy = s;
    EXPECT_EQ(copy.ShipmentCount, 3);
}

TEST_F(Records, ColumnTables)
{
    // Index i holds the column whose Kind is i, as the loop below checks. Name and Header can
    // differ, as in column 8, and column 20 has no header.
    EXPECT_EQ(StockDataColumns[20].Name, QStringLiteral("棚卸"));
    EXPECT_TRUE(StockDataColumns[20].Header.isEmpty());
    EXPECT_EQ(StockDataColumns[8].Name, QStringLiteral("加工費"));
    EXPECT_EQ(StockDataColumns[8].Header, QStringLiteral("経費"));
    EXPECT_EQ(StockDataColumns[9].Name, QStringLiteral("経費"));
    for (size_t i = 0; i < StockDataColumns.size(); ++i)
        EXPECT_EQ(StockDataColumns[i].Kind, static_cast<int>(i));
    EXPECT_EQ(CostDataColumns[6].Name, QStringLiteral("計上日"));
}

// One settings state, given to LoadItemNumberCounters, paired with the SignPart and
// ConsecutiveNumber it should leave in StockData.
struct CounterCase {
    const char* symbol; // nullptr: no setting
    const char* serial;
    const char* signPart;
    int32_t consecutive;
};

TEST_F(Records, ItemNumberCountersFromTheSettings)
{
    // With no settings, the counters are "00" and 0. An empty symbol gives "00" and 0 even though
    // the serial "25" is a number. A non-numeric serial reads as 0 while the symbol is kept. A
    // full-width symbol is kept as written.
    const CounterCase cases[] = {
        {nullptr, nullptr, "00", 0},
        {"", "25", "00", 0},
        {"AB", "x7", "AB", 0},
        {"ＡＢ", "42", "ＡＢ", 42},
    };
    for (const CounterCase& c : cases) {
        if (c.symbol) {
            WriteSetting(QStringLiteral("品番_記号部"), QString::fromUtf8(c.symbol));
            WriteSetting(QStringLiteral("品番_連番部"), QString::fromUtf8(c.serial));
        }
        // Junk values prove that the load overwrites both fields in every case, including when
        // nothing is stored.
        StockData.SignPart = QStringLiteral("junk");
        StockData.ConsecutiveNumber = 77;
        LoadItemNumberCounters();
        EXPECT_EQ(StockData.SignPart, QString::fromUtf8(c.signPart)) << c.signPart;
        EXPECT_EQ(StockData.ConsecutiveNumber, c.consecutive) << c.signPart;
    }
}

TEST_F(Records, CountersAreWrittenBack)
{
    WriteSetting(QStringLiteral("品番_記号部"), QStringLiteral("ZZ"));
    WriteSetting(QStringLiteral("品番_連番部"), QStringLiteral("12"));
    LoadItemNumberCounters();
    // SetItemNumbering replaces the loaded counters, and saving writes them back as text, so 34 is
    // stored as "34".
    SetItemNumbering(QStringLiteral("AB"), 34);
    EXPECT_TRUE(SaveItemNumberCounters());
    EXPECT_EQ(ReadSetting(QStringLiteral("品番_記号部"), QString()), QStringLiteral("AB"));
    EXPECT_EQ(ReadSetting(QStringLiteral("品番_連番部"), QString()), QStringLiteral("34"));
}

TEST_F(Records, FirstStartWritesTheDefaultCounters)
{
    // On a first start the load gives the defaults, and saving stores them, the serial as "0".
    LoadItemNumberCounters();
    EXPECT_TRUE(SaveItemNumberCounters());
    EXPECT_EQ(ReadSetting(QStringLiteral("品番_記号部"), QString()), QStringLiteral("00"));
    EXPECT_EQ(ReadSetting(QStringLiteral("品番_連番部"), QString()), QStringLiteral("0"));
}

// ---------------------------------------------------------------- item numbers

struct FormatCase {
    const char* symbol;
    uint32_t serial;
    int32_t branch;
    const char* expected;
};

TEST(ItemNumbers, Format)
{
    // The symbol is cut to four characters and the serial padded to at least four digits. A branch
    // is appended, padded to three digits, only when it is nonzero. A negative branch keeps its
    // minus, so -3 becomes "-003" after the joining hyphen. An empty symbol still gets its hyphen.
    const FormatCase cases[] = {
        {"ABCDE", 12, 0, "ABCD-0012"},
        {"A", 12, 3, "A-0012-003"},
        {"A", 12345, 0, "A-12345"},
        {"00", 1, 1000, "00-0001-1000"},
        {"AB", 0, 0, "AB-0000"},
        {"A", 12, -3, "A-0012--003"},
        {"テスト品番", 7, 1, "テスト品-0007-001"},
        {"", 5, 0, "-0005"},
    };
    for (const FormatCase& c : cases) {
        QString out = QStringLiteral("old");
        FormatItemNumber(out, QString::fromUtf8(c.symbol), c.serial, c.branch);
        EXPECT_EQ(out, QString::fromUtf8(c.expected)) << c.expected;
    }
    QString negative;
    // A serial that wrapped to a huge unsigned value is printed as signed: the cast of -12 gives
    // "-0012".
    FormatItemNumber(negative, QStringLiteral("A"), static_cast<uint32_t>(-12), 0);
    EXPECT_EQ(negative, QStringLiteral("A--0012"));
}

struct SplitCase {
    const char* number;
    bool result;
    const char* symbol;
    const char* serial;
    const char* branch;
};

TEST(ItemNumbers, Split)
{
    // Two or three hyphen-separated parts are accepted, and the third (branch) part is trimmed and
    // may be empty. Any other count still returns true but leaves all three outputs untouched.
    // Only empty text returns false.
    const SplitCase cases[] = {
        {"AB-0012", true, "AB", "0012", ""},
        {"AB-0012-003", true, "AB", "0012", "003"},
        {"A-0012-", true, "A", "0012", ""},
        {"A-0012- 003 ", true, "A", "0012", "003"},
        {"A-B-0012-003", true, "s", "n", "b"}, // four parts: outputs untouched
        {"A0012", true, "s", "n", "b"},        // one part: outputs untouched
        {"", false, "s", "n", "b"},
    };
    for (const SplitCase& c : cases) {
        QString symbol = QStringLiteral("s"), serial = QStringLiteral("n"), branch = QStringLiteral("b");
        EXPECT_EQ(SplitItemNumber(QString::fromUtf8(c.number), symbol, serial, branch), c.result) << c.number;
        EXPECT_EQ(symbol, QString::fromUtf8(c.symbol)) << c.number;
        EXPECT_EQ(serial, QString::fromUtf8(c.serial)) << c.number;
        EXPECT_EQ(branch, QString::fromUtf8(c.branch)) << c.number;
    }
}

// A counter state, the item numbers stored before the search, and the symbol and serial expected
// back.
struct NextFreeCase {
    const char* signPart;
    int32_t consecutive;
    std::vector<const char*> records;
    const char* symbol;
    int32_t serial;
};

TEST_F(Records, NextFreeItemNumber)
{
    // The search starts at the counter plus one and skips numbers already stored with the same
    // symbol and no branch. For example, counter 5 with 0006 and 0007 taken gives 8. Past 9999 it
    // gives an empty symbol and 0. A branch number, another symbol or the unpadded "00-6" does not
    // block 6. Counters of 0 or below start the search at 1.
    const NextFreeCase cases[] = {
        {"00", 5, {"00-0006", "00-0007"}, "00", 8},
        {"00", 9999, {}, "", 0},
        {"00", 10000, {}, "", 0},
        {"00", 9998, {"00-9999"}, "", 0},
        {"00", 5, {"00-0006-001", "AB-0006", "00-6"}, "00", 6},
        {"00", 0, {}, "00", 1},
        {"00", -5, {"00-0001"}, "00", 2},
        // A symbol longer than a stored number can hold is compared as stored.
        {"ABCDE", 0, {"ABCD-0001"}, "ABCDE", 2},
    };
    for (const NextFreeCase& c : cases) {
        // Each case needs empty stores, or earlier records would block its numbers.
        resetStores();
        SetItemNumbering(QString::fromUtf8(c.signPart), c.consecutive);
        for (const char* n : c.records)
            AddStock(stock(QString::fromUtf8(n)));
        // The seeds show that both outputs are written even when nothing is free.
        QString symbol = QStringLiteral("old");
        int32_t serial = -1;
        NextFreeItemNumber(symbol, serial);
        EXPECT_EQ(symbol, QString::fromUtf8(c.symbol)) << c.signPart << c.consecutive;
        EXPECT_EQ(serial, c.serial) << c.signPart << c.consecutive;
        EXPECT_EQ(StockData.ConsecutiveNumber, c.consecutive); // counters untouched
    }
}

// ---------------------------------------------------------------- stock store

using StockStoreOps = DataTest;

// FindStock compares the whole number exactly and case-sensitively, and a miss leaves out
// untouched. When numbers repeat, the record added first wins. FindStockByNumber formats its parts
// first, so branch 1 looks up "AB-0012-001".
TEST_F(StockStoreOps, FindsAreExactAndFirstMatchWins)
{
    AddStock(stock(QStringLiteral("AB-0012-001"), QStringLiteral("branch")));
    StockRecord out = stock(QStringLiteral("untouched"));
    EXPECT_FALSE(FindStock(out, QStringLiteral("AB-0012")));
    EXPECT_EQ(out.ItemNumber, QStringLiteral("untouched"));
    EXPECT_FALSE(FindStock(out, QStringLiteral("ab-0012-001")));

    AddStock(stock(QStringLiteral("AB-0012"), QStringLiteral("first")));
    AddStock(stock(QStringLiteral("AB-0012"), QStringLiteral("second")));
    ASSERT_TRUE(FindStockByNumber(out, QStringLiteral("AB"), 12, 0));
    EXPECT_EQ(out.TradeName, QStringLiteral("first"));
    ASSERT_TRUE(FindStockByNumber(out, QStringLiteral("AB"), 12, 1));
    EXPECT_EQ(out.TradeName, QStringLiteral("branch"));

    // Deleting the first of two duplicates exposes the second.
    EXPECT_TRUE(DeleteStock(QStringLiteral("AB-0012")));
    ASSERT_TRUE(FindStock(out, QStringLiteral("AB-0012")));
    EXPECT_EQ(out.TradeName, QStringLiteral("second"));
}

TEST_F(StockStoreOps, IndexUpdateAndDelete)
{
    AddStock(stock(QStringLiteral("A-0001"), QStringLiteral("a")));
    AddStock(stock(QStringLiteral("A-0002"), QStringLiteral("b")));
    AddStock(stock(QStringLiteral("A-0003"), QStringLiteral("c")));
    EXPECT_EQ(GetStockRecordCount(), 3);

    StockRecord out = stock(QStringLiteral("untouched"));
    EXPECT_FALSE(GetStockAt(out, -1));
    EXPECT_FALSE(GetStockAt(out, 3));
    EXPECT_EQ(out.ItemNumber, QStringLiteral("untouched"));
    ASSERT_TRUE(GetStockAt(out, 2));
    EXPECT_EQ(out.TradeName, QStringLiteral("c"));

    StockRecord changed = stock(QStringLiteral("A-0002"), QStringLiteral("B"));
    changed.Cost = 1650;
    EXPECT_TRUE(UpdateStock(changed));
    EXPECT_FALSE(UpdateStock(stock(QStringLiteral("A-0009"), QStringLiteral("x"))));
    EXPECT_FALSE(DeleteStock(QStringLiteral("A-0009")));
    EXPECT_EQ(GetStockRecordCount(), 3);

    EXPECT_TRUE(DeleteStock(QStringLiteral("A-0001")));
    ASSERT_TRUE(GetStockAt(out, 0));
    EXPECT_EQ(out.TradeName, QStringLiteral("B"));
    EXPECT_EQ(out.Cost, 1650);
    ASSERT_TRUE(GetStockAt(out, 1));
    EXPECT_EQ(out.TradeName, QStringLiteral("c"));
}

TEST_F(StockStoreOps, CollectBaseRecords)
{
    for (const char* n : {"AB-0012", "AB-0012-001", "AB-00120", "XY-0001", "AB-0012-002", "AB0012", "Q-AB-0012-9"})
        AddStock(stock(QString::fromUtf8(n)));
    std::vector<StockRecord> out{stock(QStringLiteral("stale"))};
    ASSERT_TRUE(CollectBaseRecords(QStringLiteral("AB-0012"), out));
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].ItemNumber, QStringLiteral("AB-0012"));
    EXPECT_EQ(out[1].ItemNumber, QStringLiteral("AB-0012-001"));
    EXPECT_EQ(out[2].ItemNumber, QStringLiteral("AB-0012-002"));
    EXPECT_FALSE(CollectBaseRecords(QStringLiteral("AB-12"), out));
    EXPECT_TRUE(out.empty());
}

TEST_F(StockStoreOps, ColumnText)
{
    StockRecord r = stock(QStringLiteral("A-0001"), QStringLiteral("name"));
    r.ProcessCost = 1500;
    r.StockingFee = -1234567;
    r.Stocktaking = 1;
    r.Note = QStringLiteral("note");
    EXPECT_EQ(r.GetColumnText(8), QStringLiteral("1500"));
    EXPECT_EQ(r.GetColumnText(6), QStringLiteral("-1234567"));
    EXPECT_EQ(r.GetColumnText(20), QStringLiteral("1"));
    EXPECT_EQ(r.GetColumnText(18), QStringLiteral("note"));
    for (int kind : {3, 4, 5, 11, 13, 14, 15, 16, -1, 21})
        EXPECT_TRUE(r.GetColumnText(kind).isEmpty()) << kind;
}

// ---------------------------------------------------------------- sales store

using SalesStoreOps = DataTest;

TEST_F(SalesStoreOps, AddKeepsItemNumberOrder)
{
    AddSales(sale(QStringLiteral("C-0001")));
    AddSales(sale(QStringLiteral("A-0001")));
    AddSales(sale(QStringLiteral("B-0001")));
    AddSales(sale(QStringLiteral("A-0001-001")));
    AddSales(sale(QStringLiteral("a-0001")));
    std::vector<QString> order;
    for (const SalesRecord& s : SalesData)
        order.push_back(s.ItemNumber);
    EXPECT_EQ(order, (std::vector<QString>{QStringLiteral("A-0001"), QStringLiteral("A-0001-001"), QStringLiteral("B-0001"),
                                          QStringLiteral("C-0001"), QStringLiteral("a-0001")}));
}

TEST_F(SalesStoreOps, FindMissClearsOnlyTheItemNumber)
{
    AddSales(sale(QStringLiteral("A-0001"), 500));
    SalesRecord out = sale(QStringLiteral("X"), 999);
    out.SalesDay = QStringLiteral("2024/01/01");
    EXPECT_FALSE(FindSales(QStringLiteral("B-0001"), out));
    EXPECT_TRUE(out.ItemNumber.isEmpty());
    EXPECT_EQ(out.SellingPrice, 999);
    EXPECT_EQ(out.SalesDay, QStringLiteral("2024/01/01"));
    ASSERT_TRUE(FindSales(QStringLiteral("A-0001"), out));
    EXPECT_EQ(out.SellingPrice, 500);
}

TEST_F(SalesStoreOps, LookupByItemNumberGivesWhatFindSalesGives)
{
    // SalesData is set directly, unsorted and with a repeated number. The lookup built from it
    // afterwards must agree with FindSales on presence and price for each number, including the
    // lower-case one and the empty one.
    SalesData = {sale(QStringLiteral("B-0001"), 1), sale(QStringLiteral("A-0001"), 2), sale(QStringLiteral("B-0001"), 3)};
    const SalesByItemNumber sales;
    for (const QString& number : {QStringLiteral("A-0001"), QStringLiteral("B-0001"), QStringLiteral("b-0001"), QString()}) {
        SalesRecord viaFind;
        const bool found = FindSales(number, viaFind);
        const SalesRecord* viaLookup = sales.find(number);
        ASSERT_EQ(viaLookup != nullptr, found) << number.toStdString();
        if (found) {
            EXPECT_EQ(viaLookup->SellingPrice, viaFind.SellingPrice) << number.toStdString();
        }
    }
}

TEST_F(SalesStoreOps, UpdateAndDelete)
{
    AddSales(sale(QStringLiteral("A-0001"), 1));
    AddSales(sale(QStringLiteral("B-0001"), 2));
    SalesRecord changed = sale(QStringLiteral("B-0001"), 20);
    changed.ShipmentCount = 1;
    EXPECT_TRUE(UpdateSales(changed));
    EXPECT_FALSE(UpdateSales(sale(QStringLiteral("C-0001"), 3)));
    SalesRecord out;
    ASSERT_TRUE(FindSales(QStringLiteral("B-0001"), out));
    EXPECT_EQ(out.SellingPrice, 20);
    EXPECT_EQ(out.ShipmentCount, 1);
    EXPECT_FALSE(DeleteSales(QStringLiteral("C-0001")));
    EXPECT_TRUE(DeleteSales(QStringLiteral("A-0001")));
    ASSERT_EQ(SalesData.size(), 1u);
    EXPECT_EQ(SalesData[0].ItemNumber, QStringLiteral("B-0001"));
}

// ---------------------------------------------------------------- dates

struct DateCase {
    const char* text;
    bool ok;
    int year, month, day;
};

TEST(Dates, DecodeIsAFixedYearMonthDayReader)
{
    // Only the form year/month/day is accepted: four ASCII digits for the year, one or two digits
    // for the month and day, and surrounding spaces allowed. The day must exist in that month,
    // with leap years following the Gregorian century rule. Other separators, trailing text,
    // three-digit months and full-width digits are rejected.
    const DateCase cases[] = {
        {"2024/03/15", true, 2024, 3, 15},
        {"2024/2/29", true, 2024, 2, 29},
        {" 2024/12/1 ", true, 2024, 12, 1},
        {"2000/02/29", true, 2000, 2, 29},
        {"2024/02/30", false, 0, 0, 0},
        {"2023/02/29", false, 0, 0, 0},
        {"1900/02/29", false, 0, 0, 0},
        {"2024/13/01", false, 0, 0, 0},
        {"2024/00/10", false, 0, 0, 0},
        {"", false, 0, 0, 0},
        {"24/03/15", false, 0, 0, 0},
        {"2024-03-15", false, 0, 0, 0},
        {"2024/03/15x", false, 0, 0, 0},
        {"2024/003/15", false, 0, 0, 0},
        {"１２３４/01/01", false, 0, 0, 0},
    };
    for (const DateCase& c : cases) {
        int y = -1, m = -1, d = -1;
        EXPECT_EQ(DecodeDateText(QString::fromUtf8(c.text), y, m, d), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(y, c.year) << c.text;
            EXPECT_EQ(m, c.month) << c.text;
            EXPECT_EQ(d, c.day) << c.text;
        } else {
            // A failed decode leaves all three outputs as they were.
            EXPECT_EQ(y, -1) << c.text; // outputs untouched
            EXPECT_EQ(m, -1) << c.text;
            EXPECT_EQ(d, -1) << c.text;
        }
    }
    SalesRecord s;
    s.SalesDay = QStringLiteral("2024/03/15");
    int y = 0, m = 0, d = 0;
    // DecodeSalesDay reads the record's SalesDay by the same rule.
    EXPECT_TRUE(s.DecodeSalesDay(y, m, d));
    EXPECT_EQ(m, 3);
    // FormatDateText pads the month and day to two digits.
    EXPECT_EQ(FormatDateText(2024, 3, 5), QStringLiteral("2024/03/05"));
}

} // namespace
