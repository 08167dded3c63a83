// The data files: loading the four data sets from DATA and saving them.

#include "data/QuorviDef.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <unistd.h>

#include "platform/sys/AtomicFile.h"
#include "platform/sys/Clock.h"
#include "platform/sys/FileIo.h"
#include "platform/sys/TempFile.h"
#include "platform/text/Cp932.h"
#include "table/Tsltabcl.h"

// ================================================================ data files

namespace {

std::u16string_view u16(const QString& text)
{
    return std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<size_t>(text.size()));
}

QString fromCp932(const std::string& bytes)
{
    return QString::fromStdU16String(cp932ToUtf16(bytes));
}

std::filesystem::path nativePath(const QString& path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

QString dataFolder()
{
    QString exeDir = GetExeDir();
    if (!exeDir.endsWith(QLatin1Char('/')))
        exeDir += QLatin1Char('/');
    return exeDir + QStringLiteral("DATA");
}

QString dataFilePath(const char* name)
{
    return dataFolder() + QLatin1Char('/') + QLatin1String(name);
}

// ---------------------------------------------------------------- whole files

enum class FileRead { Ok, Missing, Error };

// Only a regular file is read (a link is followed): a pipe would be waited
// on and a device read without end.
FileRead readWholeFile(const QString& path, QByteArray& bytes)
{
    const int fd = openRegularFile(QFile::encodeName(path).constData());
    if (fd < 0)
        return errno == ENOENT ? FileRead::Missing : FileRead::Error;
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return FileRead::Error;
    }
    bytes = file.readAll();
    return file.error() == QFileDevice::NoError ? FileRead::Ok : FileRead::Error;
}

void invertInPlace(QByteArray& bytes)
{
    for (char& b : bytes)
        b = static_cast<char>(~static_cast<unsigned char>(b));
}

QByteArray inverted(QByteArray bytes)
{
    invertInPlace(bytes);
    return bytes;
}

bool writeFileAtomically(const QString& path, const QByteArray& bytes)
{
    AtomicFileWriter writer(nativePath(path));
    return writer.open() && writer.write(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())))
           && writer.commit();
}

// ---------------------------------------------------------------- load state

std::array<DataLoadResult, 4> loadResults = {DataLoadResult::NotLoaded, DataLoadResult::NotLoaded,
                                             DataLoadResult::NotLoaded, DataLoadResult::NotLoaded};

DataLoadResult& loadResult(DataSet set)
{
    return loadResults[static_cast<size_t>(set)];
}

std::array<QString, 4> loadSources;

QString& loadSource(DataSet set)
{
    return loadSources[static_cast<size_t>(set)];
}

bool loadSucceeded(DataLoadResult result)
{
    return result == DataLoadResult::Loaded || result == DataLoadResult::Missing;
}

// At namespace scope, made before main runs: a save from an exit handler
// finds it still there.
std::function<bool(DataSaveStep)> dataSaveStepHook;

std::function<bool(DataSaveStep)>& saveStepHook()
{
    return dataSaveStepHook;
}

bool continueAfter(DataSaveStep step)
{
    return !saveStepHook() || saveStepHook()(step);
}

// A data set saved in full holds no unsaved changes any more.
bool clearedWhenSaved(DataSet set, bool saved)
{
    if (saved)
        ClearDataSetChanged(set);
    return saved;
}

// ---------------------------------------------------------------- loading

// Removes what writers killed while saving this data set left in DATA.
void removeSaveLeftovers(const QString& path)
{
    AtomicFileWriter::RemoveLeftovers(nativePath(path));
}

// Every record of a store costs its size even when its line is empty, so a
// file of mostly empty lines is refused rather than let grow without bound.
// The allowance is twice the table's, 16 bytes per byte of file: a line the
// program writes, even with every cell empty (14 bytes), fits its record.
bool recordsFitLoadBudget(const TSLtabCL& table, size_t recordSize)
{
    static_assert(sizeof(StockRecord) <= 16 * 14, "a stock line of empty cells must fit its record");
    const uint64_t records = static_cast<uint64_t>(std::max(table.GetRecCount(), 0));
    return records * recordSize <= 2 * TSLtabCL::LoadMemoryBudget(table.LastLoadBytes());
}

