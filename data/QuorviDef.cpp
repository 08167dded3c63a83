/*
 * Keeps the program's in-memory stores as globals: stock, sales, cost and input history, plus the
 * item-number counters, sort keys and quick-search text. It also provides the operations on those
 * stores. Stock and sales records are found by a linear search on item number, and each change
 * marks its data set through MarkDataSetChanged; the file layer clears that mark when it loads or
 * saves. Sales stay sorted by item number after each add, and cost records are sorted by booking
 * date. New item numbers take the form symbol-serial[-branch], and the next free serial is
 * searched upward from the stored counter. LoadItemNumberCounters must run before
 * SaveItemNumberCounters will write anything. Quick search normalizes the query and each record's
 * text the same way, then matches by substring.
 */
#include "data/QuorviDef.h"

#include <algorithm>
#include <cstdint>
#include <tuple>

#include "data/Mrvinfodef.h"
#include "platform/sys/Clock.h"
#include "platform/text/StringMapping.h"

// ================================================================ records

StockRecord::StockRecord(const StockRecord& other)
{
    copyStoredFields(other);
}

StockRecord& StockRecord::operator=(const StockRecord& other)
{
    if (this != &other)
        copyStoredFields(other);
    return *this;
}

// Lists every stored field by hand, so a field added to StockRecord and left out here is dropped
// by every copy and every assignment. SearchText is the one field not copied, so an assignment
// target keeps its own.
void StockRecord::copyStoredFields(const StockRecord& other)
{
    ItemNumber = other.ItemNumber;
    TradeName = other.TradeName;
    Description = other.Description;
    StockingFee = other.StockingFee;
    StockingTax = other.StockingTax;
    ProcessCost = other.ProcessCost;
    Expense = other.Expense;
    Cost = other.Cost;
    StockingCount = other.StockingCount;
    StockingDay = other.StockingDay;
    Photo = other.Photo;
    Note = other.Note;
    Stocktaking = other.Stocktaking;
}

bool StockRecord::DecodeStockingDay(int& year, int& month, int& day) const
{
    return DecodeDateText(StockingDay, year, month, day);
}

bool SalesRecord::DecodeSalesDay(int& year, int& month, int& day) const
{
    return DecodeDateText(SalesDay, year, month, day);
}

// Kind is the row's Kind in StockDataColumns. Kinds for sales or derived values (3, 4, 5, 11, 13
// to 16) give empty text, and a number holding NOVALUE_LONG also gives empty text through
// IntegerText.
QString StockRecord::GetColumnText(int kind) const
{
    switch (kind) {
    case 0: return ItemNumber;
    case 1: return TradeName;
    case 2: return Description;
    case 6: return IntegerText(StockingFee);
    case 7: return IntegerText(StockingTax);
    case 8: return IntegerText(ProcessCost);
    case 9: return IntegerText(Expense);
    case 10: return IntegerText(Cost);
    case 12: return StockingDay;
    case 17: return Photo;
    case 18: return Note;
    case 19: return IntegerText(StockingCount);
    case 20: return IntegerText(Stocktaking);
    default: return QString();
    }
}

// Any value equal to NOVALUE_LONG counts as no value, so it is written and shown as empty text
// rather than as its digits.
QString IntegerText(int32_t value)
{
    return value == NOVALUE_LONG ? QString() : QString::number(value);
}

// ================================================================ column tables

