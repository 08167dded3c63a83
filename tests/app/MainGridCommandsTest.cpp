// The grid's mouse and keys, the window's keys, the pop-up menu, the copy
// of the list, the CSV export, help and the maker's web pages.
#include "MainCommandsSupport.h"

#include "controls/ComboBox2.h"
#include "platform/text/Cp932.h"
#include "platform/ui/FileDialogs.h"

#include <QClipboard>
#include <QFile>
#include <QMenu>

using namespace commands_test;

namespace {

// Encodes a QString as CP932 bytes, so the CSV export can be compared byte for byte. The QString's
// UTF-16 units are passed through unchanged as char16_t, with the string's length counted in
// units.
QByteArray cp932(const QString& text)
{
    const std::string bytes =
        utf16ToCp932(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), size_t(text.size())));
    return QByteArray(bytes.data(), qsizetype(bytes.size()));
}

} // namespace

class MainGridCommandsTest : public MainCommandsTest {
protected:
    // A-0001 has a quote and a comma in its name, a stocking tax of 105 and the mark already set.
    // A-0002 has a sale of 2000 whose 粗利 column shows -300. storeData persists both so that
    // start() lists them. The copy and CSV tests depend on these values: for example, the totals
    // row's 仕入 of 1,559 is 1,059 + 500.
    void seedTwo()
    {
        StockRecord a = stock(QStringLiteral("A-0001"), QStringLiteral("24\" モニター, 黒"), QStringLiteral("2024/01/10"), 1059);
        a.StockingTax = 105;
        a.Stocktaking = 1;
        AddStock(a);
        AddStock(stock(QStringLiteral("A-0002"), QStringLiteral("椅子"), QStringLiteral("2024/02/01"), 500));
        AddSales(sale(QStringLiteral("A-0002"), QStringLiteral("2024/03/01"), 2000, -300));
        storeData();
    }

    // A double-click as the system delivers it: a click, then the double-click.
    void doubleClick(int col, int row)
    {
        const QPoint at = pointAt(col, row);
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(grid()->viewport(), Qt::LeftButton, {}, at);
    }

    // Queues one step for the next modal WarehousingForm that checks the name shown and cancels.
    // allStepsUsed then tells whether a command opened the record at all.
    void expectView(const QString& name)
    {
        dialogs->expect(QStringLiteral("WarehousingForm"), [this, name](StyledForm&) {
            EXPECT_EQ(record->TradeNameEdit->Text(), name);
            record->CancelBtn->click();
        });
    }
};

TEST_F(MainGridCommandsTest, ClickOnTheMarkColumnTogglesTheMarkInTheStoreOnly)
{
    seedTwo();
    start();
    forgetSavedFiles();
    const int row = rowOf(QStringLiteral("A-0002"));
    // A click on the mark column moves the current row there and also toggles the mark. The toggle
    // reaches the in-memory store, and forgetSavedFiles makes it visible that no data file gets
    // written.
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, pointAt(Mark, row));
    EXPECT_EQ(grid()->Row(), row);
    EXPECT_EQ(grid()->GetCellStr(row, Mark), QStringLiteral("1"));
    StockRecord r;
    ASSERT_TRUE(FindStock(r, QStringLiteral("A-0002")));
    EXPECT_EQ(r.Stocktaking, 1);
    EXPECT_FALSE(QFile::exists(GetStockDataPath(true))); // the mark is not saved by itself

    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, pointAt(Mark, row));
    EXPECT_EQ(grid()->GetCellStr(row, Mark), QString());
    ASSERT_TRUE(FindStock(r, QStringLiteral("A-0002")));
    // Clearing the mark stores NOVALUE_LONG, not 0.
    EXPECT_EQ(r.Stocktaking, NOVALUE_LONG);

    // A click elsewhere only selects.
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, pointAt(Name, row));
    EXPECT_EQ(grid()->GetCellStr(row, Mark), QString());

    // Moving the current row by key or from the record dialog toggles
    // nothing, even with the pointer resting over a mark.
    pointAt(Mark, row);
    grid()->setFocus();
    // MoveSelection(-1) moves up to A-0001 and the Down key moves back. Neither move toggles
    // anything, so this row stays blank and A-0001 keeps its seeded mark.
    form->MoveSelection(-1);
    QTest::keyClick(grid(), Qt::Key_Down);
    EXPECT_EQ(grid()->Row(), row);
    EXPECT_EQ(grid()->GetCellStr(row, Mark), QString());
    EXPECT_EQ(grid()->GetCellStr(row - 1, Mark), QStringLiteral("1"));
    ASSERT_TRUE(FindStock(r, QStringLiteral("A-0001")));
    EXPECT_EQ(r.Stocktaking, 1);

    // A press on the header selects nothing and leaves no click pending.
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, pointAt(Mark, 0));
    pointAt(Mark, row - 1);
    QTest::keyClick(grid(), Qt::Key_Up);
    EXPECT_EQ(grid()->Row(), row - 1);
    EXPECT_EQ(grid()->GetCellStr(row - 1, Mark), QStringLiteral("1"));
    ASSERT_TRUE(FindStock(r, QStringLiteral("A-0001")));
    EXPECT_EQ(r.Stocktaking, 1);
}

