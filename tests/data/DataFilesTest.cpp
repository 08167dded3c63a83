// The data files against fixtures made independently of our encoder: every
// hex text below is the CP932 encoding (by Python's cp932 codec) of the CSV
// text in the comment before it, inverted byte by byte where it is a .DAT.
#include "DataTestSupport.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include "platform/sys/FileIo.h"

namespace {

QByteArray hex(std::initializer_list<const char*> parts)
{
    QByteArray text;
    for (const char* p : parts)
        text += p;
    return QByteArray::fromHex(text);
}

// Builds a record with only the item number set; every other field keeps what StockRecord's
// default construction gives, so each test sets just the fields it checks.
StockRecord stock(const QString& itemNumber)
{
    StockRecord r;
    r.ItemNumber = itemNumber;
    return r;
}

// 品番,商品名,仕入,仕入税,加工費,経費,原価,仕入個数,仕入日,写真,備考,商品説明,棚卸
const QByteArray StockHeader = hex({"956994d42c8fa4956996bc2c8e6493fc2c8e6493fc90c52c89c18d4894ef2c8c6f94ef2c8cb489bf2c8e",
                                    "6493fc8cc290942c8e6493fc93fa2c8eca905e2c94f58d6c2c8fa4956990e096be2c924989b50d0a"});

using DataFiles = DataTest;

TEST_F(DataFiles, Paths)
{
    const QString base = programDir.path() + QStringLiteral("/DATA/");
    EXPECT_EQ(GetStockDataPath(true), base + QStringLiteral("STOCKD.DAT"));
    EXPECT_EQ(GetStockDataPath(false), base + QStringLiteral("STOCKD.CSV"));
    EXPECT_EQ(GetSalesDataPath(true), base + QStringLiteral("SALESD.DAT"));
    EXPECT_EQ(GetCostDataPath(false), base + QStringLiteral("COSTD.CSV"));
    EXPECT_EQ(GetInputHistoryPath(), base + QStringLiteral("INPST.CSV"));
}

// A successful save leaves only STOCKD.DAT: the bytes are compared whole against a fixture, and no
// working .CSV may remain beside it.
TEST_F(DataFiles, StockSaveWritesTheInvertedFileOnly)
{
    // With nothing stored, the load succeeds and empties the store, so only the three records
    // added below are saved.
    ASSERT_TRUE(LoadStockData()); // nothing stored yet
    StockRecord a = stock(QStringLiteral("AB-0001"));
    a.TradeName = QStringLiteral("テスト,品");
    a.StockingFee = 1500;
    a.StockingTax = 150;
    a.Cost = 1650;
    a.StockingCount = 1;
    a.StockingDay = QStringLiteral("2024/03/15");
    // A real CR LF inside the description; it is written as the escaped text shown in the comment
    // below and must come back as CR LF.
    a.Description = QStringLiteral("a\r\nb");
    a.Stocktaking = 1;
    StockRecord b = stock(QStringLiteral("AB-0002"));
    // The trailing LF is dropped from this single-line cell, so the name reloads as ソファ.
    b.TradeName = QStringLiteral("ソファ\n");
    // A negative fee is written as -5, with no quotes.
    b.StockingFee = -5;
    b.StockingDay = QStringLiteral("2024/12/01");
    b.Photo = QStringLiteral("AB-0002.jpg");
    b.Note = QStringLiteral("say \"hi\"");
    // The C++ text is ソ, r, backslash, n. Only the four-character escape for CR LF is decoded on
    // load, so this lone backslash-n reloads unchanged.
    b.Description = QStringLiteral("ソr\\n");
    StockRecord c = stock(QStringLiteral("AB-0003"));
    // Each lone LF and lone CR is turned into CR LF before escaping. That gives three escapes
    // here, and the reload yields x\r\ny\r\nz\r\n.
    c.Description = QStringLiteral("x\ny\rz\r\n");
    for (const StockRecord& r : {a, b, c})
        AddStock(r);

    ASSERT_TRUE(SaveStockData());
    EXPECT_FALSE(QFile::exists(dataPath(QStringLiteral("STOCKD.CSV"))));
    // The header, then
    // AB-0001,"テスト,品",1500,150,,,1650,1,2024/03/15,,,a\r\nb,1
    // AB-0002,ソファ,-5,,,,,,2024/12/01,AB-0002.jpg,"say ""hi""",ソr\n,
    // AB-0003,,,,,,,,,,,x\r\ny\r\nz\r\n,
    // (\r\n here being the four characters backslash, r, backslash, n).
    const QByteArray expected = hex({
        "6a966b2bd3705b6a966943d3719b6c03d3719b6c036f3ad3763e72b76b10d373906b10d3734b7640d3719b6c03733d6f",
        "6bd3719b6c036c05d371356fa1d36b0a7293d3705b6a966f1f6941d36db6764af2f5bebdd2cfcfcfced3dd7c9a7ca77c",
        "98d36a96ddd3cecacfcfd3cecacfd3d3d3cec9cacfd3ced3cdcfcdcbd0cfccd0cecad3d3d39ea38da3919dd3cef2f5be",
        "bdd2cfcfcfcdd37ca37c8b7cbfd3d2cad3d3d3d3d3d3cdcfcdcbd0cecdd0cfced3bebdd2cfcfcfcdd1958f98d3dd8c9e",
        "86dfdddd9796ddddddd37ca38da391d3f2f5bebdd2cfcfcfccd3d3d3d3d3d3d3d3d3d3d387a38da39186a38da39185a3",
        "8da391d3f2f5",
    });
    const QByteArray dat = readBytes(dataPath(QStringLiteral("STOCKD.DAT")));
    // Comparing hex texts makes a failure print the differing bytes, not raw CP932.
    EXPECT_EQ(dat.toHex(), expected.toHex());
    // Inverting the header bytes again gives back the plain header, so the inversion is its own
    // reverse.
    EXPECT_EQ(invert(dat.left(StockHeader.size())), StockHeader);

    // Every line break comes back as CR LF; the typed ソr\n stays as it was.
    ASSERT_TRUE(LoadStockData());
    ASSERT_EQ(GetStockRecordCount(), 3);
    StockRecord out;
    GetStockAt(out, 0);
    EXPECT_EQ(out.Description, QStringLiteral("a\r\nb"));
    EXPECT_EQ(out.TradeName, QStringLiteral("テスト,品"));
    // ProcessCost was never set. It is saved as an empty cell, and an empty numeric cell loads as
    // NOVALUE_LONG.
    EXPECT_EQ(out.ProcessCost, NOVALUE_LONG);
    EXPECT_EQ(out.Stocktaking, 1);
    GetStockAt(out, 1);
    EXPECT_EQ(out.TradeName, QStringLiteral("ソファ"));
    EXPECT_EQ(out.Note, QStringLiteral("say \"hi\""));
    EXPECT_EQ(out.Description, QStringLiteral("ソr\\n"));
    EXPECT_EQ(out.Stocktaking, NOVALUE_LONG);
    GetStockAt(out, 2);
    EXPECT_EQ(out.Description, QStringLiteral("x\r\ny\r\nz\r\n"));
}

// The header names the columns in a new order and adds 経費合計, which the program has no field for.
// Cells are matched by name, the unknown column is ignored, and absent columns such as 仕入税 and 仕入日
// load as no value or as empty text.
TEST_F(DataFiles, StockLoadReadsColumnsByName)
{
    // 棚卸,品番,商品説明,経費合計,商品名,仕入
    // 1,AB-0009,line1\r\nline2,999,"ﾃｽﾄ ""品""",1200
    // ,AB-0010,,,,abc
    writeBytes(dataPath(QStringLiteral("STOCKD.DAT")),
               hex({"6db6764ad36a966b2bd3705b6a966f1f6941d373906b1072787389d3705b6a966943d3719b6c03f2f5ced3bebdd2cfcf",
                    "cfc6d39396919acea38da3919396919acdd3c6c6c6d3dd3c423bdfdddd6a96ddddddd3cecdcfcff2f5d3bebdd2cfcfce",
                    "cfd3d3d3d39e9d9cf2f5"}));
    ASSERT_TRUE(LoadStockData());
    EXPECT_EQ(GetDataLoadResult(DataSet::Stock), DataLoadResult::Loaded);
    // Loading a .DAT leaves a decoded .CSV working copy, which the next load prefers.
    EXPECT_TRUE(QFile::exists(dataPath(QStringLiteral("STOCKD.CSV")))); // made from the .DAT, kept
    ASSERT_EQ(GetStockRecordCount(), 2);
    StockRecord out;
    GetStockAt(out, 0);
    EXPECT_EQ(out.ItemNumber, QStringLiteral("AB-0009"));
    EXPECT_EQ(out.TradeName, QStringLiteral("ﾃｽﾄ \"品\""));
    EXPECT_EQ(out.Description, QStringLiteral("line1\r\nline2"));
    EXPECT_EQ(out.StockingFee, 1200);
    // 仕入税 is not in this file's header, so the field gets no value, not 0.
    EXPECT_EQ(out.StockingTax, NOVALUE_LONG);
    EXPECT_EQ(out.Stocktaking, 1);
    EXPECT_TRUE(out.StockingDay.isEmpty());
    GetStockAt(out, 1);
    EXPECT_EQ(out.StockingFee, 0); // "abc" as the table engine reads a number
    EXPECT_EQ(out.Stocktaking, NOVALUE_LONG);

    // Saved back with the file's own 13 columns; 経費合計 is gone.
    ASSERT_TRUE(SaveStockData());
    // The save ignores the loaded file's column order and writes the program's own header. Cells
    // follow that order, with the line break escaped again.
    const QByteArray expected =
        hex({"956994d42c8fa4956996bc2c8e6493fc2c8e6493fc90c52c89c18d4894ef2c8c6f94ef2c8cb489bf2c8e6493fc8cc290",
             "942c8e6493fc93fa2c8eca905e2c94f58d6c2c8fa4956990e096be2c924989b50d0a41422d303030392c22c3bdc42022",
             "2295692222222c313230302c2c2c2c2c2c2c2c2c6c696e65315c725c6e6c696e65322c310d0a41422d303031302c2c30",
             "2c2c2c2c2c2c2c2c2c2c0d0a"});
    // The .DAT is inverted back so the fixture can be given as plain CSV.
    EXPECT_EQ(invert(readBytes(dataPath(QStringLiteral("STOCKD.DAT")))).toHex(), expected.toHex());
}

// The file lists C, A, B. The load sorts by item number, so the indices below see A-0001, B-0001,
// C-0001.
TEST_F(DataFiles, SalesAreReadSortedAndWrittenInItemNumberOrder)
{
    // 品番,販売価格,振込金額,販売日,粗利
    // C-0001,3000,2900,2024/04/01,"12,345"
    // A-0001,,,2024/04/02,",-5"
    // B-0001,100,90,2024/04/03,"-1,000"
    writeBytes(dataPath(QStringLiteral("SALESD.DAT")),
               hex({"6a966b2bd36b336b7b76407596d36faa7261741f7585d36b336b7b6c05d36e9a6867f2f5bcd2cfcfcfced3cccfcfcfd3",
                    "cdc6cfcfd3cdcfcdcbd0cfcbd0cfced3ddcecdd3cccbcaddf2f5bed2cfcfcfced3d3d3cdcfcdcbd0cfcbd0cfcdd3ddd3",
                    "d2caddf2f5bdd2cfcfcfced3cecfcfd3c6cfd3cdcfcdcbd0cfcbd0cfccd3ddd2ced3cfcfcfddf2f5"}));
    ASSERT_TRUE(LoadSalesData());
    ASSERT_EQ(SalesData.size(), 3u);
    EXPECT_EQ(SalesData[0].ItemNumber, QStringLiteral("A-0001"));
    // ",-5" is rejected as a whole, giving NOVALUE_LONG, and is not read as -5 with the comma
    // dropped.
    EXPECT_EQ(SalesData[0].GrossProfit, NOVALUE_LONG);
    EXPECT_EQ(SalesData[0].SellingPrice, NOVALUE_LONG);
    EXPECT_EQ(SalesData[1].GrossProfit, -1000);
    // The quoted "12,345" loses its grouping comma and becomes 12345.
    EXPECT_EQ(SalesData[2].GrossProfit, 12345);
    // There is no shipment-count column in the sales file, so the field always loads as
    // NOVALUE_LONG.
    EXPECT_EQ(SalesData[2].ShipmentCount, NOVALUE_LONG);
    EXPECT_EQ(SalesData[2].SalesDay, QStringLiteral("2024/04/01"));

    // The record is added and deleted by item number before the save. The output must hold only
    // the three loaded rows, so DeleteSales has to remove exactly this one.
    SalesRecord extra;
    extra.ItemNumber = QStringLiteral("A-0000");
    extra.ShipmentCount = 1; // not stored
    AddSales(extra);
    DeleteSales(QStringLiteral("A-0000"));
    ASSERT_TRUE(SaveSalesData());
    EXPECT_FALSE(QFile::exists(dataPath(QStringLiteral("SALESD.CSV"))));
    // 品番,販売価格,振込金額,販売日,粗利 / A-0001,,,2024/04/02, / B-0001,100,90,2024/04/03,-1000 /
    // C-0001,3000,2900,2024/04/01,12345
    const QByteArray expected =
        hex({"956994d42c94cc948489bf8a692c90558d9e8be08a7a2c94cc948493fa2c916597980d0a412d303030312c2c2c323032",
             "342f30342f30322c0d0a422d303030312c3130302c39302c323032342f30342f30332c2d313030300d0a432d30303031",
             "2c333030302c323930302c323032342f30342f30312c31323334350d0a"});
    EXPECT_EQ(invert(readBytes(dataPath(QStringLiteral("SALESD.DAT")))).toHex(), expected.toHex());
}

// Each case becomes one quoted sales cell, and the loaded GrossProfit is checked against the
// expected value. NOVALUE_LONG marks a rejected text.
TEST_F(DataFiles, GrossProfitText)
{
    struct Case {
        const char* cell;
        int32_t value;
    };
    const Case cases[] = {
        {"12,345", 12345},
        {",-5", NOVALUE_LONG},
        {"-1,000", -1000},
        {"+5", NOVALUE_LONG},
        {" 5", NOVALUE_LONG},
        {"5 ", NOVALUE_LONG},
        {"999999999999999999999999999999999", NOVALUE_LONG}, // 33 digits
        {"00000000000000000000000000000042", 42},              // 32 bytes
        {"99999999999", NOVALUE_LONG},                       // beyond 32 bits
        {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},
        {"2147483648", NOVALUE_LONG},
        {"-", 0},
        {",,", 0},
        {"1-2", NOVALUE_LONG},
        {"", NOVALUE_LONG},
    };
    // The file has only the item-number and gross-profit columns; the other sales fields load as
    // no value.
    QByteArray csv = "\x95\x69\x94\xd4,\x91\x65\x97\x98\r\n"; // 品番,粗利
    for (size_t i = 0; i < std::size(cases); ++i)
        csv += "S-" + QByteArray::number(static_cast<int>(i) + 10) + ",\"" + cases[i].cell + "\"\r\n";
    writeBytes(dataPath(QStringLiteral("SALESD.CSV")), csv);
    ASSERT_TRUE(LoadSalesData());
    // Every row loads, even where its gross profit was rejected.
    ASSERT_EQ(SalesData.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(SalesData[i].GrossProfit, cases[i].value) << cases[i].cell;
}

// The file carries a 経費合計 column, which is dropped on save. An empty booking date is filled from
// the payment date, and the records are ordered by booking date.
TEST_F(DataFiles, CostBookingDates)
{
    // 内訳,摘要,経費,経費税,経費合計,支払日,計上日
    // 交通費,電車,500,50,550,2024/03/15,
    // 消耗品,梱包材,1000,100,1100,2024/01/10,2024/01/31
    // 不明,x,1,,,未定,いつか
    // 空,y,2,,,,
    writeBytes(dataPath(QStringLiteral("COSTD.DAT")),
               hex({"6c1f690cd36cba6889d373906b10d373906b106f3ad373906b1072787389d371876a5a6c05d37389701c6c05f2f5730f",
                    "6d356b10d36c9b712bd3cacfcfd3cacfd3cacacfd3cdcfcdcbd0cfccd0cecad3f2f5703e692a6a96d372546a107221d3",
                    "cecfcfcfd3cecfcfd3cececfcfd3cdcfcdcbd0cfced0cecfd3cdcfcdcbd0cfced0cccef2f56a8c6941d387d3ced3d3d3",
                    "695d6d17d37d5d7d3d7d56f2f5740cd386d3cdd3d3d3d3f2f5"}));
    ASSERT_TRUE(LoadCostData());
    ASSERT_EQ(CostData.size(), 4u);
    // Undecodable booking dates first, in file order; then by date.
    EXPECT_EQ(CostData[0].Breakdown, QStringLiteral("不明"));
    EXPECT_EQ(CostData[1].Breakdown, QStringLiteral("空"));
    // 2024/01/31 sorts before 2024/03/15.
    EXPECT_EQ(CostData[2].AccountDay, 31);
    const CostRecord& travel = CostData[3];
    EXPECT_EQ(travel.Breakdown, QStringLiteral("交通費"));
    EXPECT_EQ(travel.Expense, 500);
    EXPECT_EQ(travel.ExpenseTax, 50);
    // The booking date was empty, so (2024, 3, 15) comes from the payment date 2024/03/15.
    EXPECT_EQ(std::tie(travel.AccountYear, travel.AccountMonth, travel.AccountDay), std::make_tuple(2024, 3, 15));

    // The filled-in booking date is now written out. The unreadable date texts are written back as
    // they were read.
    ASSERT_TRUE(SaveCostData());
    // 内訳,摘要,経費,経費税,支払日,計上日 / 不明,x,1,,未定,いつか / 空,y,2,,, /
    // 消耗品,梱包材,1000,100,2024/01/10,2024/01/31 / 交通費,電車,500,50,2024/03/15,2024/03/15
    const QByteArray expected =
        hex({"93e096f32c934597762c8c6f94ef2c8c6f94ef90c52c8e7895a593fa2c8c768fe393fa0d0a957396be2c782c312c2c96",
             "a292e82c82a282c282a90d0a8bf32c792c322c2c2c0d0a8fc196d595692c8dab95ef8dde2c313030302c3130302c3230",
             "32342f30312f31302c323032342f30312f33310d0a8cf092ca94ef2c93648ed42c3530302c35302c323032342f30332f",
             "31352c323032342f30332f31350d0a"});
    EXPECT_EQ(invert(readBytes(dataPath(QStringLiteral("COSTD.DAT")))).toHex(), expected.toHex());
}

// Input history is stored as plain CP932 CSV, never inverted. Records are ordered by key, so
// OtherEdit comes before TradeNameEdit.
TEST_F(DataFiles, InputHistoryIsPlainCsvInKeyOrder)
{
    // キー,内容,順位 / TradeNameEdit,腕時計,20240315090000 / OtherEdit,"a,b",20240101000000
    writeBytes(dataPath(QStringLiteral("INPST.CSV")),
               hex({"834c815b2c93e097652c8f8788ca0d0a54726164654e616d65456469742c98728e9e8c762c3230323430333135303930",
                    "3030300d0a4f74686572456469742c22612c62222c32303234303130313030303030300d0a"}));
    ASSERT_TRUE(LoadInputHistory());
    ASSERT_EQ(InputHistory.size(), 2u);
    EXPECT_EQ(InputHistory[0].Key, QStringLiteral("OtherEdit"));
    EXPECT_EQ(InputHistory[0].Content, QStringLiteral("a,b"));
    EXPECT_EQ(InputHistory[1].Content, QStringLiteral("腕時計"));
    EXPECT_EQ(InputHistory[1].Order, QStringLiteral("20240315090000"));

    ASSERT_TRUE(SaveInputHistory());
    const QByteArray expected =
        hex({"834c815b2c93e097652c8f8788ca0d0a4f74686572456469742c22612c62222c32303234303130313030303030300d0a",
             "54726164654e616d65456469742c98728e9e8c762c32303234303331353039303030300d0a"});
    // The saved bytes are compared uninverted, since this file is plain text.
    EXPECT_EQ(readBytes(GetInputHistoryPath()).toHex(), expected.toHex());
    // History never gets a .DAT companion.
    EXPECT_FALSE(QFile::exists(dataPath(QStringLiteral("INPST.DAT"))));
}

// An empty store still writes its header line: inverted for stock, plain for history.
TEST_F(DataFiles, EmptyStoresWriteTheHeaderLineOnly)
{
    ASSERT_TRUE(LoadStockData());
    ASSERT_TRUE(SaveStockData());
    EXPECT_EQ(readBytes(dataPath(QStringLiteral("STOCKD.DAT"))), invert(StockHeader));
    ASSERT_TRUE(LoadInputHistory());
    ASSERT_TRUE(SaveInputHistory());
    EXPECT_EQ(readBytes(GetInputHistoryPath()).toHex(), QByteArray("834c815b2c93e097652c8f8788ca0d0a"));
}

// CR, LF, 0x1A and NUL are removed from single-line cells. The description keeps its line breaks
// as CR LF but loses 0x1A and NUL.
TEST_F(DataFiles, SingleLineCellsCannotSplitOrCutTheFile)
{
    ASSERT_TRUE(LoadStockData());
    StockRecord r = stock(QStringLiteral("A-0001\r\n"));
    // The literal is split after \x1a; otherwise \x1ab would be read as one hex escape with the
    // value 0x1ab.
    r.TradeName = QStringLiteral("a\x1a" "b") + QChar(0) + QStringLiteral("c\rd");
    r.Note = QStringLiteral("n1\nn2");
    // The trailing LF becomes CR LF after the reload, while 0x1A and NUL are removed.
    r.Description = QStringLiteral("d\x1a") + QChar(0) + QStringLiteral("e\n");
    AddStock(r);
    ASSERT_TRUE(SaveStockData());
    ASSERT_TRUE(LoadStockData());
    ASSERT_EQ(GetStockRecordCount(), 1);
    StockRecord out;
    GetStockAt(out, 0);
    EXPECT_EQ(out.ItemNumber, QStringLiteral("A-0001"));
    EXPECT_EQ(out.TradeName, QStringLiteral("abcd"));
    EXPECT_EQ(out.Note, QStringLiteral("n1n2"));
    EXPECT_EQ(out.Description, QStringLiteral("de\r\n"));
}

// ---------------------------------------------------------------- which copy wins

TEST_F(DataFiles, ACsvFoundAtLoadWinsAndStaysUntilTheNextSave)
{
    // A .CSV found at load is read in place of the .DAT, and it is left on disk.
    writeBytes(dataPath(QStringLiteral("STOCKD.DAT")), invert(StockHeader + "DAT-0001\r\n"));
    writeBytes(dataPath(QStringLiteral("STOCKD.CSV")), StockHeader + "CSV-0001\r\nCSV-0002\r\n");
    ASSERT_TRUE(LoadStockData());
    ASSERT_EQ(GetStockRecordCount(), 2);
    EXPECT_EQ(StockData.Records[0].ItemNumber, QStringLiteral("CSV-0001"));
    EXPECT_TRUE(QFile::exists(dataPath(QStringLiteral("STOCKD.CSV"))));
    ASSERT_TRUE(SaveStockData());
    EXPECT_FALSE(QFile::exists(dataPath(QStringLiteral("STOCKD.CSV"))));
    // Each one-cell .CSV row is saved with all 13 columns: the item number and then 12 empty
    // cells.
    EXPECT_EQ(invert(readBytes(dataPath(QStringLiteral("STOCKD.DAT")))).mid(StockHeader.size()),
              QByteArray("CSV-0001,,,,,,,,,,,,\r\nCSV-0002,,,,,,,,,,,,\r\n"));
}

// The in-memory "old" record must not survive a load that finds nothing.
TEST_F(DataFiles, NothingStoredGivesAnEmptyStoreAndAnEmptyCsv)
{
    AddStock(stock(QStringLiteral("old")));
    ASSERT_TRUE(LoadStockData());
    // Missing still counts as a successful load. An empty .CSV is made for stock, but no history
    // file is made.
    EXPECT_EQ(GetDataLoadResult(DataSet::Stock), DataLoadResult::Missing);
    EXPECT_EQ(GetStockRecordCount(), 0);
    const QFileInfo csv(dataPath(QStringLiteral("STOCKD.CSV")));
    EXPECT_TRUE(csv.exists());
    EXPECT_EQ(csv.size(), 0);
    EXPECT_FALSE(QFile::exists(dataPath(QStringLiteral("STOCKD.DAT"))));
    ASSERT_TRUE(LoadInputHistory());
    EXPECT_EQ(GetDataLoadResult(DataSet::InputHistory), DataLoadResult::Missing);
    EXPECT_FALSE(QFile::exists(GetInputHistoryPath()));
}

TEST_F(DataFiles, AnEmptyCsvBesideAStoredDatIsStale)
{
    // A zero-byte .CSV beside a stored .DAT is treated as stale, and the .DAT is read.
    writeBytes(dataPath(QStringLiteral("STOCKD.DAT")), invert(StockHeader + "DAT-0001\r\n"));
    writeBytes(dataPath(QStringLiteral("STOCKD.CSV")), QByteArray());
    ASSERT_TRUE(LoadStockData());
    ASSERT_EQ(GetStockRecordCount(), 1);
    EXPECT_EQ(StockData.Records[0].ItemNumber, QStringLiteral("DAT-0001"));
}

// ---------------------------------------------------------------- failures

TEST_F(DataFiles, AnUnreadableDatIsNeverSavedOver)
{
    // A folder where the .DAT belongs: it exists but cannot be read.
    ASSERT_TRUE(QDir().mkdir(dataPath(QStringLiteral("STOCKD.DAT"))));
    // The in-memory "old" record must be gone after the failed load.
    AddStock(stock(QStringLiteral("old")));
    EXPECT_FALSE(LoadStockData());
    EXPECT_EQ(GetDataLoadResult(DataSet::Stock), DataLoadResult::Unreadable);
    EXPECT_EQ(GetStockRecordCount(), 0);
    // No working copy is made from the unreadable .DAT.
    EXPECT_FALSE(QFile::exists(dataPath(QStringLiteral("STOCKD.CSV"))));
    AddStock(stock(QStringLiteral("new")));
    // After a failed load, saving is refused, and neither the folder nor any .CSV is touched.
    EXPECT_FALSE(SaveStockData());
    EXPECT_FALSE(QFile::exists(dataPath(QStringLiteral("STOCKD.CSV"))));
    EXPECT_TRUE(QFileInfo(dataPath(QStringLiteral("STOCKD.DAT"))).isDir());

    // Once a load succeeds, saving works again.
    ASSERT_TRUE(QDir().rmdir(dataPath(QStringLiteral("STOCKD.DAT"))));
    // The folder was removed, so the load now finds nothing stored and succeeds, and saving is
    // allowed again.
    ASSERT_TRUE(LoadStockData());
    EXPECT_TRUE(SaveStockData());
}

TEST_F(DataFiles, AFileOfAnotherShapeCountsAsUnreadable)
{
    // The good .DAT must survive because the .CSV beside it wins the load and then fails to parse.
    const QByteArray good = invert(StockHeader + "KEEP-0001\r\n");
    writeBytes(dataPath(QStringLiteral("STOCKD.DAT")), good);
    // The text starts with a UTF-8 byte-order mark and has headers the program does not know.
    writeBytes(dataPath(QStringLiteral("STOCKD.CSV")), "\xef\xbb\xbfwhat,ever\r\n1,2\r\n");
    EXPECT_FALSE(LoadStockData());
    EXPECT_EQ(GetDataLoadResult(DataSet::Stock), DataLoadResult::Unreadable);
    EXPECT_FALSE(SaveStockData());
    EXPECT_EQ(readBytes(dataPath(QStringLiteral("STOCKD.DAT"))), good);

    // These bytes do not make a readable header once inverted. The sales load fails, and its save
    // is refused too.
    writeBytes(dataPath(QStringLiteral("SALESD.DAT")), QByteArray(100, '\x00')); // not inverted text
    EXPECT_FALSE(LoadSalesData());
    EXPECT_FALSE(SaveSalesData());
}

// The .CSV is written before the .DAT, so a failed .CSV step must stop the save before it reaches
// the .DAT.
TEST_F(DataFiles, AFailedCsvWriteLeavesTheDatAsItWas)
{
    const QByteArray good = invert(StockHeader + "KEEP-0001\r\n");
    writeBytes(dataPath(QStringLiteral("STOCKD.DAT")), good);
    ASSERT_TRUE(LoadStockData());
    AddStock(stock(QStringLiteral("NEW-0001")));
    // The .CSV cannot be replaced: a folder stands in its place.
    ASSERT_TRUE(QFile::remove(dataPath(QStringLiteral("STOCKD.CSV"))));
    ASSERT_TRUE(QDir().mkdir(dataPath(QStringLiteral("STOCKD.CSV"))));
    EXPECT_FALSE(SaveStockData());
    EXPECT_EQ(readBytes(dataPath(QStringLiteral("STOCKD.DAT"))), good);
}

TEST_F(DataFiles, AFailedDatWriteKeepsTheNewCsv)
{
    // The .CSV wins the load, so the folder at the .DAT path is never read.
    writeBytes(dataPath(QStringLiteral("STOCKD.CSV")), StockHeader + "OLD-0001\r\n");
    ASSERT_TRUE(QDir().mkdir(dataPath(QStringLiteral("STOCKD.DAT"))));
    ASSERT_TRUE(LoadStockData());
    AddStock(stock(QStringLiteral("NEW-0001")));
    // The .CSV step succeeds and the .DAT step fails. The new .CSV is kept, and the reload finds
    // OLD-0001 and NEW-0001 in it.
    EXPECT_FALSE(SaveStockData());
    ASSERT_TRUE(QFile::exists(dataPath(QStringLiteral("STOCKD.CSV"))));
    ASSERT_TRUE(LoadStockData());
    EXPECT_EQ(GetStockRecordCount(), 2); // the new .CSV holds everything
}

TEST_F(DataFiles, ACrashBetweenTheSaveStepsLosesNothing)
{
    // Each pass stops the save right after one step, as a crash would. The hook returns false at
    // the chosen step.
    for (const DataSaveStep stop : {DataSaveStep::CsvWritten, DataSaveStep::DatWritten}) {
        resetStores();
        // Removes a .CSV left by the previous pass, so each pass starts from the .DAT alone.
        QFile::remove(dataPath(QStringLiteral("STOCKD.CSV")));
        writeBytes(dataPath(QStringLiteral("STOCKD.DAT")), invert(StockHeader + "OLD-0001\r\n"));
        ASSERT_TRUE(LoadStockData());
        AddStock(stock(QStringLiteral("NEW-0001")));
        setDataSaveStepHook([stop](DataSaveStep step) { return step != stop; });
        EXPECT_FALSE(SaveStockData());
        // Clears the hook so that later saves run every step.
        setDataSaveStepHook({});

        // The next run finds both records, whichever step the crash hit.
        resetStores();
        ASSERT_TRUE(LoadStockData());
        ASSERT_EQ(GetStockRecordCount(), 2);
        EXPECT_EQ(StockData.Records[1].ItemNumber, QStringLiteral("NEW-0001"));
        // A full save succeeds and removes the leftover .CSV.
        ASSERT_TRUE(SaveStockData());
        EXPECT_FALSE(QFile::exists(dataPath(QStringLiteral("STOCKD.CSV"))));
    }
}

TEST_F(DataFiles, AFolderThatRefusesNewFilesStillLoadsAndLosesNothing)
{
    const QByteArray good = invert(StockHeader + "KEEP-0001\r\n");
    writeBytes(dataPath(QStringLiteral("STOCKD.DAT")), good);
    // The load and save below go through refusing, which differs from systemFileIo only in a
    // rename that fails with EACCES.
    FileIoFunctions refusing = systemFileIo();
    refusing.rename = [](const char*, const char*) {
        errno = EACCES;
        return -1;
    };
    ScopedFileIo io(refusing);
    // Even when rename is refused, the .DAT is still read and no working .CSV is left behind.
    ASSERT_TRUE(LoadStockData());
    ASSERT_EQ(GetStockRecordCount(), 1);
    EXPECT_EQ(StockData.Records[0].ItemNumber, QStringLiteral("KEEP-0001"));
    EXPECT_FALSE(QFile::exists(dataPath(QStringLiteral("STOCKD.CSV"))));
    AddStock(stock(QStringLiteral("NEW-0001")));
    EXPECT_FALSE(SaveStockData());
    EXPECT_EQ(readBytes(dataPath(QStringLiteral("STOCKD.DAT"))), good);
    // The failed save leaves no other file in the folder.
    EXPECT_EQ(QDir(dataPath(QString())).entryList(QDir::Files), QStringList{QStringLiteral("STOCKD.DAT")});
}

TEST_F(DataFiles, AMissingDataFolderIsReportedNotCreated)
{
    // The DATA folder is removed. Every load then reports FolderMissing, and neither the loads nor
    // the saves create the folder again.
    ASSERT_TRUE(QDir(programDir.path()).rmdir(QStringLiteral("DATA")));
    EXPECT_FALSE(LoadStockData());
    EXPECT_EQ(GetDataLoadResult(DataSet::Stock), DataLoadResult::FolderMissing);
    EXPECT_FALSE(LoadInputHistory());
    EXPECT_EQ(GetDataLoadResult(DataSet::InputHistory), DataLoadResult::FolderMissing);
    AddStock(stock(QStringLiteral("A-0001")));
    EXPECT_FALSE(SaveStockData());
    EXPECT_FALSE(SaveInputHistory());
    EXPECT_FALSE(QFileInfo::exists(programDir.path() + QStringLiteral("/DATA")));
}

TEST_F(DataFiles, CopyFileInverted)
{
    // The arguments are the destination first, then the source. Each byte is inverted: 00 becomes
    // ff, 01 becomes fe, and so on.
    writeBytes(dataPath(QStringLiteral("in")), QByteArray("\x00\x01\xfe\xff", 4));
    ASSERT_TRUE(CopyFileInverted(dataPath(QStringLiteral("out")), dataPath(QStringLiteral("in"))));
    EXPECT_EQ(readBytes(dataPath(QStringLiteral("out"))), QByteArray("\xff\xfe\x01\x00", 4));
    writeBytes(dataPath(QStringLiteral("keep")), "keep");
    // A missing source makes the copy fail, and it leaves the existing destination's bytes
    // unchanged.
    EXPECT_FALSE(CopyFileInverted(dataPath(QStringLiteral("keep")), dataPath(QStringLiteral("missing"))));
    EXPECT_EQ(readBytes(dataPath(QStringLiteral("keep"))), QByteArray("keep"));
}

} // namespace