const std::array<ColumnDesc, 21> StockDataColumns = {{
    {0, 2, QStringLiteral("品番"), QStringLiteral("品番"), 2, 100},
    {1, 3, QStringLiteral("商品名"), QStringLiteral("商品名"), 2, 128},
    {2, -1, QStringLiteral("商品説明"), QStringLiteral("商品説明"), 2, 64},
    {3, 4, QStringLiteral("数"), QStringLiteral("数"), 1, 32},
    {4, -1, QStringLiteral("経費"), QStringLiteral("経費"), 1, 64},
    {5, -1, QStringLiteral("経費税"), QStringLiteral("経費税"), 1, 64},
    {6, 5, QStringLiteral("仕入"), QStringLiteral("仕入"), 1, 65},
    {7, 6, QStringLiteral("仕入税"), QStringLiteral("仕入税"), 1, 65},
    {8, 7, QStringLiteral("加工費"), QStringLiteral("経費"), 1, 65},
    {9, -1, QStringLiteral("経費"), QStringLiteral("経費"), 1, 65},
    {10, 8, QStringLiteral("原価"), QStringLiteral("原価"), 1, 65},
    {11, 9, QStringLiteral("在庫金額"), QStringLiteral("在庫金額"), 1, 70},
    {12, 10, QStringLiteral("仕入日"), QStringLiteral("仕入日"), 3, 80},
    {13, 11, QStringLiteral("販売価格"), QStringLiteral("販売価格"), 1, 60},
    {14, 12, QStringLiteral("振込金額"), QStringLiteral("振込金額"), 1, 65},
    {15, 13, QStringLiteral("販売日"), QStringLiteral("販売日"), 3, 80},
    {16, 14, QStringLiteral("粗利"), QStringLiteral("粗利"), 1, 65},
    {17, -1, QStringLiteral("写真"), QStringLiteral("写真"), 2, 64},
    {18, -1, QStringLiteral("備考"), QStringLiteral("備考"), 2, 64},
    {19, -1, QStringLiteral("仕入個数"), QStringLiteral("仕入個数"), 1, 64},
    {20, 1, QStringLiteral("棚卸"), QString(), 1, 22},
}};

// In both tables each row's Kind equals its index, and stockColumn, costColumn and columnNames
// index the arrays by kind. Reordering or inserting a row changes which column every kind names.
const std::array<ColumnDesc, 7> CostDataColumns = {{
    {0, 1, QStringLiteral("内訳"), QStringLiteral("内訳"), 2, 192},
    {1, 2, QStringLiteral("摘要"), QStringLiteral("摘要"), 2, 192},
    {2, 3, QStringLiteral("経費"), QStringLiteral("経費"), 1, 55},
    {3, 4, QStringLiteral("経費税"), QStringLiteral("経費税"), 1, 55},
    {4, 5, QStringLiteral("経費合計"), QStringLiteral("経費合計"), 1, 55},
    {5, 6, QStringLiteral("支払日"), QStringLiteral("支払日"), 2, 70},
    {6, 7, QStringLiteral("計上日"), QStringLiteral("計上日"), 2, 70},
}};

// ================================================================ global stores

StockStore StockData;
std::vector<SalesRecord> SalesData;
std::vector<CostRecord> CostData;
std::vector<HistoryRecord> InputHistory;
std::array<int32_t, 3> SortKeys = {0, 0, 0};
// Holds the query already normalized by SetQuickSearchText, so it compares directly with each
// record's normalized SearchText.
QString QuickSearchText;

namespace {

// Indexed by the DataSet enumerator's value: Stock, Sales, Cost, InputHistory.
std::array<bool, 4> changedDataSets = {false, false, false, false};

} // namespace

bool IsDataSetChanged(DataSet set)
{
    return changedDataSets[static_cast<size_t>(set)];
}

void MarkDataSetChanged(DataSet set)
{
    changedDataSets[static_cast<size_t>(set)] = true;
}

void ClearDataSetChanged(DataSet set)
{
    changedDataSets[static_cast<size_t>(set)] = false;
}

namespace {

const QString SymbolSetting = QStringLiteral("品番_記号部");
const QString SerialSetting = QStringLiteral("品番_連番部");

// Set by LoadItemNumberCounters, even when the settings were empty. Until then
// SaveItemNumberCounters refuses to write.
bool countersLoaded = false;

// The output is written only on success, so a failed parse leaves the caller's value as it was.
bool parseDecimal(const QString& text, int32_t& value)
{
    bool ok = false;
    const int v = text.toInt(&ok, 10);
    if (ok)
        value = v;
    return ok;
}

} // namespace

// The defaults "00" and 0 are set first and stay when the symbol setting is empty. A serial is
// only read when a symbol exists, and unparsable serial text gives 0; for example, symbol "AB"
// with serial "12x" gives AB and 0.
void LoadItemNumberCounters()
{
    const QString symbol = ReadSetting(SymbolSetting, QString());
    const QString serial = ReadSetting(SerialSetting, QString());
    StockData.SignPart = QStringLiteral("00");
    StockData.ConsecutiveNumber = 0;
    if (!symbol.isEmpty()) {
        StockData.SignPart = symbol;
        int32_t value = 0;
        StockData.ConsecutiveNumber = parseDecimal(serial, value) ? value : 0;
    }
    countersLoaded = true;
}