// A file cut off while it was written or copied: its last line has no line
// end and is visibly incomplete, or the file stops inside its header line
// (no line end, no record, and the header lacks a column of the data set).
bool endsCutShort(const TSLtabCL& table, const QStringList& columns)
{
    switch (table.LastLoadEnd()) {
    case TSLoadEnd::LineEnd:
        return false;
    case TSLoadEnd::CutShort:
        return true;
    case TSLoadEnd::NoLineEnd:
        break;
    }
    return table.GetRecCount() == 0
           && !std::all_of(columns.begin(), columns.end(),
                           [&](const QString& name) { return table.FindCol(u16(name)) != 0; });
}

// Reads the table's file into the table and tells what was found. The file
// counts as unreadable when it cannot be read, when its records would cost
// more memory than its size allows, when it was cut short, or when it holds
// text but none of the data set's column names (it is then not this data
// set's file).
DataLoadResult loadTableFile(TSLtabCL& table, const QString& path, const QStringList& columns, size_t recordSize)
{
    table.LoadCSV(u16(path));
    switch (table.LastLoadStatus()) {
    case TSLoadStatus::Loaded:
        break;
    case TSLoadStatus::Missing:
    case TSLoadStatus::Empty:
        return DataLoadResult::Missing;
    default:
        return DataLoadResult::Unreadable;
    }
    if (!recordsFitLoadBudget(table, recordSize) || endsCutShort(table, columns))
        return DataLoadResult::Unreadable;
    const bool known = std::any_of(columns.begin(), columns.end(),
                                   [&](const QString& name) { return table.FindCol(u16(name)) != 0; });
    return known ? DataLoadResult::Loaded : DataLoadResult::Unreadable;
}

// Every .DAT is written by the program, which ends each of its lines with
// CR LF, the last one too, and writes the header line even for an empty
// store. A .DAT whose text (up to an end-of-file mark, as the table reads it)
// is empty or stops without a line end was cut off while it was written or
// copied, even when its last line looks whole.
bool datTextIsWhole(const QByteArray& text)
{
    const qsizetype endMark = text.indexOf('\x1A');
    const QByteArrayView body = QByteArrayView(text).first(endMark < 0 ? text.size() : endMark);
    return body.endsWith('\n');
}

// Loads a data set kept as .DAT with its transient .CSV. A .CSV that exists
// wins; otherwise the .CSV is made from the .DAT (empty when there is no
// .DAT). A .DAT that exists but cannot be read or decoded leaves no .CSV.
// `source` receives the file the data set is read from: the .CSV that was
// there before, or else the .DAT, whose working copy the table reads.
DataLoadResult loadInvertedDataSet(TSLtabCL& table, const QString& csvPath, const QString& datPath,
                                   const QStringList& columns, size_t recordSize, QString& source)
{
    source = datPath;
    if (!QFileInfo(dataFolder()).isDir())
        return DataLoadResult::FolderMissing;
    removeSaveLeftovers(csvPath);
    removeSaveLeftovers(datPath);
    const QFileInfo csv(csvPath);
    const QFileInfo dat(datPath);
    // An empty .CSV beside a .DAT is stale (a save never writes one): reading
    // it would let the next save empty the .DAT.
    const bool csvUsable = csv.exists() && !(csv.isFile() && csv.size() == 0 && dat.exists());
    if (csvUsable) {
        source = csvPath;
        return loadTableFile(table, csvPath, columns, recordSize);
    }

    QByteArray csvBytes;
    switch (readWholeFile(datPath, csvBytes)) {
    case FileRead::Error:
        return DataLoadResult::Unreadable;
    case FileRead::Missing:
        writeFileAtomically(csvPath, QByteArray());
        return DataLoadResult::Missing;
    case FileRead::Ok:
        break;
    }
    invertInPlace(csvBytes);
    if (!datTextIsWhole(csvBytes))
        return DataLoadResult::Unreadable;
    if (writeFileAtomically(csvPath, csvBytes)) {
        csvBytes = QByteArray(); // the table reads the file again
        const DataLoadResult result = loadTableFile(table, csvPath, columns, recordSize);
        // A working copy of a damaged .DAT would win at every later start,
        // even over a good .DAT put back from a backup.
        if (result == DataLoadResult::Unreadable)
            QFile::remove(csvPath);
        return result;
    }
    // The folder refuses new files: read the data set through a private copy
    // that has no name, so that nothing is left behind.
    TempFile copy;
    if (!copy.createUnnamed() || !writeAll(copy.fd(), csvBytes.constData(), static_cast<size_t>(csvBytes.size())))
        return DataLoadResult::Unreadable;
    csvBytes = QByteArray();
    const QString copyPath = QFile::decodeName(copy.openPath().c_str());
    return loadTableFile(table, copyPath, columns, recordSize);
}

