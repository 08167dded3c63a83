/*
 * Tests for the main window's stock list: which items a period lists, quick search, the totals
 * row, cell looks, sort keys, the font buttons, selection moves and the painted digits and marks.
 * Rows 0 and 1 are the header and the totals row, and items start at row 2. The helpers read the
 * grid directly, and they call the form's cell-attribute and display-text handlers the way a paint
 * does. Tests that run several starts rebuild the form each time and reset MainForm and
 * StartupDone between them.
 */
#include "MainFormFixture.h"
#include "tests/support/DigitInk.h"

#include "controls/ComboBox2.h"
#include "controls/TBaseEdit.h"

#include <QTest>

namespace {

// Column numbers of the list, as the stock column table places them.
enum Col { Mark = 1, Number, Name, Count, Fee, Tax, Process, Cost, Value, Bought, Price, Paid, SoldOn, Profit };

} // namespace

class StockListTest : public MainFormTest {
protected:
    // The window at its designed size, every column of the list in view: the
    // offscreen screen is narrower, and the window comes up reduced to it.
    void startAtDesignedSize()
    {
        form = std::make_unique<TMainForm>();
        MainForm = form.get();
        // The size is read before show, because showing reduces the window to the narrower
        // offscreen screen. Resizing after show brings it back to this size.
        const QSize designed = form->size();
        form->show();
        form->resize(designed);
    }

    void choosePeriod(int yearIndex, int monthIndex)
    {
        auto* years = part<TComboBox2>("SalesAgeCBox");
        auto* months = part<TComboBox2>("SalesMonthCBox");
        // The month is set first, and only the year box's change handler is called, so that
        // handler has to read both boxes. Index 0 in either box means 指定無. A year's index is the
        // year minus 1999, as the calls write it.
        months->SetItemIndex(monthIndex);
        years->SetItemIndex(yearIndex);
        form->SalesAgeCBoxChange(years);
    }

    // Item numbers of the listed rows in order; empty while the list is hidden.
    QStringList listed() const
    {
        QStringList numbers;
        // While a search matches nothing the list is hidden, and its stale rows are not reported.
        if (grid()->isHidden())
            return numbers;
        for (int r = 2; r < grid()->RowCount(); ++r)
            numbers << grid()->GetCellStr(r, Number);
        return numbers;
    }

    int rowOf(const QString& number) const
    {
        for (int r = 2; r < grid()->RowCount(); ++r)
            if (grid()->GetCellStr(r, Number) == number)
                return r;
        // -1 when no listed row holds the number.
        return -1;
    }

    struct Look {
        // A field the handler leaves unset keeps this default. An unset background therefore reads
        // as 0x123456 and fails any colour check.
        TColor back = 0x123456;
        int font = 0;
        StrPosX x = spLeft;
        StrPosY y = spTop;
        VARIANT_BOOL img = VARIANT_FALSE;
        int imgId = 0;
    };
    Look look(int r, int c)
    {
        Look l;
        VARIANT_BOOL merge = 0;
        int a = 0, b = 0, d = 0, e = 0;
        // The merge and margin outputs are taken into throwaway variables.
        form->StockGridCellAttr(grid(), r, c, l.back, l.font, l.x, l.y, merge, a, b, d, e, l.img, l.imgId);
        return l;
    }

    QString shown(int r, int c)
    {
        QString text = grid()->GetCellStr(r, c);
        // The display handler may replace the stored text. For the totals row it supplies the sum.
        form->StockGridDispCellStr(grid(), r, c, text);
        return text;
    }