bool SaveItemNumberCounters()
{
    if (!countersLoaded)
        return false;
    // Both writes are attempted even when the first one fails, and the result is false if either
    // failed.
    const bool symbolWritten = WriteSetting(SymbolSetting, StockData.SignPart);
    const bool serialWritten = WriteSetting(SerialSetting, QString::number(StockData.ConsecutiveNumber));
    return symbolWritten && serialWritten;
}

// ================================================================ stock store

namespace {

// Returns the first record with that exact item number, so with duplicates every find, update and
// delete acts on the earliest one.
template <typename Record>
auto findByItemNumber(std::vector<Record>& records, const QString& itemNumber)
{
    return std::find_if(records.begin(), records.end(),
                        [&](const Record& r) { return r.ItemNumber == itemNumber; });
}

} // namespace

// The number is built exactly as FormatItemNumber writes it, so symbol "AB", serial 12 and branch
// 0 look up "AB-0012".
bool FindStockByNumber(StockRecord& record, const QString& symbol, uint32_t serial, int32_t branch)
{
    QString itemNumber;
    FormatItemNumber(itemNumber, symbol, serial, branch);
    return FindStock(record, itemNumber);
}

bool FindStock(StockRecord& record, const QString& itemNumber)
{
    const auto it = findByItemNumber(StockData.Records, itemNumber);
    if (it == StockData.Records.end())
        return false;
    record = *it;
    return true;
}

// Compares only the symbol and serial parts: "AB-0012-001" splits into AB, 0012 and 001, and it is
// collected for base "AB-0012". Returns false when nothing matched.
bool CollectBaseRecords(const QString& baseNumber, std::vector<StockRecord>& records)
{
    records.clear();
    for (const StockRecord& r : StockData.Records) {
        // A number that does not split into two or three parts has no base
        // and is never collected; otherwise its base is symbol and serial.
        QStringList parts;
        SplitString(r.ItemNumber, QStringLiteral("-"), parts);
        if (parts.size() != 2 && parts.size() != 3)
            continue;
        if (parts[0] + QLatin1Char('-') + parts[1] == baseNumber)
            records.push_back(r);
    }
    return !records.empty();
}

int GetStockRecordCount()
{
    return static_cast<int>(StockData.Records.size());
}

bool GetStockAt(StockRecord& record, int index)
{
    if (index < 0 || index >= GetStockRecordCount())
        return false;
    record = StockData.Records[static_cast<size_t>(index)];
    return true;
}

// Appends without looking for an existing item number. With two equal numbers, the finds return
// the one added first.
bool AddStock(const StockRecord& record)
{
    StockData.Records.push_back(record);
    MarkDataSetChanged(DataSet::Stock);
    return true;
}

// The item number is the key, so it cannot be changed here. The copy assignment leaves the stored
// record's SearchText as it was.
bool UpdateStock(const StockRecord& record)
{
    const auto it = findByItemNumber(StockData.Records, record.ItemNumber);
    if (it == StockData.Records.end())
        return false;
    *it = record;
    MarkDataSetChanged(DataSet::Stock);
    return true;
}

bool DeleteStock(const QString& itemNumber)
{
    const auto it = findByItemNumber(StockData.Records, itemNumber);
    if (it == StockData.Records.end())
        return false;
    StockData.Records.erase(it);
    MarkDataSetChanged(DataSet::Stock);
    return true;
}

// ================================================================ sales store

bool FindSales(const QString& itemNumber, SalesRecord& record)
{
    // Clears the item number on a miss, because an empty item number is how MatchesSearch tells a
    // stock record that has no sale.
    const auto it = findByItemNumber(SalesData, itemNumber);
    if (it == SalesData.end()) {
        record.ItemNumber.clear();
        return false;
    }
    record = *it;
    return true;
}

// Holds pointers into SalesData, so any push_back, erase or sort of the sales store leaves them
// dangling. Walking in vector order keeps the first of equal numbers, the same record FindSales
// returns.
SalesByItemNumber::SalesByItemNumber()
{
    m_first.reserve(qsizetype(SalesData.size()));
    for (const SalesRecord& r : SalesData) {
        if (!m_first.contains(r.ItemNumber)) // the first of equal numbers, as FindSales
            m_first.insert(r.ItemNumber, &r);
    }
}