// ---------------------------------------------------------------- saving

// Writes the table as the .CSV (complete or not at all), then the .DAT from
// the very bytes of that .CSV (complete or not at all), and only then deletes
// the .CSV. At every moment either the old .DAT or a complete new .CSV (which
// the next load prefers) holds the data set.
//
// A .DAT that the user may not write is never replaced, and then nothing is
// written at all: a new .CSV beside it would win at the next load.
bool saveInvertedDataSet(TSLtabCL& table, const QString& csvPath, const QString& datPath)
{
    removeSaveLeftovers(csvPath);
    removeSaveLeftovers(datPath);
    if (!AtomicFileWriter::MayReplace(nativePath(datPath)))
        return false;
    if (!table.SaveCSV(u16(csvPath)) || !continueAfter(DataSaveStep::CsvWritten))
        return false;
    QByteArray csvBytes;
    if (readWholeFile(csvPath, csvBytes) != FileRead::Ok)
        return false;
    if (!writeFileAtomically(datPath, inverted(csvBytes)) || !continueAfter(DataSaveStep::DatWritten))
        return false;
    return QFile::remove(csvPath);
}

// ---------------------------------------------------------------- cell texts

// Texts of single-line cells lose the characters that would split or end
// the file.
QString singleLine(const QString& text)
{
    QString out = text;
    out.removeIf([](QChar c) {
        const char16_t u = c.unicode();
        return u == u'\r' || u == u'\n' || u == 0x1A || u == 0;
    });
    return out;
}

const QString EscapedLineBreak = QStringLiteral("\\r\\n");

// Every line break (CR LF, lone CR, lone LF) is stored as the four characters
// backslash, r, backslash, n.
QString escapeDescription(const QString& description)
{
    QString text = ReplaceAll(description, QStringLiteral("\r\n"), EscapedLineBreak);
    text = ReplaceAll(text, QStringLiteral("\r"), EscapedLineBreak);
    text = ReplaceAll(text, QStringLiteral("\n"), EscapedLineBreak);
    return singleLine(text);
}

QString unescapeDescription(const QString& stored)
{
    return ReplaceAll(stored, EscapedLineBreak, QStringLiteral("\r\n"));
}

QString cellText(const TSLtabCL& table, int32_t record, const QString& column)
{
    return fromCp932(table.GetCell(record, u16(column)));
}

int32_t cellLong(const TSLtabCL& table, int32_t record, const QString& column)
{
    return table.GetLong(record, u16(column));
}

void setText(TSLtabCL& table, int32_t record, const QString& column, const QString& text)
{
    table.SetCell(record, u16(column), u16(singleLine(text)));
}

void setLong(TSLtabCL& table, int32_t record, const QString& column, int32_t value)
{
    table.SetLong(record, u16(column), value);
}

void setColumnNames(TSLtabCL& table, const QStringList& names)
{
    for (qsizetype i = 0; i < names.size(); ++i)
        table.SetColName(static_cast<int32_t>(i + 1), u16(names[i]));
}

// 粗利 as the program has always read it: commas skipped anywhere, a minus
// only as the very first character, digits; anything else gives no value.
// A value beyond 32 bits gives no value too.
int32_t parseGrossProfit(const std::string& text)
{
    if (text.empty() || text.size() > 32)
        return NOVALUE_LONG;
    bool negative = false;
    int64_t value = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == ',')
            continue;
        if (c == '-' && i == 0) {
            negative = true;
        } else if (c >= '0' && c <= '9') {
            value = value * 10 + (c - '0');
            if (value > int64_t(INT32_MAX) + 1)
                return NOVALUE_LONG;
        } else {
            return NOVALUE_LONG;
        }
    }
    const int64_t signedValue = negative ? -value : value;
    if (signedValue < INT32_MIN || signedValue > INT32_MAX)
        return NOVALUE_LONG;
    return static_cast<int32_t>(signedValue);
}

// ---------------------------------------------------------------- column names

const QString& stockColumn(int kind)
{
    return StockDataColumns[static_cast<size_t>(kind)].Name;
}

