// The built program started twice on one program folder, on a real display:
// the second tells the user that the book is in use and ends without reading
// or writing anything. A program on another folder runs beside the first.
#include "BuiltProgram.h"
#include "DisplayTestSupport.h"

#include "tests/support/IsolatedBookTest.h"

#include <QDir>
#include <QFile>

using namespace display;

namespace {

constexpr uint32_t KeyReturn = 0xFF0D;

class OneBookOneProgram : public IsolatedBookTest {
protected:
    void SetUp() override
    {
        isolateBook({.photoFolder = true, .fixedClock = false});
        // A small book of every data set.
        StockRecord desk;
        desk.ItemNumber = QStringLiteral("00-0001");
        desk.TradeName = QStringLiteral("机");
        desk.StockingDay = QStringLiteral("2024/01/10");
        AddStock(desk);
        SalesRecord sold;
        sold.ItemNumber = QStringLiteral("00-0001");
        sold.SalesDay = QStringLiteral("2024/02/01");
        AddSales(sold);
        AddInputHistory(QStringLiteral("TradeNameEdit"), QStringLiteral("机"));
        ASSERT_TRUE(SaveStockData() && SaveSalesData() && SaveCostData() && SaveInputHistory());
        resetStores();
        ASSERT_TRUE(configHome.isValid());
        ASSERT_TRUE(placeProgram(programDir.path(), executable));
    }

    void TearDown() override { restoreBook(); }

    // Starts the program and waits until its main window is up: by then it
    // has read the book and written its start-up settings.
    void startUntilShown(Program& program, const QString& exe)
    {
        ASSERT_TRUE(program.start(exe, configHome.path()));
        ASSERT_TRUE(waitUntil(
            [&] {
                const std::vector<ManagedWindow> windows = windowsOf(program);
                return program.ended() || (!windows.empty() && windows.front().title == ProductTitle);
            },
            ProgramStartLimitMs))
            << "the program shows no main window";
        ASSERT_FALSE(program.ended()) << "the program ended with " << program.exitCode();
    }

    QTemporaryDir configHome;
    QString executable;
};

} // namespace

TEST_F(OneBookOneProgram, ASecondProgramOnTheBookSaysSoAndEndsWithoutTouchingIt)
{
    Program first;
    startUntilShown(first, executable);
    const auto book = treeState(programDir.path(), executable);
    const auto settings = treeState(configHome.path(), QString());

    Program second;
    ASSERT_TRUE(second.start(executable, configHome.path()));
    std::vector<ManagedWindow> shown;
    ASSERT_TRUE(waitUntil([&] { return second.ended() || !(shown = windowsOf(second)).empty(); }, ProgramStartLimitMs))
        << "the second program shows nothing";
    ASSERT_FALSE(second.ended()) << "the second program ended with " << second.exitCode() << " before it told why";
    // Its one window is the message box; no main window was made.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown.front().title, ProductTitle);
    const uint32_t box = shown.front().id;

    // The user answers the box with Enter, and the program ends.
    ASSERT_TRUE(waitUntil([&] { return activeWindowId() == box; }, WaitMs)) << "the message box is not active";
    keyClick(KeyReturn);
    ASSERT_TRUE(waitUntil([&] { return second.ended(); }, WaitMs)) << "the second program still runs";
    EXPECT_EQ(second.exitCode(), 0);

    EXPECT_EQ(differences(book, treeState(programDir.path(), executable)), QStringList());
    EXPECT_EQ(differences(settings, treeState(configHome.path(), QString())), QStringList());
    EXPECT_FALSE(first.ended()) << "the first program ended";
}

TEST_F(OneBookOneProgram, ProgramsOnTwoFoldersRunSideBySide)
{
    QTemporaryDir otherFolder;
    ASSERT_TRUE(otherFolder.isValid());
    ASSERT_TRUE(QDir(otherFolder.path()).mkdir(QStringLiteral("DATA")));
    QString otherExecutable;
    ASSERT_TRUE(placeProgram(otherFolder.path(), otherExecutable));

    Program first;
    startUntilShown(first, executable);
    Program other;
    startUntilShown(other, otherExecutable);
    EXPECT_FALSE(first.ended());
}
