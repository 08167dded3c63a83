// Writes a full book of 751 items (the store's limit) into DATA/ of the
// program folder given as the argument: large amounts, list totals of
// around a hundred million, a quarter of the items sold this month.

#include <QCoreApplication>
#include <QDate>

#include <cstdio>

#include "data/QuorviDef.h"
#include "platform/sys/ProgramFolder.h"

namespace {

constexpr int BookSize = 751; // the store's limit

QString dayText(const QDate& d)
{
    // Zero-padded year/month/day with slashes, e.g. 2024/03/05; StockingDay and SalesDay are both
    // written in this form.
    return d.toString(QStringLiteral("yyyy/MM/dd"));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_book <program folder>\n");
        return 2;
    }
    std::string folder = argv[1];
    // A folder given without a trailing slash gets one, e.g. "/tmp/prog" becomes "/tmp/prog/".
    if (folder.back() != '/')
        folder += '/';
    // Set before any record is added or saved, so every save below writes into DATA/ of this
    // folder.
    setProgramFolderOverride(folder);

    const QDate today = QDate::currentDate();
    const QDate monthStart(today.year(), today.month(), 1);
    for (int i = 0; i < BookSize; ++i) {
        StockRecord r;
        r.ItemNumber = QStringLiteral("BK-%1").arg(i + 1, 4, 10, QLatin1Char('0'));
        r.TradeName = QStringLiteral("商品 %1 ヴィンテージ腕時計").arg(i + 1);
        r.Description = QStringLiteral("説明 %1").arg(i + 1);
        // Item index 1 carries the large amount; the others fall in 60000..109999, e.g. i=2 gives
        // 60000 + 15838 = 75838.
        r.StockingFee = i == 1 ? 58494434 : 60000 + (i * 7919) % 50000;
        r.StockingTax = r.StockingFee / 10;
        r.ProcessCost = (i % 3) * 1500;
        // For i=2: 75838 + 7583 + 3000 = 86421.
        r.Cost = r.StockingFee + r.StockingTax + r.ProcessCost;
        r.StockingCount = 1;
        // Stocking days go back up to 399 days before the first of this month.
        r.StockingDay = dayText(monthStart.addDays(-(i % 400)));
        r.Note = QStringLiteral("備考");
        if (!AddStock(r)) {
            std::fprintf(stderr, "could not add item %d\n", i + 1);
            return 1;
        }
        // Items 0, 4, 8 and so on, 188 of the 751, are sold today.
        if (i % 4 == 0) {
            SalesRecord s;
            s.ItemNumber = r.ItemNumber;
            s.SellingPrice = r.Cost + 20000 + (i % 11) * 1000;
            s.PaymentMoney = s.SellingPrice - 1000;
            s.SalesDay = dayText(today);
            // Always 19000 + (i % 11) * 1000.
            s.GrossProfit = s.PaymentMoney - r.Cost;
            AddSales(s);
        }
        AddInputHistory(QStringLiteral("TradeNameEdit"), r.TradeName);
    }
    // The && chain stops at the first failed save, so the files after it are not written.
    const bool saved = SaveStockData() && SaveSalesData() && SaveCostData() && SaveInputHistory();
    if (!saved) {
        std::fprintf(stderr, "could not write the book into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