    void seedPeriodItems()
    {
        // Six items placed around the opening period. A-0005 is bought at the end of a month and
        // sold on the first day of the next. A-0003 is sold the year before, and A-0004 is bought
        // the year after.
        AddStock(stock(QStringLiteral("A-0001"), QStringLiteral("bought 2023/05 sold 2024/03"), QStringLiteral("2023/05/01")));
        AddSales(sale(QStringLiteral("A-0001"), QStringLiteral("2024/03/15"), 2000, 800));
        AddStock(stock(QStringLiteral("A-0002"), QStringLiteral("bought 2024/12"), QStringLiteral("2024/12/01")));
        AddStock(stock(QStringLiteral("A-0003"), QStringLiteral("sold 2023/12"), QStringLiteral("2023/01/01")));
        AddSales(sale(QStringLiteral("A-0003"), QStringLiteral("2023/12/31")));
        AddStock(stock(QStringLiteral("A-0004"), QStringLiteral("bought 2025/01"), QStringLiteral("2025/01/01")));
        AddStock(stock(QStringLiteral("A-0005"), QStringLiteral("bought 03/31 sold 04/01"), QStringLiteral("2024/03/31"), 1500));
        AddSales(sale(QStringLiteral("A-0005"), QStringLiteral("2024/04/01")));
        AddStock(stock(QStringLiteral("A-0006"), QStringLiteral("bought 04/01"), QStringLiteral("2024/04/01")));
        storeData();
    }
};

TEST_F(StockListTest, PeriodChoosesItemsInStockAtItsEnd)
{
    seedPeriodItems();
    start();
    // Opens on 2024/3.
    EXPECT_EQ(listed(), (QStringList{"A-0001", "A-0005"}));

    // With no year chosen, the month box is reset to 0 and every item is listed. A sold item shows
    // count 0 and value 0.
    choosePeriod(0, 5); // year 指定無: everything, whatever the month says
    EXPECT_EQ(part<TComboBox2>("SalesMonthCBox")->ItemIndex(), 0);
    EXPECT_EQ(listed(), (QStringList{"A-0001", "A-0002", "A-0003", "A-0004", "A-0005", "A-0006"}));
    EXPECT_EQ(grid()->GetCellStr(rowOf("A-0003"), Count), QStringLiteral("0"));
    EXPECT_EQ(grid()->GetCellStr(rowOf("A-0003"), Value), QStringLiteral("0"));
    EXPECT_EQ(grid()->GetCellStr(rowOf("A-0003"), SoldOn), QStringLiteral("2023/12/31"));

    // The whole year leaves out A-0003, sold the year before, and A-0004, bought the year after.
    // A-0001, sold within the year, shows count 0.
    choosePeriod(2024 - 1999, 0); // 2024, month 指定無
    EXPECT_EQ(listed(), (QStringList{"A-0001", "A-0002", "A-0005", "A-0006"}));
    EXPECT_EQ(grid()->GetCellStr(rowOf("A-0001"), Count), QStringLiteral("0"));
    EXPECT_EQ(grid()->GetCellStr(rowOf("A-0002"), Count), QStringLiteral("1"));

    // A-0005's sale falls after the month ends, so it is still in stock: count 1, and value 1,500
    // from its single unit. Its mark column takes 0xFF00FF, while the item sold in the month takes
    // 0xFF0000.
    choosePeriod(2024 - 1999, 3); // 2024/3
    const int late = rowOf("A-0005");
    EXPECT_EQ(row(late), (QStringList{"", "A-0005", "bought 03/31 sold 04/01", "1", "1,500", "", "", "1,500", "1,500",
                                      "2024/03/31", "", "", "2024/04/01", ""}));
    EXPECT_EQ(look(late, 0).back, TColor(0xFF00FF));
    const int sold = rowOf("A-0001");
    EXPECT_EQ(row(sold), (QStringList{"", "A-0001", "bought 2023/05 sold 2024/03", "0", "1,000", "", "", "1,000", "0",
                                      "2023/05/01", "2,000", "1,900", "2024/03/15", "800"}));
    EXPECT_EQ(look(sold, 0).back, TColor(0xFF0000));

    choosePeriod(2024 - 1999, 4);
    // In the next month, A-0006, bought on its first day, is in stock and takes 0x0000FF.
    EXPECT_EQ(look(rowOf("A-0006"), 0).back, TColor(0x0000FF));
}

TEST_F(StockListTest, UndecodableDatesKeepTheItemListed)
{
    AddStock(stock(QStringLiteral("B-0001"), QStringLiteral("no date"), QString()));
    AddStock(stock(QStringLiteral("B-0002"), QStringLiteral("bad sale date"), QStringLiteral("2024/01/01")));
    AddSales(sale(QStringLiteral("B-0002"), QStringLiteral("someday")));
    storeData();
    start();
    EXPECT_EQ(listed(), (QStringList{"B-0001", "B-0002"}));
    // A sale date that cannot be read does not count as a sale, so B-0002 still shows one unit.
    EXPECT_EQ(grid()->GetCellStr(rowOf("B-0002"), Count), QStringLiteral("1"));
}