const SalesRecord* SalesByItemNumber::find(const QString& itemNumber) const
{
    return m_first.value(itemNumber, nullptr);
}

// The new record is appended and then stable-sorted, so it lands after any existing sale with the
// same number. FindSales keeps returning the older one.
bool AddSales(const SalesRecord& record)
{
    SalesData.push_back(record);
    SortSalesData();
    MarkDataSetChanged(DataSet::Sales);
    return true;
}

// No re-sort is needed because the replaced record keeps the same item number, which is the sort
// key.
bool UpdateSales(const SalesRecord& record)
{
    const auto it = findByItemNumber(SalesData, record.ItemNumber);
    if (it == SalesData.end())
        return false;
    *it = record;
    MarkDataSetChanged(DataSet::Sales);
    return true;
}

bool DeleteSales(const QString& itemNumber)
{
    const auto it = findByItemNumber(SalesData, itemNumber);
    if (it == SalesData.end())
        return false;
    SalesData.erase(it);
    MarkDataSetChanged(DataSet::Sales);
    return true;
}

// Stable sorts: with duplicates in a file, which one a find returns stays the
// same from one load to the next.
void SortSalesData()
{
    std::stable_sort(SalesData.begin(), SalesData.end(),
                     [](const SalesRecord& a, const SalesRecord& b) { return a.ItemNumber < b.ItemNumber; });
}

// Records whose booking date did not decode keep 0/0/0 as their date and therefore sort before all
// dated ones.
void SortCostData()
{
    std::stable_sort(CostData.begin(), CostData.end(), [](const CostRecord& a, const CostRecord& b) {
        return std::tie(a.AccountYear, a.AccountMonth, a.AccountDay) < std::tie(b.AccountYear, b.AccountMonth, b.AccountDay);
    });
}

// ================================================================ item numbers

namespace {

// At most n UTF-16 units, without cutting a surrogate pair in two.
QString leftUnits(const QString& text, qsizetype n)
{
    // Example: for "ABC" followed by one character that takes a surrogate pair (five units) and n
    // = 4, unit 3 is a high surrogate, so only "ABC" is kept.
    if (text.size() <= n)
        return text;
    if (n > 0 && text[n - 1].isHighSurrogate())
        --n;
    return text.left(n);
}

// printf's "%0w.wd": the sign, then at least w digits.
QString zeroFilled(int64_t value, int width)
{
    // Works on int64_t so that negating INT32_MIN cannot overflow. The width counts digits only,
    // so -5 with width 3 gives "-005".
    const QString digits = QString::number(value < 0 ? -value : value).rightJustified(width, QLatin1Char('0'));
    return value < 0 ? QLatin1Char('-') + digits : digits;
}

} // namespace

// The symbol is cut to four units and the serial is padded to four digits; the branch is appended
// only when it is nonzero. For example, "AB", 12 and 3 give "AB-0012-003".
void FormatItemNumber(QString& itemNumber, const QString& symbol, uint32_t serial, int32_t branch)
{
    // The serial is an unsigned number written with a signed conversion.
    itemNumber = leftUnits(symbol, 4) + QLatin1Char('-') + zeroFilled(static_cast<int32_t>(serial), 4);
    if (branch != 0)
        itemNumber += QLatin1Char('-') + zeroFilled(branch, 3);
}

// Returns true for any non-empty text. When the text splits into one part or into four or more,
// the outputs are left untouched.
bool SplitItemNumber(const QString& itemNumber, QString& symbol, QString& serial, QString& branch)
{
    if (itemNumber.isEmpty())
        return false;
    QStringList parts;
    SplitString(itemNumber, QStringLiteral("-"), parts);
    if (parts.size() == 3) {
        symbol = parts[0];
        serial = parts[1];
        branch = parts[2];
    } else if (parts.size() == 2) {
        symbol = parts[0];
        serial = parts[1];
        branch.clear();
    }
    return true;
}

