#include "MainFormFixture.h"

#include "controls/ComboBox2.h"
#include "app/QuorviApplication.h"
#include "controls/TBaseEdit.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTimer>
#include <QTest>

#include <stdexcept>

namespace {

QStringList items(TComboBox2* box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts << box->itemText(i);
    return texts;
}

} // namespace

TEST_F(MainFormTest, FirstStartWithNothingStored)
{
    start();
    EXPECT_TRUE(StartupDone);
    EXPECT_EQ(grid()->ColCount(), 15);
    EXPECT_TRUE(grid()->isHidden());
    EXPECT_FALSE(part("Label6")->isHidden());
    EXPECT_TRUE(part("WarnPanel")->isVisibleTo(form.get()));
    EXPECT_EQ(part<QLabel>("Label6")->text(), QStringLiteral("表示対象となる在庫情報は存在しません"));

    auto* years = part<TComboBox2>("SalesAgeCBox");
    QStringList expectedYears{QStringLiteral("指定無")};
    for (int y = 2000; y <= 2024; ++y)
        expectedYears << QString::number(y);
    EXPECT_EQ(items(years), expectedYears);
    EXPECT_EQ(years->Text(), QStringLiteral("2024"));
    auto* months = part<TComboBox2>("SalesMonthCBox");
    EXPECT_EQ(items(months).size(), 13);
    EXPECT_EQ(months->Text(), QStringLiteral("3"));

    EXPECT_EQ(ReadSetting(QStringLiteral("FONTSIZE"), QString()), QStringLiteral("9"));
    EXPECT_EQ(form->GridFontSize(), 9);
    EXPECT_EQ(grid()->DefaultRowHeight(), 17); // 12 px + 5
    EXPECT_EQ(SortKeys, (std::array<int32_t, 3>{0, 0, 0}));
    EXPECT_EQ(part<QLabel>("ClockPanel")->text(), QStringLiteral("10:00:00"));
    EXPECT_TRUE(form->clockTimer()->isActive());
    EXPECT_EQ(form->clockTimer()->interval(), 1000);
    EXPECT_TRUE(form->formActiveTimer()->isActive());
    EXPECT_EQ(form->formActiveTimer()->interval(), 100);
    EXPECT_EQ(form->caption(), QStringLiteral("Mirevo Freeware Edition"));

    // Headers and widths from the stock column table; the status strip keeps 10.
    const QStringList headers{QString(), QStringLiteral("品番"), QStringLiteral("商品名"), QStringLiteral("数"),
                              QStringLiteral("仕入"), QStringLiteral("仕入税"), QStringLiteral("経費"),
                              QStringLiteral("原価"), QStringLiteral("在庫金額"), QStringLiteral("仕入日"),
                              QStringLiteral("販売価格"), QStringLiteral("振込金額"), QStringLiteral("販売日"),
                              QStringLiteral("粗利")};
    EXPECT_EQ(row(0), headers);
    const int widths[] = {10, 22, 100, 128, 32, 65, 65, 65, 65, 70, 80, 60, 65, 80, 65};
    for (int c = 0; c < 15; ++c)
        EXPECT_EQ(grid()->ColWidths(c), widths[c]) << c;
    EXPECT_NE(form->checkedImgID(), form->uncheckedImgID());
    EXPECT_NE(grid()->FindImage(form->checkedImgID()), nullptr);
    EXPECT_NE(grid()->FindImage(form->uncheckedImgID()), nullptr);

    // The missing data sets start as empty files beside the program.
    EXPECT_TRUE(QFile::exists(GetStockDataPath(false)));
}

TEST_F(MainFormTest, StoredColumnWidthsApplyWhenTheyAreIntegers)
{
    writeSetting(QStringLiteral("SCW_00"), QStringLiteral("20"));
    writeSetting(QStringLiteral("SCW_03"), QStringLiteral("50"));
    writeSetting(QStringLiteral("SCW_02"), QStringLiteral("abc"));
    writeSetting(QStringLiteral("SCW_05"), QStringLiteral("-7"));
    start();
    EXPECT_EQ(grid()->ColWidths(0), 20);
    EXPECT_EQ(grid()->ColWidths(3), 50);
    EXPECT_EQ(grid()->ColWidths(2), 100);
    EXPECT_EQ(grid()->ColWidths(5), 65);
}