const QString& costColumn(int kind)
{
    return CostDataColumns[static_cast<size_t>(kind)].Name;
}

// Kinds of the stock file's columns, in file order.
constexpr int StockFileKinds[] = {0, 1, 6, 7, 8, 9, 10, 19, 12, 17, 18, 2, 20};
constexpr int SalesFileKinds[] = {0, 13, 14, 15, 16};
constexpr int CostFileKinds[] = {0, 1, 2, 3, 5, 6};

template <size_t N>
QStringList columnNames(const int (&kinds)[N], const std::array<ColumnDesc, 21>& table)
{
    QStringList names;
    for (int kind : kinds)
        names.append(table[static_cast<size_t>(kind)].Name);
    return names;
}

QStringList stockFileColumns() { return columnNames(StockFileKinds, StockDataColumns); }
QStringList salesFileColumns() { return columnNames(SalesFileKinds, StockDataColumns); }

QStringList costFileColumns()
{
    QStringList names;
    for (int kind : CostFileKinds)
        names.append(costColumn(kind));
    return names;
}

const QString HistoryKeyColumn = QStringLiteral("キー");
const QString HistoryContentColumn = QStringLiteral("内容");
const QString HistoryOrderColumn = QStringLiteral("順位");

QStringList historyFileColumns()
{
    return {HistoryKeyColumn, HistoryContentColumn, HistoryOrderColumn};
}

} // namespace

void setDataSaveStepHook(std::function<bool(DataSaveStep)> hook)
{
    saveStepHook() = std::move(hook);
}

DataLoadResult GetDataLoadResult(DataSet set)
{
    return loadResult(set);
}

QString GetDataLoadSource(DataSet set)
{
    return loadSource(set);
}

QString GetStockDataPath(bool inverted)
{
    return dataFilePath(inverted ? "STOCKD.DAT" : "STOCKD.CSV");
}

QString GetSalesDataPath(bool inverted)
{
    return dataFilePath(inverted ? "SALESD.DAT" : "SALESD.CSV");
}

QString GetCostDataPath(bool inverted)
{
    return dataFilePath(inverted ? "COSTD.DAT" : "COSTD.CSV");
}

QString GetInputHistoryPath()
{
    return dataFilePath("INPST.CSV");
}

bool CopyFileInverted(const QString& target, const QString& source)
{
    QByteArray bytes;
    return readWholeFile(source, bytes) == FileRead::Ok && writeFileAtomically(target, inverted(bytes));
}

// A working .CSV is untouched when it is still the exact byte complement of
// its .DAT, or empty where there is no .DAT: removing it loses nothing.
bool RemoveUntouchedWorkingCopy(DataSet set)
{
    const auto paths = [set]() -> std::pair<QString, QString> {
        switch (set) {
        case DataSet::Stock:
            return {GetStockDataPath(false), GetStockDataPath(true)};
        case DataSet::Sales:
            return {GetSalesDataPath(false), GetSalesDataPath(true)};
        case DataSet::Cost:
            return {GetCostDataPath(false), GetCostDataPath(true)};
        case DataSet::InputHistory:
            break;
        }
        return {};
    }();
    const auto& [csvPath, datPath] = paths;
    if (csvPath.isEmpty() || IsDataSetChanged(set) || !loadSucceeded(loadResult(set)))
        return false;
    QByteArray csv;
    QByteArray dat;
    if (readWholeFile(csvPath, csv) != FileRead::Ok)
        return false;
    switch (readWholeFile(datPath, dat)) {
    case FileRead::Error:
        return false;
    case FileRead::Missing:
        if (!csv.isEmpty())
            return false;
        break;
    case FileRead::Ok:
        if (csv != inverted(std::move(dat)))
            return false;
        break;
    }
    return QFile::remove(csvPath);
}

// ---------------------------------------------------------------- stock

