// A process saving the book again and again is killed at chosen moments;
// every data set must then load as the save before or the save under way,
// and no temporary file may outlive the next load.
//
// The child kills itself (SIGKILL, so nothing of it runs any more) at the
// n-th file operation of the save, just before or just after it, with n
// drawn from a fixed seed: every run kills at the same points, and no test
// waits on a clock.
#include "DataTestSupport.h"

#include <QDir>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <random>
#include <unistd.h>

#include "platform/sys/FileIo.h"
#include "platform/sys/TempFile.h"
#include "tests/support/ChildProcess.h"

namespace {

namespace fs = std::filesystem;

// ---------------------------------------------------------------- the book

// Every record carries the generation of the save that wrote it, so a loaded
// data set shows whether it is one whole save, and which.
constexpr int kStockRecords = 400;
constexpr int kSalesRecords = 200;
constexpr int kCostRecords = 60;
constexpr int kHistoryRecords = 30;

QString itemNumber(int i)
{
    return QStringLiteral("KL-%1").arg(i, 4, 10, QLatin1Char('0'));
}

std::vector<StockRecord> stockOf(int generation)
{
    std::vector<StockRecord> records;
    for (int i = 1; i <= kStockRecords; ++i) {
        StockRecord r;
        r.ItemNumber = itemNumber(i);
        r.TradeName = QStringLiteral("商品 %1 第%2版").arg(i).arg(generation);
        r.StockingFee = generation;
        r.StockingTax = i;
        r.StockingCount = 1;
        r.StockingDay = QStringLiteral("2024/01/15");
        r.Note = QStringLiteral("備考 %1").arg(generation);
        // Long enough that the stock outgrows the table's page cache, so that
        // its page file is written and read during the save.
        r.Description = QStringLiteral("一行目\r\n二行目 %1 ").arg(generation) + QString(150, QChar(u'説'));
        records.push_back(std::move(r));
    }
    return records;
}

std::vector<SalesRecord> salesOf(int generation)
{
    std::vector<SalesRecord> records;
    for (int i = 1; i <= kSalesRecords; ++i)
        records.push_back({itemNumber(i), NOVALUE_LONG, generation, i, QStringLiteral("2024/02/01"), generation - i});
    return records;
}

std::vector<CostRecord> costOf(int generation)
{
    std::vector<CostRecord> records;
    for (int i = 0; i < kCostRecords; ++i) { // booking dates ascending, as the load sorts them
        CostRecord r;
        r.Breakdown = QStringLiteral("内訳");
        r.Summary = QStringLiteral("摘要 %1").arg(generation);
        r.Expense = generation;
        r.AccountYear = 2024;
        r.AccountMonth = 1 + i / 28;
        r.AccountDay = 1 + i % 28;
        r.PaymentDay = FormatDateText(r.AccountYear, r.AccountMonth, r.AccountDay);
        records.push_back(std::move(r));
    }
    return records;
}

std::vector<HistoryRecord> historyOf(int generation)
{
    std::vector<HistoryRecord> records;
    for (int i = 0; i < kHistoryRecords; ++i)
        records.push_back({QStringLiteral("K%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("品 %1").arg(generation),
                           QStringLiteral("20240315100000")});
    return records;
}

void fillBook(int generation)
{
    StockData.Records = stockOf(generation);
    SalesData = salesOf(generation);
    CostData = costOf(generation);
    InputHistory = historyOf(generation);
}

bool saveBook()
{
    const bool stock = SaveStockData(), sales = SaveSalesData(), cost = SaveCostData(), history = SaveInputHistory();
    return stock && sales && cost && history;
}

QString fieldsOf(const StockRecord& r)
{
    return QStringList{r.ItemNumber, r.TradeName, r.Description, QString::number(r.StockingFee),
                       QString::number(r.StockingTax), QString::number(r.ProcessCost), QString::number(r.Expense),
                       QString::number(r.Cost), QString::number(r.StockingCount), r.StockingDay, r.Photo, r.Note,
                       QString::number(r.Stocktaking)}
        .join(QChar(0x1F));
}

QString fieldsOf(const SalesRecord& r)
{
    return QStringList{r.ItemNumber, QString::number(r.SellingPrice), QString::number(r.PaymentMoney), r.SalesDay,
                       QString::number(r.GrossProfit)}
        .join(QChar(0x1F));
}

QString fieldsOf(const CostRecord& r)
{
    return QStringList{r.Breakdown, r.Summary, QString::number(r.Expense), QString::number(r.ExpenseTax), r.PaymentDay,
                       FormatDateText(r.AccountYear, r.AccountMonth, r.AccountDay)}
        .join(QChar(0x1F));
}

QString fieldsOf(const HistoryRecord& r)
{
    return QStringList{r.Key, r.Content, r.Order}.join(QChar(0x1F));
}

template <class Record>
bool sameRecords(const std::vector<Record>& a, const std::vector<Record>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const Record& x, const Record& y) { return fieldsOf(x) == fieldsOf(y); });
}