TEST_F(StockListTest, QuickSearchRebuildsOnEnterOnly)
{
    AddStock(stock(QStringLiteral("C-0001"), QStringLiteral("赤いカップ"), QStringLiteral("2024/01/01")));
    AddStock(stock(QStringLiteral("C-0002"), QStringLiteral("青い皿"), QStringLiteral("2024/01/01")));
    storeData();
    start();
    auto* search = part<TBaseEdit>("QuickSrchEdit");
    search->SetText(QStringLiteral("  カップ "));
    // Setting the text alone does not filter the list.
    EXPECT_EQ(listed().size(), 2);
    int key = VK_RETURN;
    form->QuickSrchEditKeyDown(search, key, 0);
    // The surrounding spaces are trimmed, so カップ matches only C-0001.
    EXPECT_EQ(listed(), QStringList{"C-0001"});
    search->SetText(QStringLiteral("ない"));
    key = VK_RETURN;
    form->QuickSrchEditKeyDown(search, key, 0);
    // With no match the list is hidden, the warning panel shows and no item number is selected.
    EXPECT_TRUE(grid()->isHidden());
    EXPECT_FALSE(part("WarnPanel")->isHidden());
    EXPECT_EQ(form->GetSelectedItemNumber(), QString());
}

TEST_F(StockListTest, TotalsRowSumsTheListedItems)
{
    start();
    // Five rows give the header, the totals row and three item rows, none of them backed by stored
    // items.
    grid()->SetRowCount(5);
    struct Case {
        QStringList profits;
        QString total;
        bool red;
    };
    // Worked totals: 1,200 - 300 + empty = 900. -1,500 + 200 with "x" ignored = -1,300, shown red.
    // 2,000,000,000 twice = 4,000,000,000, which exceeds the 32-bit limit of 2,147,483,647, so the
    // sum must be kept wider.
    for (const Case& c : {Case{{"1,200", "-300", ""}, "900", false}, Case{{"-1,500", "200", "x"}, "-1,300", true},
                          Case{{"2,000,000,000", "2,000,000,000", ""}, "4,000,000,000", false}}) {
        for (int i = 0; i < 3; ++i)
            grid()->SetCellStr(2 + i, Profit, c.profits[i]);
        // When look runs, the cell still holds the previous case's total text. The red font must
        // therefore come from the item rows, not from that text.
        EXPECT_EQ(look(1, Profit).font, c.red ? 1 : 0); // asked before the text, as a paint does
        EXPECT_EQ(shown(1, Profit), c.total);
        // Showing the total also writes it into the totals cell.
        EXPECT_EQ(grid()->GetCellStr(1, Profit), c.total);
    }
    for (int i = 0; i < 3; ++i)
        grid()->SetCellStr(2 + i, Count, QStringLiteral("1"));
    EXPECT_EQ(shown(1, Count), QStringLiteral("3"));
    EXPECT_EQ(shown(1, Name), QString());   // not a summed column
    EXPECT_EQ(shown(2, Profit), QStringLiteral("2,000,000,000"));
}

TEST_F(StockListTest, CellLooks)
{
    AddStock(stock(QStringLiteral("D-0001"), QStringLiteral("x"), QStringLiteral("2024/01/01")));
    AddSales(sale(QStringLiteral("D-0001"), QStringLiteral("2024/03/02"), 500, -200));
    AddStock(stock(QStringLiteral("D-0002"), QStringLiteral("y"), QStringLiteral("2024/01/01")));
    storeData();
    start();
    const Look header = look(0, Name);
    EXPECT_EQ(header.x, spCenter);
    EXPECT_EQ(header.y, spMiddle);
    EXPECT_EQ(look(2, Fee).x, spRight);
    EXPECT_EQ(look(2, Name).x, spLeft);
    EXPECT_EQ(look(0, 0).x, spLeft);
    // Font 1 is the red one, used for the negative profit of D-0001.
    EXPECT_EQ(look(rowOf("D-0001"), Profit).font, 1);
    EXPECT_EQ(look(rowOf("D-0002"), Profit).font, 0);

    const int r = rowOf("D-0002");
    Look mark = look(r, Mark);
    EXPECT_EQ(mark.img, VARIANT_TRUE);
    EXPECT_EQ(mark.x, spCenter);
    EXPECT_EQ(mark.imgId, form->uncheckedImgID());
    grid()->SetCellStr(r, Mark, QStringLiteral("1"));
    // The mark column's text chooses the image: "1" gives the checked one.
    EXPECT_EQ(look(r, Mark).imgId, form->checkedImgID());
    grid()->SetCellStr(r, Count, QStringLiteral("abc")); // not a number: in stock
    // A count that is not a number is treated as in stock and takes the in-stock colour.
    EXPECT_EQ(look(r, 0).back, TColor(0x0000FF));
}

