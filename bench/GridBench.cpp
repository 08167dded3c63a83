// XnsGrid as the main stock list uses it: 753 rows (two fixed) by 15 columns,
// every cell's look and the totals row asked from the owner at each paint,
// rows sorted by three keys through OnSort.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>

#include <cstdlib>
#include <memory>
#include <random>

#include "controls/XnsGrid.h"
#include "platform/ui/Fonts.h"

namespace {

// 753 rows are the header row, the totals row and 751 data rows, the same count as the stock
// records in DataBench.
constexpr int kRows = 753;
constexpr int kCols = 15;
// Pixel width of each column, from left to right.
constexpr int kWidths[kCols] = {10, 22, 100, 128, 32, 65, 65, 65, 65, 70, 80, 60, 65, 80, 65};
// Column types of the main list: 0 none, 1 number, 2 text, 3 date.
constexpr int kTypes[kCols] = {0, 1, 2, 2, 1, 1, 1, 1, 1, 1, 3, 1, 1, 3, 1};
const char* const kHeaders[kCols] = {"", "", "品番", "商品名", "数", "仕入", "仕入税", "経費", "原価",
                                     "在庫金額", "仕入日", "販売価格", "振込金額", "販売日", "粗利"};

// Thousands separators are inserted from the right. For -1234567 the digits "1234567" get a comma
// at 4, then at 1, giving "1,234,567" and then "-1,234,567".
QString amount(int value)
{
    QString digits = QString::number(std::abs(value));
    for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3)
        digits.insert(i, QChar(u','));
    return value < 0 ? "-" + digits : digits;
}

// This reverses amount: "-1,234" gives -1234, while empty or non-numeric text gives 0 because
// toInt fails.
int cellNumber(const QString& text)
{
    QString digits = text;
    digits.remove(QChar(u','));
    return digits.toInt();
}

// The owner of the grid: handlers shaped like the main window's.
struct StockListOwner {
    XnsGrid grid;
    int uncheckedImg = 0;
    int checkedImg = 0;
    // Sort keys: the magnitude is the column and the sign the direction, and 0 is skipped. The
    // default sorts column 10 (date) ascending, then column 5 (number) descending, then column 2
    // (text) ascending.
    int keys[3] = {10, -5, 2};
    // A copy of every cell made after filling, so restore can undo a sort.
    std::vector<std::vector<QString>> original;

    StockListOwner()
    {
        grid.SetOptions(goColSizing | goRowSelect);
        grid.SetColCount(kCols);
        grid.SetRowCount(kRows);
        grid.SetFixedRows(2);
        grid.SetFixedCols(1);
        TFont font;
        font.Font.setFamily(QString::fromUtf16(u"ＭＳ Ｐゴシック"));
        font.Font.setPixelSize(12);
        grid.SetFont(font);
        grid.GetCustomFont1().Color = clRed;
        // Row height is the 12-pixel font plus 5.
        grid.SetDefaultRowHeight(12 + 5);
        for (int c = 0; c < kCols; ++c)
            grid.SetColWidths(c, kWidths[c]);
        grid.SetColor(0xD9D9D9);
        grid.SetActiveCellColor(0xC1FFFF);
        grid.SetSelectCellColor(0xC1FFFF);
        grid.SetCellBorderColor(0xB99D7F);
        // Two solid 15x15 images show the state of column 1; AddImage returns the ids that
        // OnCellAttr hands back.
        QImage mark(15, 15, QImage::Format_RGB32);
        mark.fill(Qt::white);
        uncheckedImg = grid.AddImage(mark);
        mark.fill(Qt::darkGreen);
        checkedImg = grid.AddImage(mark);
        fill();
        hookHandlers();
    }