TEST_F(MainGridCommandsTest, DoubleClickAndEnterOpenTheRecordExceptOverTheMarkColumn)
{
    seedTwo();
    startActive();
    const int row = rowOf(QStringLiteral("A-0002"));
    // Over the mark column: no dialog (the scripted runner has no step).
    doubleClick(Mark, row);
    EXPECT_EQ(grid()->Row(), row);
    EXPECT_EQ(grid()->GetCellStr(row, Mark), QStringLiteral("1")); // the click of the pair toggles once
    grid()->setFocus();
    // Return with the pointer still over the mark column opens nothing, just as the double-click
    // did.
    press(Qt::Key_Return);

    expectView(QStringLiteral("椅子"));
    doubleClick(Name, row);
    EXPECT_TRUE(dialogs->allStepsUsed());

    expectView(QStringLiteral("椅子"));
    grid()->setFocus();
    press(Qt::Key_Return);
    EXPECT_TRUE(dialogs->allStepsUsed());

    // The pop-up's 在庫参照 takes the same test.
    pointAt(Mark, row);
    trigger("LookStocPopupMenu");
    pointAt(Number, row);
    expectView(QStringLiteral("椅子"));
    trigger("LookStocPopupMenu");
}

TEST_F(MainGridCommandsTest, DeleteKeyInTheGridDeletes)
{
    seedTwo();
    startActive();
    selectRow(rowOf(QStringLiteral("A-0001")));
    grid()->setFocus();
    // The prompt quotes both 品番 and 商品名 as stored, including the name's double quote.
    boxes->expectYesNo(QStringLiteral("在庫[品番：A-0001][商品名：24\" モニター, 黒]を削除してもよろしいですか"), 1);
    press(Qt::Key_Delete);
    EXPECT_EQ(rowOf(QStringLiteral("A-0001")), 2);
}

TEST_F(MainGridCommandsTest, AltF4IsSwallowedAndEndCloses)
{
    startActive();
    grid()->setFocus();
    // Alt+F4 through the grid keeps the window open. FormKeyDown clears the key to 0 only when
    // ssAlt is given, and a plain F4 comes back unchanged. Only EndSysBtnClick closes the form.
    press(Qt::Key_F4, Qt::AltModifier);
    EXPECT_TRUE(form->isVisible());
    int key = VK_F4;
    form->FormKeyDown(form.get(), key, ssAlt);
    EXPECT_EQ(key, 0);
    key = VK_F4;
    form->FormKeyDown(form.get(), key, 0);
    EXPECT_EQ(key, VK_F4);
    form->EndSysBtnClick();
    EXPECT_FALSE(form->isVisible());
}

TEST_F(MainGridCommandsTest, AltLetterOpensItsMenu)
{
    startActive();
    press(Qt::Key_E, Qt::AltModifier);
    QCoreApplication::processEvents(); // the accelerator is posted
    auto* menu = part<QMenu>("StockMenu");
    EXPECT_TRUE(menu->isVisible());
    menu->hide();
}

