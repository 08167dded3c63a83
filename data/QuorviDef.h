#pragma once

// The program's data model: the records, the column tables, the global stores
// with their operations, the item-number rules, the data files, the settings
// routines and the quick search with the input history.

#include <QHash>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/settings/RegistryIniFile.h"
#include "platform/text/EmptyValues.h"

class QWidget;
struct SalesRecord;

// ---------------------------------------------------------------- records

struct StockRecord {
    QString ItemNumber;
    QString TradeName;
    QString Description;
    int32_t StockingFee = NOVALUE_LONG;
    int32_t StockingTax = NOVALUE_LONG;
    int32_t ProcessCost = NOVALUE_LONG;
    int32_t Expense = NOVALUE_LONG;
    int32_t Cost = NOVALUE_LONG;
    int32_t StockingCount = NOVALUE_LONG;
    QString StockingDay;
    QString Photo;
    QString Note;
    int32_t Stocktaking = NOVALUE_LONG; // 1 = marked
    // Scratch text of the quick search: a copy starts without it and an
    // assignment keeps the target's own. Moving a record takes it along.
    QString SearchText;

    StockRecord() = default;
    StockRecord(const StockRecord& other);
    StockRecord& operator=(const StockRecord& other);
    StockRecord(StockRecord&& other) noexcept = default;
    StockRecord& operator=(StockRecord&& other) noexcept = default;

    bool DecodeStockingDay(int& year, int& month, int& day) const;
    // The text of one column kind of StockDataColumns; empty for kinds the
    // stock record does not hold.
    QString GetColumnText(int kind) const;
    // True when QuickSearchText is empty or occurs in the record's search
    // text, which this rebuilds from the record and its sale.
    bool MatchesSearch(const SalesRecord& sale);
    bool MatchesLastSearch() const;

private:
    void copyStoredFields(const StockRecord& other);
};

struct SalesRecord {
    QString ItemNumber;
    int32_t ShipmentCount = NOVALUE_LONG; // not stored
    int32_t SellingPrice = NOVALUE_LONG;
    int32_t PaymentMoney = NOVALUE_LONG;
    QString SalesDay;
    int32_t GrossProfit = NOVALUE_LONG;

    bool DecodeSalesDay(int& year, int& month, int& day) const;
};

struct CostRecord {
    QString Breakdown;
    QString Summary;
    int32_t Expense = NOVALUE_LONG;
    int32_t ExpenseTax = NOVALUE_LONG;
    QString PaymentDay;
    int AccountYear = 0;
    int AccountMonth = 0;
    int AccountDay = 0;
    // The 計上日 text as read when the booking date did not decode; written
    // back unchanged as long as AccountYear/Month/Day hold no valid date.
    QString UndecodedAccountDate;
};

struct HistoryRecord {
    QString Key;
    QString Content;
    QString Order; // "yyyymmddhhnnss"
};

// ---------------------------------------------------------------- column tables

struct ColumnDesc {
    int Kind;
    int GridCol; // -1: not shown in the main grid
    QString Name;
    QString Header;
    int Type; // 1 number, 2 text, 3 date
    int Width;
};

extern const std::array<ColumnDesc, 21> StockDataColumns;
extern const std::array<ColumnDesc, 7> CostDataColumns;

// ---------------------------------------------------------------- global stores

struct StockStore {
    QString SignPart = QStringLiteral("00");
    int32_t ConsecutiveNumber = 0;
    std::vector<StockRecord> Records;
};

extern StockStore StockData;
extern std::vector<SalesRecord> SalesData;
extern std::vector<CostRecord> CostData;
extern std::vector<HistoryRecord> InputHistory;
extern std::array<int32_t, 3> SortKeys;
extern QString QuickSearchText;

// The item-number counters live in the settings ("品番_記号部", "品番_連番部").
// The program entry loads them at start and saves them before the application
// object ends. Saving refuses (false) when they were never loaded, so that a
// run that did not read them cannot overwrite them with defaults.
void LoadItemNumberCounters();
bool SaveItemNumberCounters();

// Integer to text as the data layer writes it: decimal, no grouping, empty
// text for NOVALUE_LONG.
QString IntegerText(int32_t value);

// ---------------------------------------------------------------- stock store

bool FindStockByNumber(StockRecord& record, const QString& symbol, uint32_t serial, int32_t branch);
bool FindStock(StockRecord& record, const QString& itemNumber);
bool CollectBaseRecords(const QString& baseNumber, std::vector<StockRecord>& records);
int GetStockRecordCount();
bool GetStockAt(StockRecord& record, int index);
bool AddStock(const StockRecord& record);
bool UpdateStock(const StockRecord& record);
bool DeleteStock(const QString& itemNumber);

// ---------------------------------------------------------------- sales store

bool FindSales(const QString& itemNumber, SalesRecord& record);

