#include "data/QuorviDef.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <tuple>
#include <unistd.h>

#include "data/Mrvinfodef.h"
#include "platform/sys/Clock.h"
#include "platform/sys/AtomicFile.h"
#include "platform/sys/FileIo.h"
#include "platform/sys/TempFile.h"
#include "platform/text/Cp932.h"
#include "platform/text/StringMapping.h"
#include "platform/ui/WindowSystemPlace.h"
#include "table/TSFileUtilCL.h"
#include "table/Tsltabcl.h"

#ifndef MIREVO_PROJECT_VERSION
#define MIREVO_PROJECT_VERSION "1.0.0"
#endif
#ifndef MIREVO_BUILD_NUMBER
#define MIREVO_BUILD_NUMBER "0"
#endif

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
QString QuickSearchText;

namespace {

const QString SymbolSetting = QStringLiteral("品番_記号部");
const QString SerialSetting = QStringLiteral("品番_連番部");

bool countersLoaded = false;

bool parseDecimal(const QString& text, int32_t& value)
{
    bool ok = false;
    const int v = text.toInt(&ok, 10);
    if (ok)
        value = v;
    return ok;
}

} // namespace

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
    const bool symbolWritten = WriteSetting(SymbolSetting, StockData.SignPart);
    const bool serialWritten = WriteSetting(SerialSetting, QString::number(StockData.ConsecutiveNumber));
    return symbolWritten && serialWritten;
}

// ================================================================ stock store

namespace {

template <typename Record>
auto findByItemNumber(std::vector<Record>& records, const QString& itemNumber)
{
    return std::find_if(records.begin(), records.end(),
                        [&](const Record& r) { return r.ItemNumber == itemNumber; });
}

} // namespace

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

bool AddStock(const StockRecord& record)
{
    StockData.Records.push_back(record);
    return true;
}

bool UpdateStock(const StockRecord& record)
{
    const auto it = findByItemNumber(StockData.Records, record.ItemNumber);
    if (it == StockData.Records.end())
        return false;
    *it = record;
    return true;
}

bool DeleteStock(const QString& itemNumber)
{
    const auto it = findByItemNumber(StockData.Records, itemNumber);
    if (it == StockData.Records.end())
        return false;
    StockData.Records.erase(it);
    return true;
}

// ================================================================ sales store

bool FindSales(const QString& itemNumber, SalesRecord& record)
{
    const auto it = findByItemNumber(SalesData, itemNumber);
    if (it == SalesData.end()) {
        record.ItemNumber.clear();
        return false;
    }
    record = *it;
    return true;
}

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

bool AddSales(const SalesRecord& record)
{
    SalesData.push_back(record);
    SortSalesData();
    return true;
}

bool UpdateSales(const SalesRecord& record)
{
    const auto it = findByItemNumber(SalesData, record.ItemNumber);
    if (it == SalesData.end())
        return false;
    *it = record;
    return true;
}

bool DeleteSales(const QString& itemNumber)
{
    const auto it = findByItemNumber(SalesData, itemNumber);
    if (it == SalesData.end())
        return false;
    SalesData.erase(it);
    return true;
}

// Stable sorts: with duplicates in a file, which one a find returns stays the
// same from one load to the next.
void SortSalesData()
{
    std::stable_sort(SalesData.begin(), SalesData.end(),
                     [](const SalesRecord& a, const SalesRecord& b) { return a.ItemNumber < b.ItemNumber; });
}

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
    if (text.size() <= n)
        return text;
    if (n > 0 && text[n - 1].isHighSurrogate())
        --n;
    return text.left(n);
}

// printf's "%0w.wd": the sign, then at least w digits.
QString zeroFilled(int64_t value, int width)
{
    const QString digits = QString::number(value < 0 ? -value : value).rightJustified(width, QLatin1Char('0'));
    return value < 0 ? QLatin1Char('-') + digits : digits;
}

} // namespace