TEST_F(MainGridCommandsTest, PopupMenuRunsTheCommands)
{
    seedTwo();
    start();
    // The captions must match in order, accelerators included, with a separator written as "-".
    auto* popup = form->popupMenu();
    ASSERT_NE(popup, nullptr);
    QStringList captions;
    for (QAction* a : popup->actions())
        captions << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(captions, (QStringList{"在庫参照(&R)", "入庫(&W)", "在庫削除(&D)", "在庫変更(&H)", "出庫(&S)",
                                     "出庫取消(&A)", "-", "在庫一覧表をコピー(&C)"}));

    selectRow(rowOf(QStringLiteral("A-0002")));
    boxes->expectYesNo(QStringLiteral("在庫[品番：A-0002][商品名：椅子]を削除してもよろしいですか"), 1);
    // Each pop-up command is matched to the prompt or dialog queued just before it. The scripted
    // boxes and dialogs fail on anything unexpected, so a command that showed the wrong message
    // would be caught.
    trigger("DeleteStockPopupMenu");
    boxes->expectYesNo(
        QStringLiteral("在庫[品番：A-0002]の出庫情報\n[販売価格:2,000円 販売日:2024/03/01]を削除してもよろしいですか"), 1);
    trigger("ShipmentCancelPopupMenu");
    boxes->expectWarning(QStringLiteral("指定された品番[A-0002]の在庫は既に出庫済みです、出庫処理は行えません"));
    expectView(QStringLiteral("椅子"));
    trigger("ShipmentPopupMenu");
    dialogs->expect(QStringLiteral("WarehousingForm"), [&](StyledForm&) {
        EXPECT_EQ(record->caption(), QStringLiteral("在庫変更"));
        record->CancelBtn->click();
    });
    trigger("ChangeStockPopupMenu");
    dialogs->expect(QStringLiteral("WarehousingForm"), [&](StyledForm&) {
        EXPECT_EQ(record->caption(), QStringLiteral("入庫処理"));
        record->CancelBtn->click();
    });
    trigger("WarehousingPopupMenu");
    // Every queued dialog step was consumed, so both the 在庫変更 and the 入庫処理 commands opened the
    // record form with their own caption.
    EXPECT_TRUE(dialogs->allStepsUsed());
}

TEST_F(MainGridCommandsTest, CopyPutsTheListAsShownOnTheClipboard)
{
    seedTwo();
    start();
    // The first data line is the totals row, with blank mark, 品番 and 商品名 cells. A name with a
    // quote is wrapped in quotes with the quote doubled, and its comma stays inside the cell.
    const QString expected = QStringLiteral(
        "\t品番\t商品名\t数\t仕入\t仕入税\t経費\t原価\t在庫金額\t仕入日\t販売価格\t振込金額\t販売日\t粗利\n"
        "\t\t\t1\t1,559\t105\t0\t1,559\t1,059\t\t2,000\t1,900\t\t-300\n"
        "1\tA-0001\t\"24\"\" モニター, 黒\"\t1\t1,059\t105\t\t1,059\t1,059\t2024/01/10\t\t\t\t\n"
        "\tA-0002\t椅子\t0\t500\t\t\t500\t0\t2024/02/01\t2,000\t1,900\t2024/03/01\t-300");
    // The totals row holds what was last displayed: paint once first.
    grid()->repaint();
    trigger("StockGridCopyMenu");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), expected);

    // With nothing listed the clipboard keeps what it had.
    auto* years = part<TComboBox2>("SalesAgeCBox");
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    years->SetItemIndex(1); // 2000: nothing bought by then
    form->SalesAgeCBoxChange(years);
    // With nothing listed the grid is hidden, and that is the state in which copying leaves the
    // clipboard alone.
    ASSERT_TRUE(grid()->isHidden());
    trigger("StockGridCopyMenu");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
}

// 商品名 holding a TAB, a double quote or both are copied quoted, so that a
// spreadsheet keeps every later cell of their rows in its column.
TEST_F(MainGridCommandsTest, CopyQuotesNamesHoldingATabOrAQuote)
{
    AddStock(stock(QStringLiteral("T-0001"), QStringLiteral("タブ\t入り"), QStringLiteral("2024/03/01"), 100));
    AddStock(stock(QStringLiteral("T-0002"), QStringLiteral("15\" 画面"), QStringLiteral("2024/03/02"), 200));
    AddStock(stock(QStringLiteral("T-0003"), QStringLiteral("\"両方\"\tの名"), QStringLiteral("2024/03/03"), 300));
    storeData();
    start();
    grid()->repaint();
    trigger("StockGridCopyMenu");
    const QStringList lines = QGuiApplication::clipboard()->text().split(QLatin1Char('\n'));
    // Header, totals and the three stocks in seeded order. A name with only a TAB is still quoted,
    // and embedded quotes are doubled.
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[2], QStringLiteral("\tT-0001\t\"タブ\t入り\"\t1\t100\t\t\t100\t100\t2024/03/01\t\t\t\t"));
    EXPECT_EQ(lines[3], QStringLiteral("\tT-0002\t\"15\"\" 画面\"\t1\t200\t\t\t200\t200\t2024/03/02\t\t\t\t"));
    EXPECT_EQ(lines[4], QStringLiteral("\tT-0003\t\"\"\"両方\"\"\tの名\"\t1\t300\t\t\t300\t300\t2024/03/03\t\t\t\t"));
}