// The sales store looked up by item number, for a pass over many items: each
// number gives the sale FindSales would give, or nullptr. Valid while the
// sales store is unchanged.
class SalesByItemNumber {
public:
    SalesByItemNumber();
    const SalesRecord* find(const QString& itemNumber) const;

private:
    QHash<QString, const SalesRecord*> m_first;
};
bool AddSales(const SalesRecord& record);
bool UpdateSales(const SalesRecord& record);
bool DeleteSales(const QString& itemNumber);

void SortSalesData();
void SortCostData();

// ---------------------------------------------------------------- item numbers

void FormatItemNumber(QString& itemNumber, const QString& symbol, uint32_t serial, int32_t branch);
bool SplitItemNumber(const QString& itemNumber, QString& symbol, QString& serial, QString& branch);
void NextFreeItemNumber(QString& symbol, int32_t& serial);
void SetItemNumbering(const QString& symbol, int32_t serial);

// ---------------------------------------------------------------- dates

// Reads "yyyy/m/d" (one or two digits for month and day, blanks around the
// text allowed) into a valid calendar date, the same under every locale.
// False, with the outputs untouched, for anything else.
bool DecodeDateText(const QString& text, int& year, int& month, int& day);
bool DecodeDateText(const QString& ignored, const QString& text, int& year, int& month, int& day);
QString FormatDateText(int year, int month, int day);

// ---------------------------------------------------------------- data files

QString GetStockDataPath(bool inverted);
QString GetSalesDataPath(bool inverted);
QString GetCostDataPath(bool inverted);
QString GetInputHistoryPath();

// Loading replaces the store. True when the store now holds what is stored
// (an absent data set gives an empty store); false when a file exists but
// could not be read or decoded, or was cut short at its end, or the DATA
// folder is missing. A .DAT is cut short when its text is empty or does not
// end in a line end (the program ends every line it writes); a .CSV, which a
// text editor may have written, when its last line has no line end and lacks
// fields, leaves a quote open or ends inside a two-byte character.
bool LoadStockData();
bool LoadSalesData();
bool LoadCostData();
bool LoadInputHistory();

// Saving writes the .CSV, then the .DAT from the same bytes, then deletes the
// .CSV; true only when all of that worked. A data set whose last load failed
// is not saved (false) until a later load succeeds.
bool SaveStockData();
bool SaveSalesData();
bool SaveCostData();
bool SaveInputHistory();

bool CopyFileInverted(const QString& target, const QString& source);

enum class DataSet { Stock, Sales, Cost, InputHistory };
enum class DataLoadResult {
    NotLoaded,     // no load has run yet
    Loaded,        // the stored data set was read
    Missing,       // nothing was stored: the store is empty
    FolderMissing, // the DATA folder does not exist: nothing can be read or saved
    Unreadable,    // a file exists but could not be read or decoded, or was cut short
};
DataLoadResult GetDataLoadResult(DataSet set);
// The file the last load of the data set read, or would have read: the .CSV
// when one was there before that load, else the .DAT; INPST.CSV for the
// input history. Empty before the first load.
QString GetDataLoadSource(DataSet set);

// Whether a data set's store holds changes that its files do not: every
// routine that changes a store marks its data set (the stock and sales store
// operations, AddInputHistory, DeleteInputHistory); loading the data set and
// saving it successfully clear the mark. The sorts only restore a store's own
// order and mark nothing. Code that changes a store's records by any other
// way must mark the data set itself.
bool IsDataSetChanged(DataSet set);
void MarkDataSetChanged(DataSet set);
void ClearDataSetChanged(DataSet set);

// Removes the working .CSV of a data set that was read and holds no changes,
// when that file is still the exact byte complement of its .DAT, or empty
// where there is no .DAT. A .CSV edited by hand stays, and wins at the next
// load. True when a file was removed; the input history has no working copy.
bool RemoveUntouchedWorkingCopy(DataSet set);

// Test seam: called after each completed step of a .CSV/.DAT save; returning
// false stops the save right there, as a crash at that point would.
enum class DataSaveStep { CsvWritten, DatWritten };
void setDataSaveStepHook(std::function<bool(DataSaveStep)> hook);

// ---------------------------------------------------------------- settings

class MRVRegIni : public RegistryIniFile {
public:
    MRVRegIni();
};

QString ReadSetting(const QString& name, const QString& defaultValue);
bool WriteSetting(const QString& name, const QString& value);
bool LoadFormPosition(QWidget* form, bool keepSize);
bool SaveFormPosition(QWidget* form, bool positionOnly);
void LoadSortKeys();
void SaveSortKeys();
QString GetExeDir();
QString ReplaceAll(const QString& source, const QString& search, const QString& replacement);
QString GetVersionText(QString& version, QString& build);
// The version text for a file version "a.b.c.d"; GetVersionText uses the
// program's own.
QString VersionTextFromFileVersion(const QString& fileVersion, QString& version, QString& build);

// ---------------------------------------------------------------- quick search and input history

bool NormalizeSearchText(const QString& text, QString& normalized);
bool SetQuickSearchText(const QString& text);

void AddInputHistory(const QString& key, const QString& content);
void DeleteInputHistory(const QString& key, const QString& content);
void GetInputHistory(const QString& key, QStringList& list);
void SortInputHistory();