TEST_F(StockListTest, SortKeysOrderTheRows)
{
    AddStock(stock(QStringLiteral("E-0003"), QStringLiteral("b"), QStringLiteral("2024/01/01"), 5));
    AddStock(stock(QStringLiteral("E-0001"), QStringLiteral("a"), QStringLiteral("2024/01/01"), NOVALUE_LONG));
    AddStock(stock(QStringLiteral("E-0002"), QStringLiteral("b"), QStringLiteral("2024/01/01"), -1));
    AddStock(stock(QStringLiteral("E-0004"), QStringLiteral("b"), QStringLiteral("2024/01/01"), 1));
    storeData();
    struct Case {
        std::array<int32_t, 3> keys;
        QStringList order;
    };
    // A key is a column number, negative for descending, and 0 means none. In the second case,
    // names descend with b before a, and the b items follow their numbers. The fourth stock
    // argument lands in Fee, so by Fee it runs -1, empty as 0, 1, 5. In the last case 99 and
    // INT32_MIN are skipped, and -Fee gives 5, 1, 0, -1.
    const Case cases[] = {
        {{0, 0, 0}, {"E-0003", "E-0001", "E-0002", "E-0004"}},
        {{-Name, Number, 0}, {"E-0002", "E-0003", "E-0004", "E-0001"}},
        {{-Name, 0, 0}, {"E-0003", "E-0002", "E-0004", "E-0001"}},      // ties keep the store order
        {{Fee, 0, 0}, {"E-0002", "E-0001", "E-0004", "E-0003"}},         // empty sorts as 0
        {{99, INT32_MIN, -Fee}, {"E-0003", "E-0004", "E-0001", "E-0002"}}, // keys naming no column are ignored
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order.join(u' ').toStdString());
        StartupDone = false;
        MRVRegIni ini;
        for (int k = 0; k < 3; ++k)
            ini.WriteInteger(QStringLiteral("SORT"), QStringLiteral("SORT在庫_%1").arg(k + 1, 2, 10, QLatin1Char('0')),
                             c.keys[k]);
        start();
        // The keys are set again after start, so the list itself meets 99 and INT32_MIN even if
        // reading the settings already dropped them.
        if (c.keys[0] == 99) // the settings layer may already drop keys it cannot use
            SortKeys = c.keys;
        form->RefreshStockGrid();
        EXPECT_EQ(listed(), c.order);
        form.reset();
        resetStores();
    }
}

TEST_F(StockListTest, FontButtonsStayWithinFiveAndEighteen)
{
    start();
    struct Case {
        int from;
        bool up;
        int to;
    };
    // Up stops at 18 and down stops at 5, even from outside that range: 30 up gives 18, and 3 down
    // gives 5.
    for (const Case& c : {Case{18, true, 18}, Case{30, true, 18}, Case{9, true, 10}, Case{5, false, 5},
                          Case{3, false, 5}, Case{9, false, 8}}) {
        form->SetGridFontSize(c.from);
        if (c.up)
            form->DispUpBtnClick();
        else
            form->DispDownBtnClick();
        EXPECT_EQ(form->GridFontSize(), c.to) << c.from;
        EXPECT_EQ(ReadSetting(QStringLiteral("FONTSIZE"), QString()), QString::number(c.to));
        EXPECT_EQ(grid()->Font().Font.pixelSize(), PointsToPixels(c.to));
        EXPECT_EQ(grid()->GetCustomFont1().Font.pixelSize(), PointsToPixels(c.to));
        // The row height is the font's pixel size plus 5.
        EXPECT_EQ(grid()->DefaultRowHeight(), PointsToPixels(c.to) + 5);
    }
    // A real click goes through the button's connection. After the last case's 8 it raises the
    // size to 9.
    QTest::mouseClick(part<QWidget>("DispUpBtn"), Qt::LeftButton);
    EXPECT_EQ(form->GridFontSize(), 9);
}