TEST_F(MainFormTest, StoredFontSizeIsAppliedWithoutTheButtonLimits)
{
    struct Case {
        const char* stored;
        int size;
        const char* written;
    };
    for (const Case& c : {Case{"30", 30, "30"}, Case{" 12x", 12, "12"}, Case{"abc", 0, "0"}}) {
        SCOPED_TRACE(c.stored);
        StartupDone = false;
        writeSetting(QStringLiteral("FONTSIZE"), QString::fromLatin1(c.stored));
        start();
        EXPECT_EQ(form->GridFontSize(), c.size);
        EXPECT_EQ(ReadSetting(QStringLiteral("FONTSIZE"), QString()), QString::fromLatin1(c.written));
        form.reset();
    }
    StartupDone = false;
    writeSetting(QStringLiteral("FONTSIZE"), QStringLiteral("30"));
    start();
    EXPECT_EQ(grid()->DefaultRowHeight(), PointsToPixels(30) + 5);
}

TEST_F(MainFormTest, ShowingAgainReloadsNothing)
{
    AddStock(stock(QStringLiteral("00-0001"), QStringLiteral("A"), QStringLiteral("2024/01/10")));
    storeData();
    start();
    ASSERT_EQ(grid()->RowCount(), 3);
    AddStock(stock(QStringLiteral("00-0002"), QStringLiteral("B"), QStringLiteral("2024/01/11")));
    now.second = 5;
    form->hide();
    form->show();
    EXPECT_EQ(GetStockRecordCount(), 2); // the store was not reloaded from the files
    EXPECT_EQ(grid()->RowCount(), 3);    // nor the list rebuilt
    EXPECT_EQ(part<QLabel>("ClockPanel")->text(), QStringLiteral("10:00:05"));
    EXPECT_FALSE(form->IsTitleActive());
}

TEST_F(MainFormTest, ClockTicksWithTheTimer)
{
    start();
    now = {2024, 3, 15, 23, 4, 9, 0};
    QMetaObject::invokeMethod(form->clockTimer(), "timeout", Qt::DirectConnection);
    EXPECT_EQ(part<QLabel>("ClockPanel")->text(), QStringLiteral("23:04:09"));
}

TEST_F(MainFormTest, TitleColoursFollowTheActiveForm)
{
    start();
    auto* caption = part<QLabel>("CaptionLabel");
    auto* clock = part<QLabel>("ClockPanel");
    auto* search = part<TBaseEdit>("QuickSrchEdit");
    auto* years = part<TComboBox2>("SalesAgeCBox");
    StyledForm dialog;

    form->FollowActivation(true, form.get());
    EXPECT_TRUE(form->IsTitleActive());
    EXPECT_EQ(caption->palette().color(QPalette::WindowText), toQColor(0xFFFFFF));
    EXPECT_EQ(clock->palette().color(QPalette::Window), toQColor(0xA56110));
    EXPECT_EQ(search->ExitColor(), TColor(0xA56110));
    EXPECT_EQ(years->Color(), TColor(0xA56110));
    EXPECT_EQ(years->BorderColor(), TColor(0xFFFFFF));

    form->FollowActivation(false, &dialog); // the application is not active: nothing changes
    EXPECT_TRUE(form->IsTitleActive());

    form->FollowActivation(true, &dialog);
    EXPECT_FALSE(form->IsTitleActive());
    EXPECT_EQ(caption->palette().color(QPalette::WindowText), toQColor(0xD6BA94));
    EXPECT_EQ(clock->palette().color(QPalette::Window), toQColor(0xB58242));
    EXPECT_EQ(search->BorderColor(), TColor(0xD6BA94));
    EXPECT_EQ(years->ExitColor(), TColor(0xB58242));
    EXPECT_EQ(part("ClockBorder1")->palette().color(QPalette::Window), toQColor(0xC99D67));

    form->FollowActivation(true, form.get());
    EXPECT_TRUE(form->IsTitleActive());
    EXPECT_EQ(part("ClockBorder1")->palette().color(QPalette::Window), toQColor(0xB58242));
}