    void fill()
    {
        // The fixed seed fills the same data on every run. Row 1 is left empty for the totals, and
        // only sold rows, about one in three, get columns 11 to 14.
        std::mt19937 rng(42);
        for (int c = 0; c < kCols; ++c)
            grid.SetCellStr(0, c, QString::fromUtf8(kHeaders[c]));
        for (int r = 2; r < kRows; ++r) {
            // For example, cost 12345 gives tax 1234, column 8 13579, and column 9 13579, or 0
            // when the row is sold.
            const int cost = static_cast<int>(rng() % 50000);
            const bool sold = rng() % 3 == 0;
            grid.SetCellStr(r, 1, rng() % 2 ? "1" : "");
            grid.SetCellStr(r, 2, QString("A%1-%2").arg(rng() % 20).arg(r, 4, 10, QChar(u'0')));
            grid.SetCellStr(r, 3, QString::fromUtf16(u"商品 %1 ブランド バッグ").arg(rng() % 500));
            grid.SetCellStr(r, 4, sold ? "0" : "1");
            grid.SetCellStr(r, 5, amount(cost));
            grid.SetCellStr(r, 6, amount(cost / 10));
            grid.SetCellStr(r, 7, amount(static_cast<int>(rng() % 3000)));
            grid.SetCellStr(r, 8, amount(cost + cost / 10));
            grid.SetCellStr(r, 9, amount(sold ? 0 : cost + cost / 10));
            grid.SetCellStr(r, 10, QString("20%1/%2/%3")
                                       .arg(20 + rng() % 5)
                                       .arg(1 + rng() % 12, 2, 10, QChar(u'0'))
                                       .arg(1 + rng() % 28, 2, 10, QChar(u'0')));
            if (sold) {
                const int price = static_cast<int>(rng() % 80000);
                grid.SetCellStr(r, 11, amount(price));
                grid.SetCellStr(r, 12, amount(price - 500));
                grid.SetCellStr(r, 13, "2025/06/15");
                // Gross profit can be negative, which the column 14 rule paints in custom font 1.
                grid.SetCellStr(r, 14, amount(price - cost));
            }
        }
        for (int r = 0; r < kRows; ++r) {
            std::vector<QString> row;
            for (int c = 0; c < kCols; ++c)
                row.push_back(grid.GetCellStr(r, c));
            original.push_back(row);
        }
    }

    // Only data rows are restored; the header row and the totals row stay as they are.
    void restore()
    {
        for (int r = 2; r < kRows; ++r)
            for (int c = 0; c < kCols; ++c)
                grid.SetCellStr(r, c, original[r][c]);
    }

    void hookHandlers()
    {
        grid.OnCellAttr = [this](QObject*, int row, int col, TColor& back, int& fontNumber, StrPosX& posX,
                                 StrPosY& posY, VARIANT_BOOL&, int&, int&, int&, int&, VARIANT_BOOL& imgView,
                                 int& imgId) {
            // Header cells from column 1 on are centred, and no other attribute is changed for
            // them.
            if (row == 0 && col >= 1) {
                posX = spCenter;
                posY = spMiddle;
                return;
            }
            if (col == 0 && row >= 2) {
                const int count = cellNumber(grid.GetCellStr(row, 4));
                // Column 0 takes its colour from the count first and then from whether a sales day
                // is present.
                back = count <= 0 ? 0xFF0000 : grid.GetCellStr(row, 13).isEmpty() ? 0x0000FF : 0xFF00FF;
                return;
            }
            posX = kTypes[col] == 1 ? spRight : spLeft;
            // The totals row is included, so a negative total profit is painted in font 1 as well.
            if (col == 14 && row >= 1 && cellNumber(grid.GetCellStr(row, col)) < 0)
                fontNumber = 1;
            if (col == 1 && row >= 2) {
                posX = spCenter;
                imgView = VARIANT_TRUE;
                imgId = grid.GetCellStr(row, col).isEmpty() ? uncheckedImg : checkedImg;
            }
        };
        // Each paint of a numeric totals cell sums all data rows of that column again and writes
        // the sum back, so painting row 1 reads all 751 rows per column. Column 1 is excluded.
        grid.OnDispCellStr = [this](QObject*, int row, int col, QString& text) {
            if (row != 1 || kTypes[col] != 1 || col == 1)
                return;
            int32_t sum = 0;
            for (int r = 2; r < grid.RowCount(); ++r)
                sum += cellNumber(grid.GetCellStr(r, col));
            text = amount(sum);
            grid.SetCellStr(1, col, text);
        };
        // The first key whose columns differ decides the order. Text and date columns compare as
        // strings, which orders "yyyy/mm/dd" dates correctly, and numbers compare after parsing.
        // For two equal dates with purchases 12,000 and 9,000, key -5 gives iSort -1, so the
        // larger purchase comes first.
        grid.OnSort = [this](QObject*, int row1, int row2, int& iSort) {
            for (int key : keys) {
                if (key == 0)
                    continue;
                const int col = std::abs(key);
                const QString a = grid.GetCellStr(row1, col);
                const QString b = grid.GetCellStr(row2, col);
                int result;
                if (kTypes[col] == 2 || kTypes[col] == 3) {
                    const int cmp = QString::compare(a, b);
                    result = (cmp > 0) - (cmp < 0);
                } else {
                    const int x = cellNumber(a), y = cellNumber(b);
                    result = (x > y) - (x < y);
                }
                iSort = key < 0 ? -result : result;
                if (iSort != 0)
                    return;
            }
        };
    }