void FormatItemNumber(QString& itemNumber, const QString& symbol, uint32_t serial, int32_t branch)
{
    // The serial is an unsigned number written with a signed conversion.
    itemNumber = leftUnits(symbol, 4) + QLatin1Char('-') + zeroFilled(static_cast<int32_t>(serial), 4);
    if (branch != 0)
        itemNumber += QLatin1Char('-') + zeroFilled(branch, 3);
}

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

void NextFreeItemNumber(QString& symbol, int32_t& serial)
{
    symbol.clear();
    serial = 0;
    constexpr int32_t LastSerial = 9999;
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

bool isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int daysInMonth(int year, int month)
{
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : days[month - 1];
}

bool isValidDate(int year, int month, int day)
{
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= daysInMonth(year, month);
}

// Reads minDigits to maxDigits ASCII digits at pos.
bool readNumber(const QString& text, qsizetype& pos, int minDigits, int maxDigits, int& value)
{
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
    if (!readNumber(t, pos, 1, 2, d) || pos != t.size())
        return false;
    if (!isValidDate(y, m, d))
        return false;
    year = y;
    month = m;
    day = d;
    return true;
}

bool DecodeDateText(const QString& /*ignored*/, const QString& text, int& year, int& month, int& day)
{
    return DecodeDateText(text, year, month, day);
}

QString FormatDateText(int year, int month, int day)
{
    return zeroFilled(year, 4) + QLatin1Char('/') + zeroFilled(month, 2) + QLatin1Char('/') + zeroFilled(day, 2);
}

// ================================================================ settings

MRVRegIni::MRVRegIni()
    : RegistryIniFile(QStringLiteral("Halvane"), QStringLiteral("MirevoFree"))
{
}

namespace {

const QString GeneralSection = QStringLiteral("設定");
const QString SortSection = QStringLiteral("SORT");
constexpr int32_t NoStoredPlace = -999;

QString sortKeyName(int k)
{
    return QStringLiteral("SORT在庫_%1").arg(k, 2, 10, QLatin1Char('0'));
}

// The main grid's sort keys name columns 2 to 14, signed for the direction.
int32_t validSortKey(int32_t key)
{
    return key >= -14 && key <= 14 && (key >= 2 || key <= -2) ? key : 0;
}

QRect primaryWorkArea()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

// Place and size are given in one step: see LoadFormPosition.
void centreOnWorkArea(QWidget* form, QSize size)
{
    const QRect area = primaryWorkArea();
    form->setGeometry(QRect(
        QPoint(area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2), size));
}

// A stored size may be 0 (a place stored without a size): the place still
// counts, as a window of at least one pixel.
bool isOnSomeScreen(QPoint place, QSize size)
{
    const QRect r(place, size.expandedTo(QSize(1, 1)));
    const auto screens = QGuiApplication::screens();
    return std::any_of(screens.begin(), screens.end(),
                       [&](const QScreen* s) { return s->availableGeometry().intersects(r); });
}

} // namespace

QString ReadSetting(const QString& name, const QString& defaultValue)
{
    MRVRegIni ini;
    return ini.ReadString(GeneralSection, name, defaultValue);
}

bool WriteSetting(const QString& name, const QString& value)
{
    MRVRegIni ini;
    return ini.WriteString(GeneralSection, name, value);
}

bool LoadFormPosition(QWidget* form, bool keepSize)
{
    if (!form)
        return true;
    const QString section = form->objectName().toUpper();
    int32_t left, top, width, height;
    {
        MRVRegIni ini;
        left = ini.ReadInteger(section, QStringLiteral("WINLEFT"), NoStoredPlace);
        top = ini.ReadInteger(section, QStringLiteral("WINTOP"), 0);
        width = ini.ReadInteger(section, QStringLiteral("WINWIDTH"), 0);
        height = ini.ReadInteger(section, QStringLiteral("WINHEIGHT"), 0);
    }
    if (left == NoStoredPlace) {
        centreOnWorkArea(form, form->size());
        return true;
    }
    const QSize size = keepSize ? form->size() : QSize(width, height);
    // A place on a screen that is no longer there would hide the window.
    if (!QGuiApplication::screens().isEmpty() && !isOnSomeScreen(QPoint(left, top), size)) {
        centreOnWorkArea(form, size);
        return true;
    }
    // Place and size together, in one step: a bare move while the form is
    // being shown leaves Qt and the window system disagreeing about the place.
    form->setGeometry(QRect(QPoint(left, top), size));
    return true;
}

bool SaveFormPosition(QWidget* form, bool positionOnly)
{
    if (!form)
        return true;
    const QString section = form->objectName().toUpper();
    // The place where the window system has the frame, not Qt's belief, which
    // a late notice of the window manager can leave at (0, 0).
    const QPoint place = trueFramePosition(form);
    MRVRegIni ini;
    ini.WriteInteger(section, QStringLiteral("WINLEFT"), place.x());
    ini.WriteInteger(section, QStringLiteral("WINTOP"), place.y());
    if (!positionOnly) {
        ini.WriteInteger(section, QStringLiteral("WINWIDTH"), form->width());
        ini.WriteInteger(section, QStringLiteral("WINHEIGHT"), form->height());
    }
    return true;
}

void LoadSortKeys()
{
    MRVRegIni ini;
    for (int k = 1; k <= 3; ++k)
        SortKeys[static_cast<size_t>(k - 1)] = validSortKey(ini.ReadInteger(SortSection, sortKeyName(k), 0));
}

void SaveSortKeys()
{
    MRVRegIni ini;
    for (int k = 1; k <= 3; ++k)
        ini.WriteInteger(SortSection, sortKeyName(k), SortKeys[static_cast<size_t>(k - 1)]);
}

QString GetExeDir()
{
    return QString::fromStdU16String(GetExeDirectory());
}

QString ReplaceAll(const QString& source, const QString& search, const QString& replacement)
{
    if (search.isEmpty())
        return source;
    QString out;
    qsizetype from = 0;
    for (qsizetype at = source.indexOf(search, from); at >= 0; at = source.indexOf(search, from)) {
        out += QStringView(source).mid(from, at - from);
        out += replacement;
        from = at + search.size();
    }
    out += QStringView(source).mid(from);
    return out;
}

QString VersionTextFromFileVersion(const QString& fileVersion, QString& version, QString& build)
{
    const qsizetype dot = fileVersion.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0) {
        version = fileVersion.left(dot);
        build = fileVersion.mid(dot + 1);
    }
    if (!version.isEmpty() && !build.isEmpty())
        return QStringLiteral("Version ") + version + QStringLiteral(" Build(") + build + QLatin1Char(')');
    version = QStringLiteral("1.0");
    build = QStringLiteral("1");
    return QStringLiteral("Version 1.0");
}