// Typed search text stays white on the title-bar blue while the box has the focus.
TEST_F(MainFormTest, FocusedQuickSearchTextContrastsWithItsBackground)
{
    start();
    form->activateWindow();
    QApplication::setActiveWindow(form.get());
    (void)QTest::qWaitForWindowActive(form.get());
    auto* search = part<TBaseEdit>("QuickSrchEdit");
    EXPECT_EQ(search->EnterColor(), TColor(0xA56110));
    EXPECT_EQ(search->ExitColor(), TColor(0xA56110));
    EXPECT_EQ(search->Margins().left(), 5);

    search->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(search->hasFocus());
    QTest::keyClicks(search, QStringLiteral("MMMM"));
    ASSERT_EQ(search->text(), QStringLiteral("MMMM"));

    const QImage image = search->grab().toImage();
    const GdiRect r = search->EditRect();
    EXPECT_EQ(image.pixelColor(r.Right - 2, r.Top + 1), toQColor(0xA56110));
    int whiteInk = 0;
    for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Left + 30; ++x)
            whiteInk += qGray(image.pixel(x, y)) > 200;
    EXPECT_GT(whiteInk, 10);
}

TEST_F(MainFormTest, ClosingStoresThePlaceAndWritesUnsavedChanges)
{
    AddStock(stock(QStringLiteral("00-0001"), QStringLiteral("A"), QStringLiteral("2024/01/10")));
    storeData();
    start();
    StockRecord r;
    ASSERT_TRUE(FindStock(r, QStringLiteral("00-0001")));
    r.Stocktaking = 1; // a stocktaking mark that no command saved
    ASSERT_TRUE(UpdateStock(r));
    form->move(40, 50);
    EXPECT_TRUE(form->close());

    MRVRegIni settings;
    EXPECT_EQ(settings.ReadInteger(QStringLiteral("MAINFORM"), QStringLiteral("WINLEFT"), -1), form->x());
    EXPECT_EQ(settings.ReadInteger(QStringLiteral("MAINFORM"), QStringLiteral("WINWIDTH"), -1), form->width());
    resetStores();
    ASSERT_TRUE(LoadStockData());
    ASSERT_TRUE(FindStock(r, QStringLiteral("00-0001")));
    EXPECT_EQ(r.Stocktaking, 1);
}

TEST_F(MainFormTest, UnreadableDataSetIsReportedAndNeverOverwritten)
{
    QFile csv(GetStockDataPath(false));
    ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
    csv.write("not,a,stock,file\r\n1,2,3,4\r\n");
    csv.close();
    boxes->expectError(QStringLiteral("データファイル[%1]を読み込めませんでした。\nこのデータは保存されません。")
                           .arg(GetStockDataPath(false)));
    start();
    EXPECT_TRUE(grid()->isHidden());
    EXPECT_TRUE(form->close());
    QFile again(GetStockDataPath(false));
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), QByteArray("not,a,stock,file\r\n1,2,3,4\r\n"));
    again.close();
    ASSERT_TRUE(QFile::remove(GetStockDataPath(false)));
    EXPECT_TRUE(LoadStockData()); // the next test starts from a readable data set
}

// Each message names the file that was read: the .DAT (a cut one, and one
// that cannot be read at all), or the .CSV that was there before the start.
// None of them is written over when the window closes.
TEST_F(MainFormTest, UnreadableDataFilesAreNamedAsTheFilesRead)
{
    // Whatever an earlier test left unreadable is read afresh from the empty DATA.
    ASSERT_TRUE(LoadStockData() && LoadSalesData() && LoadCostData());
    AddStock(stock(QStringLiteral("00-0001"), QStringLiteral("ノート"), QStringLiteral("2024/01/10")));
    AddStock(stock(QStringLiteral("00-0002"), QStringLiteral("ノートPC改"), QStringLiteral("2024/01/11")));
    CostRecord cost;
    cost.Breakdown = QStringLiteral("交通費");
    cost.PaymentDay = QStringLiteral("2024/01/12");
    cost.AccountYear = 2024;
    cost.AccountMonth = 1;
    cost.AccountDay = 12;
    CostData.push_back(cost);
    storeData();
    ASSERT_TRUE(SaveCostData());
    resetStores();
    auto bytesOf = [](const QString& path) {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        return f.readAll();
    };
    auto write = [](const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(bytes), bytes.size());
    };
    // The stock file loses its end inside the last record's date; the cost
    // set has a working .CSV, cut after a field, left by an earlier run.
    const QByteArray cutStock = bytesOf(GetStockDataPath(true)).chopped(8);
    write(GetStockDataPath(true), cutStock);
    ASSERT_TRUE(QFile::remove(GetSalesDataPath(true)));
    ASSERT_TRUE(QDir().mkdir(GetSalesDataPath(true)));
    const QByteArray costDat = bytesOf(GetCostDataPath(true));
    QByteArray cutCost = costDat.chopped(13); // ",2024/01/12" CR LF
    for (char& b : cutCost)
        b = static_cast<char>(~static_cast<unsigned char>(b));
    write(GetCostDataPath(false), cutCost);

    const QString unreadable = QStringLiteral("データファイル[%1]を読み込めませんでした。\nこのデータは保存されません。");
    boxes->expectError(unreadable.arg(GetStockDataPath(true)));
    boxes->expectError(unreadable.arg(GetSalesDataPath(true)));
    boxes->expectError(unreadable.arg(GetCostDataPath(false)));
    start();
    EXPECT_TRUE(grid()->isHidden());
    EXPECT_TRUE(form->close());
    EXPECT_EQ(bytesOf(GetStockDataPath(true)), cutStock);
    EXPECT_EQ(bytesOf(GetCostDataPath(false)), cutCost);
    EXPECT_EQ(bytesOf(GetCostDataPath(true)), costDat);
    EXPECT_FALSE(QFile::exists(GetStockDataPath(false))); // no working copy of the cut .DAT

    // The next test starts from readable data sets.
    for (const QString& file : {GetStockDataPath(true), GetCostDataPath(false)})
        ASSERT_TRUE(QFile::remove(file));
    ASSERT_TRUE(QDir().rmdir(GetSalesDataPath(true)));
    EXPECT_TRUE(LoadStockData() && LoadSalesData() && LoadCostData());
}