TEST_F(StockListTest, SelectionRoutines)
{
    for (int i = 1; i <= 4; ++i)
        AddStock(stock(QStringLiteral("F-000%1").arg(i), QStringLiteral("n%1").arg(i), QStringLiteral("2024/01/01")));
    storeData();
    start();
    grid()->SetRow(2);
    EXPECT_EQ(form->GetSelectedItemNumber(), QStringLiteral("F-0001"));
    EXPECT_EQ(form->MoveSelection(1), QStringLiteral("F-0002"));
    EXPECT_EQ(form->MoveSelection(5), QStringLiteral("F-0002")); // past the end: stays
    EXPECT_EQ(form->MoveSelection(2), QStringLiteral("F-0004"));
    EXPECT_EQ(form->MoveSelection(-2), QStringLiteral("F-0002"));
    EXPECT_EQ(form->MoveSelection(-1), QStringLiteral("F-0001"));
    // From the first item, moving up would reach the totals row, so the selection stays.
    EXPECT_EQ(form->MoveSelection(-1), QStringLiteral("F-0001")); // the totals row is not an item

    StockRecord r;
    ASSERT_TRUE(FindStock(r, QStringLiteral("F-0001")));
    r.TradeName = QStringLiteral("changed");
    ASSERT_TRUE(UpdateStock(r));
    AddSales(sale(QStringLiteral("F-0001"), QStringLiteral("2024/03/01")));
    // Row 2 is still selected, so the refresh takes the new name and, after the sale, count 0.
    RefreshMainFormSelectedRow();
    EXPECT_EQ(grid()->GetCellStr(2, Name), QStringLiteral("changed"));
    EXPECT_EQ(grid()->GetCellStr(2, Count), QStringLiteral("0"));

    ASSERT_TRUE(DeleteStock(QStringLiteral("F-0001")));
    form->RefreshSelectedRow(); // no longer stored: the row stays as it was
    EXPECT_EQ(grid()->GetCellStr(2, Name), QStringLiteral("changed"));
}

TEST_F(StockListTest, EnterInAPeriodBoxMovesTheFocusOn)
{
    start();
    auto* years = part<TComboBox2>("SalesAgeCBox");
    int key = VK_RETURN;
    form->SalesAgeCBoxKeyDown(years, key, 0);
    // Enter is consumed, set to 0, as it moves the focus on. Other keys come back unchanged.
    EXPECT_EQ(key, 0);
    key = VK_DOWN;
    form->SalesAgeCBoxKeyDown(years, key, 0);
    EXPECT_EQ(key, VK_DOWN);
}

// Nine-digit amounts and totals of up to 11 characters show every digit in
// the list's 60 to 70 px columns, black and red alike.
TEST_F(StockListTest, LargeAmountsAndTotalsShowEveryDigit)
{
    StockRecord held = stock(QStringLiteral("A-0001"), QStringLiteral("在庫"), QStringLiteral("2024/01/10"), 999999999);
    held.StockingTax = 99999999;
    StockRecord sold = stock(QStringLiteral("A-0002"), QStringLiteral("売済"), QStringLiteral("2024/01/10"), NOVALUE_LONG);
    AddStock(held);
    AddStock(sold);
    // The sale is pushed directly so its payment can be set as well. A profit of -99,999,999 is 11
    // characters and drawn red.
    SalesRecord s = sale(QStringLiteral("A-0002"), QStringLiteral("2024/03/10"), 999999999, -99999999);
    s.PaymentMoney = 999999999;
    SalesData.push_back(s);
    storeData();
    startAtDesignedSize();
    grid()->SetRow(2);
    const QImage image = grid()->viewport()->grab().toImage();
    int probed = 0;
    for (int row = 1; row <= 3; ++row)
        for (int col : {Fee, Tax, Cost, Value, Price, Paid, Profit}) {
            const QString text = grid()->GetCellStr(row, col);
            if (text.isEmpty() || text == QStringLiteral("0"))
                continue;
            SCOPED_TRACE(QStringLiteral("row %1 col %2 %3").arg(row).arg(col).arg(text).toStdString());
            const TRect cell = grid()->CellRect(col, row);
            // The text area is inset 4 px at the left, 2 at the top and bottom, and 2 at the
            // right. The last inked column must reach within 3 px of its right edge, so
            // right-aligned text is not cut short.
            const QRect textRect(cell.Left + 4, cell.Top + 2, cell.width() - 6, cell.height() - 4);
            const DigitInk ink = probeDigits(image, textRect);
            EXPECT_EQ(ink.digitsSeen, digitCount(text));
            EXPECT_GE(ink.lastInkColumn, textRect.right() - 3);
            ++probed;
        }
    EXPECT_EQ(probed, 14);
}