// Tries every serial after the counter up to 9999 and returns the first one whose base number no
// record uses exactly. A branch number such as "AB-0013-001" does not block "AB-0013". The counter
// itself is not advanced here; SetItemNumbering stores a new value. When the counter is 12 and
// AB-0013 is taken, the result is AB and 14. When nothing is free, the result is an empty symbol
// and 0.
void NextFreeItemNumber(QString& symbol, int32_t& serial)
{
    symbol.clear();
    serial = 0;
    constexpr int32_t LastSerial = 9999;
    // A negative counter is treated as 0, so the search then starts at serial 1.
    const int32_t last = std::max<int32_t>(StockData.ConsecutiveNumber, 0);
    if (last >= LastSerial)
        return;
    // Stored numbers carry at most four symbol characters.
    const QString candidateSymbol = leftUnits(StockData.SignPart, 4);
    for (int32_t next = last + 1; next <= LastSerial; ++next) {
        const QString candidate = candidateSymbol + QLatin1Char('-') + zeroFilled(next, 4);
        const bool taken = std::any_of(StockData.Records.begin(), StockData.Records.end(),
                                       [&](const StockRecord& r) { return r.ItemNumber == candidate; });
        if (!taken) {
            // Returns the full SignPart, even though candidates were compared using only its first
            // four units.
            symbol = StockData.SignPart;
            serial = next;
            return;
        }
    }
}

void SetItemNumbering(const QString& symbol, int32_t serial)
{
    StockData.SignPart = symbol;
    StockData.ConsecutiveNumber = serial;
}

// ================================================================ dates

namespace {

// Reads minDigits to maxDigits ASCII digits at pos.
bool readNumber(const QString& text, qsizetype& pos, int minDigits, int maxDigits, int& value)
{
    // pos advances past every digit read even when the count falls short, and at most four digits
    // are read, so the value cannot overflow. With "12345/1/1", the year stops after "1234" and
    // pos sits on '5', not '/'.
    int digits = 0;
    value = 0;
    while (pos < text.size() && digits < maxDigits && text[pos] >= QLatin1Char('0') && text[pos] <= QLatin1Char('9')) {
        value = value * 10 + (text[pos].unicode() - u'0');
        ++pos;
        ++digits;
    }
    return digits >= minDigits;
}

} // namespace

bool DecodeDateText(const QString& text, int& year, int& month, int& day)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    qsizetype pos = 0;
    int y = 0, m = 0, d = 0;
    if (!readNumber(t, pos, 4, 4, y) || pos >= t.size() || t[pos++] != QLatin1Char('/'))
        return false;
    if (!readNumber(t, pos, 1, 2, m) || pos >= t.size() || t[pos++] != QLatin1Char('/'))
        return false;
    // The day must end the trimmed text, so trailing characters after it make the whole decode
    // fail.
    if (!readNumber(t, pos, 1, 2, d) || pos != t.size())
        return false;
    if (!IsValidDate(y, m, d))
        return false;
    year = y;
    month = m;
    day = d;
    return true;
}

// The first argument is never read; this overload behaves exactly like the one-text form.
bool DecodeDateText(const QString& /*ignored*/, const QString& text, int& year, int& month, int& day)
{
    return DecodeDateText(text, year, month, day);
}

QString FormatDateText(int year, int month, int day)
{
    // Negative parts carry their sign ahead of the padding through zeroFilled. Year 5, month 3 and
    // day 9 give "0005/03/09".
    return zeroFilled(year, 4) + QLatin1Char('/') + zeroFilled(month, 2) + QLatin1Char('/') + zeroFilled(day, 2);
}

// ================================================================ quick search

namespace {

// Input methods on this platform give some signs in forms that text read from
// the data files (CP932) never holds; fold them so both meet.
char16_t foldInputForm(char16_t c)
{
    switch (c) {
    case 0x301C: return 0xFF5E; // 〜 to ～
    case 0x2212: return 0xFF0D; // − to －
    case 0x2016: return 0x2225; // ‖ to ∥
    case 0x2014: return 0x2015; // — to ―
    default: return c;
    }
}

} // namespace

// The query and the record texts both pass through this same mapping and folding, so a match does
// not depend on which input form was typed. It always returns true.
bool NormalizeSearchText(const QString& text, QString& normalized)
{
    std::u16string mapped = mapString(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                                          static_cast<size_t>(text.size())),
                                      MapFullWidth | MapKatakana | MapUpperCase);
    for (char16_t& c : mapped)
        c = foldInputForm(c);
    normalized = QString::fromStdU16String(mapped);
    return true;
}