bool LoadStockData()
{
    TSLtabCL table;
    StockData.Records.clear();
    ClearDataSetChanged(DataSet::Stock);
    const DataLoadResult result =
        loadInvertedDataSet(table, GetStockDataPath(false), GetStockDataPath(true), stockFileColumns(),
                            sizeof(StockRecord), loadSource(DataSet::Stock));
    loadResult(DataSet::Stock) = result;
    if (result != DataLoadResult::Loaded)
        return loadSucceeded(result);
    const int32_t count = table.GetRecCount();
    StockData.Records.reserve(static_cast<size_t>(count));
    for (int32_t r = 1; r <= count; ++r) {
        StockRecord rec;
        rec.ItemNumber = cellText(table, r, stockColumn(0));
        rec.TradeName = cellText(table, r, stockColumn(1));
        rec.StockingFee = cellLong(table, r, stockColumn(6));
        rec.StockingTax = cellLong(table, r, stockColumn(7));
        rec.ProcessCost = cellLong(table, r, stockColumn(8));
        rec.Expense = cellLong(table, r, stockColumn(9));
        rec.Cost = cellLong(table, r, stockColumn(10));
        rec.StockingCount = cellLong(table, r, stockColumn(19));
        rec.StockingDay = cellText(table, r, stockColumn(12));
        rec.Photo = cellText(table, r, stockColumn(17));
        rec.Note = cellText(table, r, stockColumn(18));
        rec.Description = unescapeDescription(cellText(table, r, stockColumn(2)));
        rec.Stocktaking = cellLong(table, r, stockColumn(20));
        StockData.Records.push_back(std::move(rec));
    }
    return true;
}

bool SaveStockData()
{
    if (loadResult(DataSet::Stock) == DataLoadResult::Unreadable)
        return false;
    TSLtabCL table;
    setColumnNames(table, stockFileColumns());
    int32_t r = 0;
    for (const StockRecord& rec : StockData.Records) {
        ++r;
        setText(table, r, stockColumn(0), rec.ItemNumber);
        setText(table, r, stockColumn(1), rec.TradeName);
        setLong(table, r, stockColumn(6), rec.StockingFee);
        setLong(table, r, stockColumn(7), rec.StockingTax);
        setLong(table, r, stockColumn(8), rec.ProcessCost);
        setLong(table, r, stockColumn(9), rec.Expense);
        setLong(table, r, stockColumn(10), rec.Cost);
        setLong(table, r, stockColumn(19), rec.StockingCount);
        setText(table, r, stockColumn(12), rec.StockingDay);
        setText(table, r, stockColumn(17), rec.Photo);
        setText(table, r, stockColumn(18), rec.Note);
        setText(table, r, stockColumn(2), escapeDescription(rec.Description));
        setLong(table, r, stockColumn(20), rec.Stocktaking);
    }
    return clearedWhenSaved(DataSet::Stock, saveInvertedDataSet(table, GetStockDataPath(false), GetStockDataPath(true)));
}

// ---------------------------------------------------------------- sales

bool LoadSalesData()
{
    TSLtabCL table;
    SalesData.clear();
    ClearDataSetChanged(DataSet::Sales);
    const DataLoadResult result =
        loadInvertedDataSet(table, GetSalesDataPath(false), GetSalesDataPath(true), salesFileColumns(),
                            sizeof(SalesRecord), loadSource(DataSet::Sales));
    loadResult(DataSet::Sales) = result;
    if (result != DataLoadResult::Loaded)
        return loadSucceeded(result);
    const int32_t count = table.GetRecCount();
    SalesData.reserve(static_cast<size_t>(count));
    for (int32_t r = 1; r <= count; ++r) {
        SalesRecord rec;
        rec.ItemNumber = cellText(table, r, stockColumn(0));
        rec.SellingPrice = cellLong(table, r, stockColumn(13));
        rec.PaymentMoney = cellLong(table, r, stockColumn(14));
        rec.SalesDay = cellText(table, r, stockColumn(15));
        rec.GrossProfit = parseGrossProfit(table.GetCell(r, u16(stockColumn(16))));
        SalesData.push_back(std::move(rec));
    }
    SortSalesData();
    return true;
}

bool SaveSalesData()
{
    if (loadResult(DataSet::Sales) == DataLoadResult::Unreadable)
        return false;
    TSLtabCL table;
    setColumnNames(table, salesFileColumns());
    int32_t r = 0;
    for (const SalesRecord& rec : SalesData) {
        ++r;
        setText(table, r, stockColumn(0), rec.ItemNumber);
        setLong(table, r, stockColumn(13), rec.SellingPrice);
        setLong(table, r, stockColumn(14), rec.PaymentMoney);
        setText(table, r, stockColumn(15), rec.SalesDay);
        setLong(table, r, stockColumn(16), rec.GrossProfit);
    }
    return clearedWhenSaved(DataSet::Sales, saveInvertedDataSet(table, GetSalesDataPath(false), GetSalesDataPath(true)));
}