namespace {

// How the text in a cell is inked: red (the red font) or dark (the normal one).
struct TextInk {
    int red = 0;
    int dark = 0;
};

// A pixel with red above 160 and green and blue below 110 counts as red. One with all three below
// 110 counts as dark. Background and blended edge pixels count as neither.
TextInk textInk(const QImage& image, const TRect& cell)
{
    TextInk ink;
    for (int y = cell.Top + 2; y < cell.Bottom - 2; ++y)
        for (int x = cell.Left + 4; x < cell.Right - 2; ++x) {
            const QColor p = image.pixelColor(x, y);
            if (p.red() > 160 && p.green() < 110 && p.blue() < 110)
                ++ink.red;
            else if (p.red() < 110 && p.green() < 110 && p.blue() < 110)
                ++ink.dark;
        }
    return ink;
}

} // namespace

// The gross profit total takes its colour from the sum it shows, in the very
// paint that shows it: quick searches one after the other never leave the
// previous list's colour behind.
TEST_F(StockListTest, GrossProfitTotalIsRedExactlyWhenTheShownSumIsNegative)
{
    AddStock(stock(QStringLiteral("G-0001"), QStringLiteral("損失品"), QStringLiteral("2024/01/10")));
    AddSales(sale(QStringLiteral("G-0001"), QStringLiteral("2024/03/15"), 500, -500));
    AddStock(stock(QStringLiteral("G-0002"), QStringLiteral("利益品"), QStringLiteral("2024/01/10")));
    AddSales(sale(QStringLiteral("G-0002"), QStringLiteral("2024/03/15"), 1800, 800));
    storeData();
    struct Search {
        const char16_t* text;
        const char* total;
        bool red;
    };
    const Search loss{u"損失品", "-500", true};
    const Search profit{u"利益品", "800", false};
    // Both orders are run, so each colour is checked right after the other one has been painted.
    for (const auto& order : {std::array{loss, profit}, std::array{profit, loss}}) {
        startAtDesignedSize();
        auto* search = part<TBaseEdit>("QuickSrchEdit");
        for (const Search& s : order) {
            SCOPED_TRACE(s.total);
            search->setFocus();
            search->SetText(QString::fromUtf16(s.text));
            // A real key press drives the search through the edit's own key handling.
            QTest::keyClick(search, Qt::Key_Return);
            // Header, totals row and the single matching item.
            ASSERT_EQ(grid()->RowCount(), 3);
            const QImage image = grid()->viewport()->grab().toImage();
            EXPECT_EQ(grid()->GetCellStr(1, Profit), QString::fromLatin1(s.total));
            const TextInk ink = textInk(image, grid()->CellRect(Profit, 1));
            if (s.red) {
                EXPECT_GT(ink.red, 5);
                EXPECT_EQ(ink.dark, 0);
            } else {
                EXPECT_GT(ink.dark, 5);
                EXPECT_EQ(ink.red, 0);
            }
        }
        form.reset();
        resetStores();
        MainForm = nullptr;
        StartupDone = false;
    }
}