bool SetQuickSearchText(const QString& text)
{
    return NormalizeSearchText(text, QuickSearchText);
}

// Each field is followed by a space so that neighbouring fields cannot join into a false match:
// TradeName "AB" and Description "CD" would otherwise match the query "BC". An empty query returns
// early and leaves SearchText as it was.
bool StockRecord::MatchesSearch(const SalesRecord& sale)
{
    if (QuickSearchText.isEmpty())
        return true;
    QString text;
    const auto add = [&text](const QString& field) {
        text += field;
        text += QLatin1Char(' ');
    };
    add(ItemNumber);
    add(TradeName);
    add(Description);
    add(IntegerText(StockingFee));
    add(IntegerText(ProcessCost));
    add(IntegerText(Cost));
    add(IntegerText(StockingCount));
    add(StockingDay);
    add(Note);
    // An empty item number is what FindSales leaves on a miss, so a stock record without a sale
    // searches its own fields only.
    if (!sale.ItemNumber.isEmpty()) {
        add(IntegerText(sale.ShipmentCount));
        add(IntegerText(sale.SellingPrice));
        add(IntegerText(sale.PaymentMoney));
        add(sale.SalesDay);
        add(IntegerText(sale.GrossProfit));
    }
    NormalizeSearchText(text, SearchText);
    return SearchText.contains(QuickSearchText);
}

// Reuses the SearchText built by the last MatchesSearch call. It reflects that call's record and
// sale, not any change made to them since.
bool StockRecord::MatchesLastSearch() const
{
    return SearchText.contains(QuickSearchText);
}

// ================================================================ input history

namespace {

// Every part has a fixed width, giving 14 digits, so comparing two such texts as strings orders
// them by time.
QString currentOrderText()
{
    const LocalTime t = currentLocalTime();
    return zeroFilled(t.year, 4) + zeroFilled(t.month, 2) + zeroFilled(t.day, 2) + zeroFilled(t.hour, 2)
           + zeroFilled(t.minute, 2) + zeroFilled(t.second, 2);
}

} // namespace

// Sorts by key only; the stable sort keeps file order among entries that share a key.
void SortInputHistory()
{
    std::stable_sort(InputHistory.begin(), InputHistory.end(),
                     [](const HistoryRecord& a, const HistoryRecord& b) { return a.Key < b.Key; });
}

// Content already stored under this key gets only its order refreshed, with no second entry and no
// re-sort because the key is unchanged. The data set is marked changed in both cases, and empty
// content is ignored.
void AddInputHistory(const QString& key, const QString& content)
{
    if (content.isEmpty())
        return;
    MarkDataSetChanged(DataSet::InputHistory);
    const QString order = currentOrderText();
    const auto it = std::find_if(InputHistory.begin(), InputHistory.end(),
                                 [&](const HistoryRecord& h) { return h.Key == key && h.Content == content; });
    if (it != InputHistory.end()) {
        it->Order = order;
        return;
    }
    InputHistory.push_back(HistoryRecord{key, content, order});
    SortInputHistory();
}

// Removes only the first matching entry, and marks the data set only when an entry was actually
// removed.
void DeleteInputHistory(const QString& key, const QString& content)
{
    if (content.isEmpty())
        return;
    const auto it = std::find_if(InputHistory.begin(), InputHistory.end(),
                                 [&](const HistoryRecord& h) { return h.Key == key && h.Content == content; });
    if (it == InputHistory.end())
        return;
    InputHistory.erase(it);
    MarkDataSetChanged(DataSet::InputHistory);
}

void GetInputHistory(const QString& key, QStringList& list)
{
    list.clear();
    std::vector<const HistoryRecord*> entries;
    // Gathered from the end, so that of two entries used in the same second
    // the later one comes first.
    for (auto it = InputHistory.rbegin(); it != InputHistory.rend(); ++it)
        if (it->Key == key)
            entries.push_back(&*it);
    // Comparing the fixed-width order texts in descending order puts the newest entries first. The
    // pointers into InputHistory are used only within this call.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const HistoryRecord* a, const HistoryRecord* b) { return a->Order > b->Order; });
    for (const HistoryRecord* h : entries)
        list.append(h->Content);
}