    // Sizes the grid so that its viewport is 1202 x 481 pixels.
    void showWithViewport()
    {
        // The grid is shown once, its viewport measured, and the grid grown by the space that the
        // frame and scroll bars take. A 1185 x 464 viewport leads to a 1219 x 498 grid;
        // processEvents lets each size take effect.
        grid.resize(1202, 481);
        grid.show();
        QApplication::processEvents();
        const QSize vp = grid.viewport()->size();
        grid.resize(1202 + (1202 - vp.width()), 481 + (481 - vp.height()));
        QApplication::processEvents();
    }
};

StockListOwner& owner()
{
    // The grid is created and shown on first use and shared by all three benchmarks.
    static StockListOwner* instance = [] {
        auto* o = new StockListOwner;
        o->showWithViewport();
        return o;
    }();
    return *instance;
}

void BM_FullRepaint(benchmark::State& state)
{
    StockListOwner& o = owner();
    QImage target(o.grid.viewport()->size(), QImage::Format_RGB32);
    for (auto _ : state) {
        // Each render paints every visible cell, calling OnCellAttr and OnDispCellStr for each
        // one.
        o.grid.viewport()->render(&target);
        benchmark::DoNotOptimize(target.constBits());
    }
    state.counters["viewport_w"] = o.grid.viewport()->width();
    state.counters["viewport_h"] = o.grid.viewport()->height();
}
BENCHMARK(BM_FullRepaint)->Unit(benchmark::kMillisecond);

void BM_ScrollByPage(benchmark::State& state)
{
    StockListOwner& o = owner();
    QImage target(o.grid.viewport()->size(), QImage::Format_RGB32);
    // Pages go down until the top row is within 40 rows of the end, then up until it reaches row
    // 2. Each iteration sends one key and repaints.
    bool down = true;
    o.grid.SetRow(2);
    for (auto _ : state) {
        QKeyEvent press(QEvent::KeyPress, down ? Qt::Key_PageDown : Qt::Key_PageUp, Qt::NoModifier);
        QApplication::sendEvent(&o.grid, &press);
        o.grid.viewport()->render(&target);
        benchmark::DoNotOptimize(target.constBits());
        if (o.grid.TopRow() >= kRows - 40)
            down = false;
        else if (o.grid.TopRow() <= 2)
            down = true;
    }
}
BENCHMARK(BM_ScrollByPage)->Unit(benchmark::kMillisecond);

void BM_SortThreeKeys(benchmark::State& state)
{
    StockListOwner& o = owner();
    for (auto _ : state) {
        // Restoring the original order is left out of the timing, so only the sort of the data
        // rows, from FixedRows to the last row, is measured.
        state.PauseTiming();
        o.restore();
        state.ResumeTiming();
        o.grid.SortRows(o.grid.FixedRows(), o.grid.RowCount() - 1);
    }
}
BENCHMARK(BM_SortThreeKeys)->Unit(benchmark::kMillisecond);

}  // namespace