QString GetVersionText(QString& version, QString& build)
{
    return VersionTextFromFileVersion(QStringLiteral(MIREVO_PROJECT_VERSION "." MIREVO_BUILD_NUMBER), version, build);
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

bool StockRecord::MatchesLastSearch() const
{
    return SearchText.contains(QuickSearchText);
}

// ================================================================ input history

namespace {

QString currentOrderText()
{
    const LocalTime t = currentLocalTime();
    return zeroFilled(t.year, 4) + zeroFilled(t.month, 2) + zeroFilled(t.day, 2) + zeroFilled(t.hour, 2)
           + zeroFilled(t.minute, 2) + zeroFilled(t.second, 2);
}

} // namespace

void SortInputHistory()
{
    std::stable_sort(InputHistory.begin(), InputHistory.end(),
                     [](const HistoryRecord& a, const HistoryRecord& b) { return a.Key < b.Key; });
}

void AddInputHistory(const QString& key, const QString& content)
{
    if (content.isEmpty())
        return;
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

void DeleteInputHistory(const QString& key, const QString& content)
{
    if (content.isEmpty())
        return;
    const auto it = std::find_if(InputHistory.begin(), InputHistory.end(),
                                 [&](const HistoryRecord& h) { return h.Key == key && h.Content == content; });
    if (it != InputHistory.end())
        InputHistory.erase(it);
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
    std::stable_sort(entries.begin(), entries.end(),
                     [](const HistoryRecord* a, const HistoryRecord* b) { return a->Order > b->Order; });
    for (const HistoryRecord* h : entries)
        list.append(h->Content);
}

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

bool loadSucceeded(DataLoadResult result)
{
    return result == DataLoadResult::Loaded || result == DataLoadResult::Missing;
}

std::function<bool(DataSaveStep)>& saveStepHook()
{
    static std::function<bool(DataSaveStep)> hook;
    return hook;
}

bool continueAfter(DataSaveStep step)
{
    return !saveStepHook() || saveStepHook()(step);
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

// Reads the table's file into the table and tells what was found. The file
// counts as unreadable when it cannot be read, when its records would cost
// more memory than its size allows, or when it holds text but none of the
// data set's column names (it is then not this data set's file).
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
    if (!recordsFitLoadBudget(table, recordSize))
        return DataLoadResult::Unreadable;
    const bool known = std::any_of(columns.begin(), columns.end(),
                                   [&](const QString& name) { return table.FindCol(u16(name)) != 0; });
    return known ? DataLoadResult::Loaded : DataLoadResult::Unreadable;
}

// Loads a data set kept as .DAT with its transient .CSV. A .CSV that exists
// wins; otherwise the .CSV is made from the .DAT (empty when there is no
// .DAT). A .DAT that exists but cannot be read makes no .CSV at all.
DataLoadResult loadInvertedDataSet(TSLtabCL& table, const QString& csvPath, const QString& datPath,
                                   const QStringList& columns, size_t recordSize)
{
    if (!QFileInfo(dataFolder()).isDir())
        return DataLoadResult::FolderMissing;
    removeSaveLeftovers(csvPath);
    removeSaveLeftovers(datPath);
    const QFileInfo csv(csvPath);
    const QFileInfo dat(datPath);
    // An empty .CSV beside a .DAT with contents is stale: reading it would
    // let the next save empty the .DAT.
    const bool csvUsable = csv.exists() && !(csv.isFile() && csv.size() == 0 && dat.isFile() && dat.size() > 0);
    if (csvUsable)
        return loadTableFile(table, csvPath, columns, recordSize);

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
    if (writeFileAtomically(csvPath, csvBytes)) {
        csvBytes = QByteArray(); // the table reads the file again
        return loadTableFile(table, csvPath, columns, recordSize);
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

// ---------------------------------------------------------------- stock

bool LoadStockData()
{
    TSLtabCL table;
    StockData.Records.clear();
    const DataLoadResult result =
        loadInvertedDataSet(table, GetStockDataPath(false), GetStockDataPath(true), stockFileColumns(),
                            sizeof(StockRecord));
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
    return saveInvertedDataSet(table, GetStockDataPath(false), GetStockDataPath(true));
}

// ---------------------------------------------------------------- sales

bool LoadSalesData()
{
    TSLtabCL table;
    SalesData.clear();
    const DataLoadResult result =
        loadInvertedDataSet(table, GetSalesDataPath(false), GetSalesDataPath(true), salesFileColumns(),
                            sizeof(SalesRecord));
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
    return saveInvertedDataSet(table, GetSalesDataPath(false), GetSalesDataPath(true));
}

// ---------------------------------------------------------------- cost

bool LoadCostData()
{
    TSLtabCL table;
    CostData.clear();
    const DataLoadResult result =
        loadInvertedDataSet(table, GetCostDataPath(false), GetCostDataPath(true), costFileColumns(),
                            sizeof(CostRecord));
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
                isValidDate(rec.AccountYear, rec.AccountMonth, rec.AccountDay)
                    ? FormatDateText(rec.AccountYear, rec.AccountMonth, rec.AccountDay)
                    : rec.UndecodedAccountDate);
    }
    return saveInvertedDataSet(table, GetCostDataPath(false), GetCostDataPath(true));
}

// ---------------------------------------------------------------- input history

bool LoadInputHistory()
{
    TSLtabCL table;
    InputHistory.clear();
    DataLoadResult result = DataLoadResult::FolderMissing;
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
    return table.SaveCSV(u16(GetInputHistoryPath())) && continueAfter(DataSaveStep::CsvWritten);
}