// The generation of a loaded data set when it is exactly one whole save of
// the book; -1 when it is anything else.
template <class Record>
int generationOf(const std::vector<Record>& loaded, int (*generationField)(const Record&),
                 std::vector<Record> (*bookOf)(int))
{
    if (loaded.empty())
        return -1;
    const int generation = generationField(loaded.front());
    return sameRecords(loaded, bookOf(generation)) ? generation : -1;
}

enum Set { Stock, Sales, Cost, History, SetCount };
const char* const SetNames[SetCount] = {"stock", "sales", "cost", "input history"};

// Loads every data set as the next run would (each load replaces its store)
// and tells each one's generation.
std::array<int, SetCount> loadedGenerations()
{
    std::array<int, SetCount> g{};
    g[Stock] = LoadStockData() ? generationOf<StockRecord>(StockData.Records, [](const StockRecord& r) { return r.StockingFee; }, stockOf) : -2;
    g[Sales] = LoadSalesData() ? generationOf<SalesRecord>(SalesData, [](const SalesRecord& r) { return r.SellingPrice; }, salesOf) : -2;
    g[Cost] = LoadCostData() ? generationOf<CostRecord>(CostData, [](const CostRecord& r) { return r.Expense; }, costOf) : -2;
    g[History] = LoadInputHistory() ? generationOf<HistoryRecord>(InputHistory, [](const HistoryRecord& r) {
        return r.Content.mid(2).toInt();
    }, historyOf) : -2;
    return g;
}

// ---------------------------------------------------------------- the kill switch

// Counts the file operations of saving and loading (writes, reads and
// writes of the table's page file, syncs, closes, renames) and kills the
// process at the chosen one.
struct KillSwitch {
    static inline int64_t calls = 0;
    static inline int64_t killAt = 0; // 0: never
    static inline bool afterTheCall = false;

    static void before()
    {
        if (++calls == killAt && !afterTheCall)
            ::raise(SIGKILL);
    }
    static void after()
    {
        if (calls == killAt && afterTheCall)
            ::raise(SIGKILL);
    }
    template <class Result>
    static Result around(Result result)
    {
        after();
        return result;
    }
};

const FileIoFunctions CountedIo = {
    [](int fd, const void* data, size_t n) { KillSwitch::before(); return KillSwitch::around(::write(fd, data, n)); },
    [](int fd, const void* data, size_t n, off_t at) { KillSwitch::before(); return KillSwitch::around(::pwrite(fd, data, n, at)); },
    [](int fd, void* data, size_t n, off_t at) { KillSwitch::before(); return KillSwitch::around(::pread(fd, data, n, at)); },
    [](int fd) { KillSwitch::before(); return KillSwitch::around(::fsync(fd)); },
    [](int fd) { KillSwitch::before(); return KillSwitch::around(::close(fd)); },
    [](const char* from, const char* to) { KillSwitch::before(); return KillSwitch::around(::rename(from, to)); },
};

// The child: loads the book as the program does at start, then saves it
// again and again, one generation further each time, telling the parent
// which save it begins. Returns only when the kill point was never reached.
int saveUntilKilled(int firstGeneration, int progressFd)
{
    ScopedFileIo counted(CountedIo);
    LoadStockData();
    LoadSalesData();
    LoadCostData();
    LoadInputHistory();
    for (int save = 1; save <= 20; ++save) {
        if (::write(progressFd, &save, sizeof save) != sizeof save)
            return 2;
        fillBook(firstGeneration + save);
        saveBook();
    }
    return 3;
}

bool isWriterTemporary(const QString& name)
{
    return name.startsWith(QLatin1Char('.')) && name.endsWith(QStringLiteral(".tmp"));
}

int writerTemporariesIn(const QString& folder)
{
    int n = 0;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        n += isWriterTemporary(name) ? 1 : 0;
    return n;
}