TEST_F(MainFormTest, MissingDataFolderIsReported)
{
    ASSERT_TRUE(QDir(programDir.path() + QStringLiteral("/DATA")).removeRecursively());
    boxes->expectError(QStringLiteral("データフォルダ[%1/DATA]が存在しません。\nデータの読込みと保存は行えません。")
                           .arg(GetExeDir()));
    start();
    EXPECT_TRUE(grid()->isHidden());
    EXPECT_TRUE(form->close()); // nothing to save, nothing asked
}

TEST_F(MainFormTest, FailedSaveAtCloseAsksBeforeClosing)
{
    start();
    for (DataSet set : {DataSet::Stock, DataSet::Sales, DataSet::Cost, DataSet::InputHistory})
        MarkDataSetChanged(set); // changes that closing has to write
    setDataSaveStepHook([](DataSaveStep) { return false; });
    const QString failed = QStringLiteral("データファイル[%1\n%2\n%3\n%4]の保存に失敗しました。\n保存せずに終了してもよろしいですか")
                               .arg(GetStockDataPath(true), GetSalesDataPath(true), GetCostDataPath(true),
                                    GetInputHistoryPath());
    boxes->expectYesNo(failed, 1);
    EXPECT_FALSE(form->close());
    EXPECT_TRUE(form->isVisible());
    boxes->expectYesNo(failed, 0);
    EXPECT_TRUE(form->close());
    setDataSaveStepHook({});
}

TEST_F(MainFormTest, MenuActionsCarryTheirKeys)
{
    start();
    struct Case {
        const char* name;
        QKeySequence key;
    };
    for (const Case& c : {Case{"SaveMenu", QKeySequence(Qt::CTRL | Qt::Key_S)},
                          Case{"HelpMenu", QKeySequence(Qt::Key_F1)},
                          Case{"LookStocMainMenu", QKeySequence(Qt::Key_F2)},
                          Case{"WarehousingMainMenu", QKeySequence(Qt::Key_F3)},
                          Case{"ChangeStockMainMenu", QKeySequence(Qt::Key_F4)},
                          Case{"DeleteStockMainMenu", QKeySequence(Qt::Key_F5)},
                          Case{"ShipmentMainMenu1", QKeySequence(Qt::Key_F6)},
                          Case{"ShipmentCancelMainMenu", QKeySequence(Qt::Key_F7)}}) {
        auto* action = form->findChild<QAction*>(QString::fromLatin1(c.name));
        ASSERT_NE(action, nullptr) << c.name;
        EXPECT_EQ(action->shortcut(), c.key) << c.name;
    }
}

TEST_F(MainFormTest, EscapedExceptionsShowTheirText)
{
    boxes->expectError(QStringLiteral("書き込めません"));
    QuorviApplication::ShowException(std::make_exception_ptr(std::runtime_error("書き込めません")));
    boxes->expectError(QString());
    QuorviApplication::ShowException(std::make_exception_ptr(42));
}