// ---------------------------------------------------------------- cost

bool LoadCostData()
{
    TSLtabCL table;
    CostData.clear();
    ClearDataSetChanged(DataSet::Cost);
    const DataLoadResult result =
        loadInvertedDataSet(table, GetCostDataPath(false), GetCostDataPath(true), costFileColumns(),
                            sizeof(CostRecord), loadSource(DataSet::Cost));
    loadResult(DataSet::Cost) = result;
    if (result != DataLoadResult::Loaded)
        return loadSucceeded(result);
    const int32_t count = table.GetRecCount();
    CostData.reserve(static_cast<size_t>(count));
    for (int32_t r = 1; r <= count; ++r) {
        CostRecord rec;
        rec.Breakdown = cellText(table, r, costColumn(0));
        rec.Summary = cellText(table, r, costColumn(1));
        rec.Expense = cellLong(table, r, costColumn(2));
        rec.ExpenseTax = cellLong(table, r, costColumn(3));
        rec.PaymentDay = cellText(table, r, costColumn(5));
        const QString accountDate = cellText(table, r, costColumn(6));
        const QString bookingText = accountDate.isEmpty() ? rec.PaymentDay : accountDate;
        if (!DecodeDateText(bookingText, rec.AccountYear, rec.AccountMonth, rec.AccountDay))
            rec.UndecodedAccountDate = accountDate;
        CostData.push_back(std::move(rec));
    }
    SortCostData();
    return true;
}

bool SaveCostData()
{
    if (loadResult(DataSet::Cost) == DataLoadResult::Unreadable)
        return false;
    TSLtabCL table;
    setColumnNames(table, costFileColumns());
    int32_t r = 0;
    for (const CostRecord& rec : CostData) {
        ++r;
        setText(table, r, costColumn(0), rec.Breakdown);
        setText(table, r, costColumn(1), rec.Summary);
        setLong(table, r, costColumn(2), rec.Expense);
        setLong(table, r, costColumn(3), rec.ExpenseTax);
        setText(table, r, costColumn(5), rec.PaymentDay);
        setText(table, r, costColumn(6),
                IsValidDate(rec.AccountYear, rec.AccountMonth, rec.AccountDay)
                    ? FormatDateText(rec.AccountYear, rec.AccountMonth, rec.AccountDay)
                    : rec.UndecodedAccountDate);
    }
    return clearedWhenSaved(DataSet::Cost, saveInvertedDataSet(table, GetCostDataPath(false), GetCostDataPath(true)));
}

// ---------------------------------------------------------------- input history

bool LoadInputHistory()
{
    TSLtabCL table;
    InputHistory.clear();
    ClearDataSetChanged(DataSet::InputHistory);
    DataLoadResult result = DataLoadResult::FolderMissing;
    loadSource(DataSet::InputHistory) = GetInputHistoryPath();
    if (QFileInfo(dataFolder()).isDir()) {
        removeSaveLeftovers(GetInputHistoryPath());
        result = loadTableFile(table, GetInputHistoryPath(), historyFileColumns(), sizeof(HistoryRecord));
    }
    loadResult(DataSet::InputHistory) = result;
    if (result != DataLoadResult::Loaded)
        return loadSucceeded(result);
    const int32_t count = table.GetRecCount();
    InputHistory.reserve(static_cast<size_t>(count));
    for (int32_t r = 1; r <= count; ++r)
        InputHistory.push_back(HistoryRecord{cellText(table, r, HistoryKeyColumn), cellText(table, r, HistoryContentColumn),
                                             cellText(table, r, HistoryOrderColumn)});
    SortInputHistory();
    return true;
}

bool SaveInputHistory()
{
    if (loadResult(DataSet::InputHistory) == DataLoadResult::Unreadable)
        return false;
    TSLtabCL table;
    setColumnNames(table, historyFileColumns());
    int32_t r = 0;
    for (const HistoryRecord& rec : InputHistory) {
        ++r;
        setText(table, r, HistoryKeyColumn, rec.Key);
        setText(table, r, HistoryContentColumn, rec.Content);
        setText(table, r, HistoryOrderColumn, rec.Order);
    }
    return clearedWhenSaved(DataSet::InputHistory,
                            table.SaveCSV(u16(GetInputHistoryPath())) && continueAfter(DataSaveStep::CsvWritten));
}