using KilledSave = DataTest;

TEST_F(KilledSave, EveryDataSetLoadsOldOrNewAndNoTemporaryFileRemains)
{
    const auto started = std::chrono::steady_clock::now();
    QTemporaryDir tempFolder; // where the tables keep their page files
    ASSERT_TRUE(tempFolder.isValid());
    setTempDirectoryOverride(QFile::encodeName(tempFolder.path()).toStdString());
    const QString data = dataPath(QString());

    // How many file operations one save of the whole book takes.
    ASSERT_EQ(loadedGenerations(), (std::array<int, SetCount>{-1, -1, -1, -1})); // nothing stored yet
    fillBook(1);
    {
        ScopedFileIo counted(CountedIo);
        KillSwitch::calls = 0;
        ASSERT_TRUE(saveBook());
    }
    const int64_t callsPerSave = KillSwitch::calls;
    std::array<int, SetCount> previous = loadedGenerations();
    ASSERT_EQ(previous, (std::array<int, SetCount>{1, 1, 1, 1}));

    constexpr int kKills = 30;
    std::mt19937 rng(20261212);
    int oldStates = 0, newStates = 0, killsLeavingTemporaries = 0;
    for (int kill = 1; kill <= kKills; ++kill) {
        SCOPED_TRACE(kill);
        const int firstGeneration = kill * 100;
        KillSwitch::calls = 0;
        KillSwitch::killAt = std::uniform_int_distribution<int64_t>(1, 2 * callsPerSave)(rng);
        KillSwitch::afterTheCall = rng() % 2 == 1;
        int progress[2];
        ASSERT_EQ(::pipe(progress), 0);
        const int status = childprocess::runInChild([&] { return saveUntilKilled(firstGeneration, progress[1]); });
        ::close(progress[1]);
        int save = 0, lastSave = 0;
        while (::read(progress[0], &save, sizeof save) == sizeof save)
            lastSave = save;
        ::close(progress[0]);
        KillSwitch::killAt = 0;
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;

        // The tables' page files never had a name: nothing is left of them.
        EXPECT_TRUE(QDir(tempFolder.path()).isEmpty());
        killsLeavingTemporaries += writerTemporariesIn(data) > 0 ? 1 : 0;

        const std::array<int, SetCount> loaded = loadedGenerations();
        for (int s = 0; s < SetCount; ++s) {
            SCOPED_TRACE(SetNames[s]);
            // Saves before the one under way completed; that one may or may not have.
            const int oldGeneration = lastSave >= 2 ? firstGeneration + lastSave - 1 : previous[s];
            const int newGeneration = lastSave >= 1 ? firstGeneration + lastSave : previous[s];
            EXPECT_TRUE(loaded[s] == oldGeneration || loaded[s] == newGeneration)
                << "loaded " << loaded[s] << ", expected " << oldGeneration << " or " << newGeneration;
            oldStates += loaded[s] == oldGeneration && oldGeneration != newGeneration ? 1 : 0;
            newStates += loaded[s] == newGeneration && oldGeneration != newGeneration ? 1 : 0;
        }
        previous = loaded;
        EXPECT_EQ(writerTemporariesIn(data), 0); // the loads removed what the kill left
    }

    EXPECT_TRUE(QDir(tempFolder.path()).isEmpty());
    const QStringList expected = {QStringLiteral("COSTD.CSV"), QStringLiteral("COSTD.DAT"), QStringLiteral("INPST.CSV"),
                                  QStringLiteral("SALESD.CSV"), QStringLiteral("SALESD.DAT"), QStringLiteral("STOCKD.CSV"),
                                  QStringLiteral("STOCKD.DAT")};
    EXPECT_EQ(QDir(data).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name), expected);
    EXPECT_GT(killsLeavingTemporaries, 0); // the cleanup was put to work
    EXPECT_GT(oldStates, 0);
    EXPECT_GT(newStates, 0);
    setTempDirectoryOverride({});

    const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    RecordProperty("kills", kKills);
    RecordProperty("file operations per save", std::to_string(callsPerSave));
    RecordProperty("data sets found old / new", std::to_string(oldStates) + " / " + std::to_string(newStates));
    RecordProperty("kills leaving temporaries", killsLeavingTemporaries);
    RecordProperty("seconds", std::to_string(seconds));
}

} // namespace