TEST_F(MainGridCommandsTest, CsvExportWritesTheListInCp932WithCrLf)
{
    seedTwo();
    start();
    // Answers save requests with the queued paths and records each request's filter and default
    // extension.
    ScriptedFileDialogs files;
    const QString path = programDir.path() + QStringLiteral("/list");
    files.expectSave(path);
    boxes->expectInfo(QStringLiteral("在庫情報のCSVファイルへの出力が完了しました。エクセル等で読込んで使用してください。"));
    trigger("CSVMenu");
    ASSERT_EQ(files.requests().size(), 1u);
    EXPECT_EQ(files.requests()[0].filter, QStringLiteral("CSVファイル(*.csv)|*.csv"));
    EXPECT_EQ(files.requests()[0].defaultExt, QStringLiteral(".csv"));

    // The answered path had no extension, and the file is found under it with ".csv" appended.
    QFile written(path + QStringLiteral(".csv"));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // Unlike the clipboard copy, the header names the mark column 棚卸, there is no totals row,
    // every field is quoted, lines end with CR LF, and the bytes are CP932.
    const QByteArray expected = cp932(QStringLiteral(
        "棚卸,品番,商品名,数,仕入,仕入税,経費,原価,在庫金額,仕入日,販売価格,振込金額,販売日,粗利\r\n"
        "\"1\",\"A-0001\",\"24\"\" モニター, 黒\",\"1\",\"1,059\",\"105\",\"\",\"1,059\",\"1,059\",\"2024/01/10\","
        "\"\",\"\",\"\",\"\"\r\n"
        "\"\",\"A-0002\",\"椅子\",\"0\",\"500\",\"\",\"\",\"500\",\"0\",\"2024/02/01\",\"2,000\",\"1,900\","
        "\"2024/03/01\",\"-300\"\r\n"));
    EXPECT_EQ(written.readAll(), expected);
    written.close();

    // An empty list gives the header line only.
    auto* years = part<TComboBox2>("SalesAgeCBox");
    years->SetItemIndex(1);
    form->SalesAgeCBoxChange(years);
    // This time the answer already ends in ".csv", and the same file is overwritten with the
    // header alone.
    files.expectSave(path + QStringLiteral(".csv"));
    boxes->expectInfo(QStringLiteral("在庫情報のCSVファイルへの出力が完了しました。エクセル等で読込んで使用してください。"));
    trigger("CSVMenu");
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(),
              cp932(QStringLiteral("棚卸,品番,商品名,数,仕入,仕入税,経費,原価,在庫金額,仕入日,販売価格,振込金額,販売日,粗利\r\n")));
    EXPECT_TRUE(files.allAnswered());
}

TEST_F(MainGridCommandsTest, CsvExportRefusalsAndCancel)
{
    start();
    ScriptedFileDialogs files;
    // An empty answer is a cancel. No box is queued, so any message here would fail the test.
    files.expectSave(QString()); // cancelled: nothing happens
    trigger("CSVMenu");

    // The folder does not exist, so opening the file fails. The error names the full path, and no
    // file is created.
    const QString bad = programDir.path() + QStringLiteral("/no such folder/list.csv");
    files.expectSave(bad);
    boxes->expectError(QStringLiteral("CSVファイル[%1]のオープンに失敗しました。正しくないパスかアクセス権が存在しない可能性があります。")
                           .arg(bad));
    trigger("CSVMenu");
    EXPECT_FALSE(QFile::exists(bad));
    EXPECT_TRUE(files.allAnswered());
}

TEST_F(MainGridCommandsTest, HelpOpensTheHelpFileOrReportsIt)
{
    startActive();
    const QString help = GetExeDir() + QStringLiteral("/QUORVI.CHM");
    // F1 asks the shell to open the help file beside the executable, and opened records each
    // target asked for.
    press(Qt::Key_F1);
    EXPECT_EQ(opened, QStringList{help});

    // With shellAnswer false the open fails, and HelpMenu reports the path in an error box.
    shellAnswer = false;
    boxes->expectError(QStringLiteral("ヘルプファイル[%1]のオープンに失敗しました。").arg(help));
    trigger("HelpMenu");

    // The web pages: a failed start is not reported.
    opened.clear();
    trigger("HalvaneMenu");
    trigger("MRVFreewareEditionMenu");
    ASSERT_EQ(opened.size(), 2);
    EXPECT_TRUE(opened[0].startsWith(QStringLiteral("https://")));
    EXPECT_TRUE(opened[1].endsWith(QStringLiteral("/mirevo/")));
}

TEST_F(MainGridCommandsTest, RealHelpFileMissingIsReported)
{
    // An empty override leaves the real shell open in place, and there is no such help file beside
    // the executable, so HelpBtnClick reports it.
    setShellOpenOverride({});
    start();
    const QString help = GetExeDir() + QStringLiteral("/QUORVI.CHM");
    boxes->expectError(QStringLiteral("ヘルプファイル[%1]のオープンに失敗しました。").arg(help));
    form->HelpBtnClick();
}