// The stocktaking marks stay inside their rows at every font size that
// 小さく表示 reaches: scaled down, still square, where a row is lower than
// the 15 x 15 mark; drawn as they are at the normal size.
TEST_F(StockListTest, StocktakingMarksStayInsideTheirRows)
{
    for (int i = 1; i <= 4; ++i) {
        StockRecord r = stock(QStringLiteral("H-000%1").arg(i), QStringLiteral("品%1").arg(i), QStringLiteral("2024/01/10"));
        // Even-numbered items carry the stocktaking mark.
        if (i % 2 == 0)
            r.Stocktaking = 1;
        AddStock(r);
    }
    storeData();
    start();
    grid()->SetRow(3);
    ASSERT_EQ(form->GridFontSize(), 9);
    // The installed handlers are kept so the wrappers below can call them and be replaced by them
    // again.
    const auto withMarks = grid()->OnCellAttr;
    const auto withTexts = grid()->OnDispCellStr;
    // The grid painted with the marks and, for comparison, without them.
    const auto paintBoth = [&](QImage& marked, QImage& bare) {
        marked = grid()->viewport()->grab().toImage();
        grid()->OnCellAttr = [&](QObject* s, int r, int c, TColor& back, int& font, StrPosX& px, StrPosY& py,
                                 VARIANT_BOOL& merge, int& l, int& rt, int& t, int& b, VARIANT_BOOL& img, int& id) {
            withMarks(s, r, c, back, font, px, py, merge, l, rt, t, b, img, id);
            if (c == Mark)
                img = VARIANT_FALSE;
        };
        grid()->OnDispCellStr = [&](QObject* s, int r, int c, QString& text) {
            withTexts(s, r, c, text);
            if (c == Mark)
                text.clear();
        };
        bare = grid()->viewport()->grab().toImage();
        grid()->OnCellAttr = withMarks;
        grid()->OnDispCellStr = withTexts;
    };

    for (int size = 9; size >= 5; --size) {
        SCOPED_TRACE(size);
        ASSERT_EQ(form->GridFontSize(), size);
        QImage marked, bare;
        paintBoth(marked, bare);
        const int last = grid()->RowCount() - 1;
        const int rowHeight = grid()->CellRect(Mark, 2).height();
        for (int row = 2; row <= last; ++row) {
            const TRect cell = grid()->CellRect(Mark, row);
            // Between the frame lines: the cell's own at its top and left, the
            // neighbours' at its right and bottom (the last row's one inside).
            const QRect inside(cell.Left + 1, cell.Top + 1, cell.width() - 1,
                               cell.height() - (row == last ? 2 : 1));
            QRect ink;
            // The scan reaches 20 px around the cell. Ink above the first row or below the last
            // row still counts, so a mark that spills out of those rows fails containment.
            for (int y = cell.Top - 20; y < cell.Bottom + 20; ++y)
                for (int x = cell.Left - 20; x < cell.Right + 20; ++x)
                    if (marked.valid(x, y) && marked.pixel(x, y) != bare.pixel(x, y) &&
                        (y >= cell.Top || row == 2) && (y < cell.Bottom || row == last))
                        ink |= QRect(x, y, 1, 1);
            EXPECT_TRUE(inside.contains(ink)) << "row " << row;
            // The last row's frame, drawn over the mark, may take its bottom line.
            EXPECT_LE(ink.height(), ink.width()) << "row " << row;
            EXPECT_GE(ink.height(), ink.width() - (row == last ? 1 : 0)) << "row " << row;
            // For example, with a 12 px row the mark must be at least 7 px tall.
            EXPECT_GE(ink.height(), std::min(15, rowHeight) - 5) << "row " << row;
        }
        if (size == 9) {
            for (int row = 2; row <= last; ++row) {
                const TRect cell = grid()->CellRect(Mark, row);
                const QImage mark = TMainForm::StocktakingImage(grid()->GetCellStr(row, Mark).isEmpty() ? 0 : 1);
                // At size 9 the mark is drawn unscaled: the 15 x 15 image at offset 4,2 in the
                // cell.
                const int lines = row == last ? 14 : 15; // under the last row's frame
                EXPECT_EQ(marked.copy(cell.Left + 4, cell.Top + 2, 15, lines).convertToFormat(QImage::Format_RGB32),
                          mark.copy(0, 0, 15, lines).convertToFormat(QImage::Format_RGB32))
                    << "row " << row;
            }
        }
        // Each round ends one size smaller, which is the size the next round asserts.
        form->DispDownBtnClick();
    }
}
