// The built program ended the ways a system ends it: SIGTERM at shutdown,
// SIGHUP, SIGINT, and the loss of its X server. Each end writes what a close
// writes (a stocktaking mark here), leaves DATA as a save leaves it, and the
// program ends. Each program runs on a private display of its own, so that
// killing that display's server leaves this test program's display alone.
#include "BuiltProgram.h"
#include "DisplayTestSupport.h"
#include "OtherDisplay.h"

#include "app/MainFrm.h"
#include "tests/app/MainFormFixture.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <csignal>
#include <cstdlib>
#include <xcb/xcb.h>

using namespace display;

namespace {

constexpr uint32_t KeyF3 = 0xFFC0;
constexpr int MarkColumn = 1;
constexpr int FirstItemRow = 2;
const QStringList StoredFiles{QStringLiteral("COSTD.DAT"), QStringLiteral("INPST.CSV"), QStringLiteral("SALESD.DAT"),
                              QStringLiteral("STOCKD.DAT")};

bool hasPixel(const QImage& image, const std::function<bool(QRgb)>& wanted)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (wanted(image.pixel(x, y)))
                return true;
    return false;
}

// The empty stocktaking box is white inside a mid-grey frame; the tick is blue.
bool isBoxFrame(QRgb p)
{
    return qRed(p) == 0x80 && qGreen(p) == 0x80 && qBlue(p) == 0x80;
}

bool isEmptyBox(const QImage& cell)
{
    return !cell.isNull() && hasPixel(cell, isBoxFrame) && cell.pixel(cell.width() / 2, cell.height() / 2) == qRgb(255, 255, 255);
}

bool isTick(QRgb p)
{
    return qBlue(p) > qRed(p) + 60 && qBlue(p) > qGreen(p);
}

enum class Ending { Terminate, HangUp, Interrupt, ServerKilled };

const char* nameOf(Ending ending)
{
    switch (ending) {
    case Ending::Terminate:
        return "SIGTERM";
    case Ending::HangUp:
        return "SIGHUP";
    case Ending::Interrupt:
        return "SIGINT";
    case Ending::ServerKilled:
        return "X server killed";
    }
    return "";
}

int signalOf(Ending ending)
{
    switch (ending) {
    case Ending::Terminate:
        return SIGTERM;
    case Ending::HangUp:
        return SIGHUP;
    case Ending::Interrupt:
        return SIGINT;
    case Ending::ServerKilled:
        break;
    }
    return 0;
}

class SessionEndOnDisplay : public MainFormTest {
protected:
    void SetUp() override
    {
        MainFormTest::SetUp();
        // A small book of every data set; the one listed item is in row 2.
        AddStock(stock(QStringLiteral("00-0001"), QStringLiteral("机"), QStringLiteral("2024/01/10")));
        AddStock(stock(QStringLiteral("00-0002"), QStringLiteral("椅子"), QStringLiteral("2024/01/11")));
        AddSales(sale(QStringLiteral("00-0002"), QStringLiteral("2024/02/01")));
        CostRecord cost;
        cost.Breakdown = QStringLiteral("送料");
        cost.Expense = 500;
        cost.PaymentDay = QStringLiteral("2024/02/02");
        CostData.push_back(cost);
        AddInputHistory(QStringLiteral("TradeNameEdit"), QStringLiteral("机"));
        ASSERT_TRUE(SaveStockData() && SaveSalesData() && SaveCostData() && SaveInputHistory());
        resetStores();

        ASSERT_TRUE(bookDir.isValid() && configHome.isValid());
        const QDir book(bookDir.path());
        ASSERT_TRUE(book.mkdir(QStringLiteral("DATA")) && book.mkdir(QStringLiteral("PHOTO")));
        for (const QString& name : StoredFiles)
            ASSERT_TRUE(QFile::copy(dataPath(name), bookData() + QLatin1Char('/') + name));
        ASSERT_TRUE(placeProgram(bookDir.path(), executable));
        markOffset = markCellOffset();
        ASSERT_FALSE(markOffset.isNull());
    }

    QString bookData() const { return bookDir.path() + QStringLiteral("/DATA"); }

    // Where the stocktaking box of the first item lies inside the main
    // window: the same book in a main window of this test program's own, on a
    // display of the same size and fonts, lays it out alike.
    QPoint markCellOffset()
    {
        TMainForm* shown = start();
        EXPECT_TRUE(waitForPlace(shown)) << placeReport(shown);
        XnsGrid* grid = shown->stockGrid();
        const QPoint offset =
            grid->viewport()->mapTo(shown, grid->CellRect(MarkColumn, FirstItemRow).toQRect().center());
        form->hide();
        form.reset();
        MainForm = nullptr;
        StartupDone = false;
        return offset;
    }

    // Starts the program on the other display and waits until its list shows
    // the empty stocktaking box of the first item.
    void startProgram(Ending ending = Ending::Terminate)
    {
        ASSERT_TRUE(display.start()) << display.error().toStdString();
        // When its display is lost, Qt ends the program by exit() from inside
        // the event loop, with the application and its font caches still in
        // use: a leak check at that exit lists only those.
        const QStringList noLeakCheck{QStringLiteral("LSAN_OPTIONS=detect_leaks=0")};
        ASSERT_TRUE(program.start(executable, configHome.path(), display.name(),
                                  ending == Ending::ServerKilled ? noLeakCheck : QStringList()));
        uint32_t mainWindow = 0;
        ASSERT_TRUE(waitUntil(
            [&] {
                for (const ManagedWindow& w : windowsOf(display.connection(), program))
                    if (w.title == ::ProductTitle)
                        mainWindow = w.id;
                return program.ended() || mainWindow != 0;
            },
            ProgramStartLimitMs))
            << "the program shows no main window";
        ASSERT_FALSE(program.ended()) << "the program ended with " << program.exitCode();
        // The window manager has it in its place and focused before it takes
        // a click on it for the program.
        ASSERT_TRUE(waitUntil([&] { return display.activeWindow() == mainWindow; }, WaitMs))
            << "the main window is not active";
        markCentre = display.originOf(mainWindow) + markOffset;
        ASSERT_TRUE(waitUntil([&] { return isEmptyBox(markCell()); }, WaitMs))
            << "no stocktaking box at " << markCentre.x() << "," << markCentre.y();
    }

    QImage markCell() const { return display.grab(QRect(markCentre - QPoint(7, 7), QSize(15, 15))); }

    // A click on the first item's box, as a user marks it counted.
    void markFirstItem()
    {
        ASSERT_FALSE(hasPixel(markCell(), isTick));
        click(display.connection(), markCentre);
        ASSERT_TRUE(waitUntil([&] { return hasPixel(markCell(), isTick); }, WaitMs)) << "the mark does not show";
    }

    void end(Ending ending)
    {
        if (ending == Ending::ServerKilled)
            display.killServer();
        else
            ASSERT_EQ(::kill(program.pid(), signalOf(ending)), 0);
        ASSERT_TRUE(program.waitForEnd(ProgramStartLimitMs)) << "the program still runs";
    }

    // The stocktaking mark of the first item as STOCKD.DAT holds it, read
    // through the program's own data unit.
    int32_t storedMark()
    {
        setProgramFolderOverride(QFile::encodeName(bookDir.path()).toStdString());
        resetStores();
        StockRecord record;
        const bool found = LoadStockData() && FindStock(record, QStringLiteral("00-0001"));
        setProgramFolderOverride(QFile::encodeName(programDir.path()).toStdString());
        resetStores();
        EXPECT_TRUE(found);
        return record.Stocktaking;
    }

    // The state of each stored file but the stock's.
    std::map<QString, EntryState> otherStoredFiles() const
    {
        std::map<QString, EntryState> files = treeState(bookData(), bookData() + QStringLiteral("/STOCKD.DAT"));
        std::erase_if(files, [this](const auto& entry) {
            return entry.first == bookData() || entry.first.endsWith(QLatin1String("D.CSV"));
        });
        return files;
    }

    QStringList filesInData() const { return QDir(bookData()).entryList(QDir::Files, QDir::Name); }

    QTemporaryDir bookDir;
    QTemporaryDir configHome;
    QString executable;
    QPoint markOffset;
    QPoint markCentre;
    OtherDisplay display;
    Program program;
};

class SessionEndByEnding : public SessionEndOnDisplay, public ::testing::WithParamInterface<Ending> {};

TEST_P(SessionEndByEnding, WritesTheMarkAndEnds)
{
    const Ending ending = GetParam();
    startProgram(ending);
    markFirstItem();
    const auto others = otherStoredFiles();
    end(ending);
    if (signalOf(ending) != 0) {
        EXPECT_EQ(program.endingSignal(), signalOf(ending));
    }
    EXPECT_EQ(filesInData(), StoredFiles);
    EXPECT_EQ(differences(others, otherStoredFiles()), QStringList());
    EXPECT_EQ(storedMark(), 1);
}

INSTANTIATE_TEST_SUITE_P(Endings, SessionEndByEnding,
                         ::testing::Values(Ending::Terminate, Ending::HangUp, Ending::Interrupt, Ending::ServerKilled),
                         [](const ::testing::TestParamInfo<Ending>& info) {
                             QString name = QString::fromLatin1(nameOf(info.param));
                             name.remove(QLatin1Char(' '));
                             return name.toStdString();
                         });

TEST_F(SessionEndOnDisplay, ATerminationWithoutChangesWritesNothing)
{
    startProgram();
    const auto stored = treeState(bookData(), QString());
    end(Ending::Terminate);
    EXPECT_EQ(program.endingSignal(), SIGTERM);
    EXPECT_EQ(filesInData(), StoredFiles);
    auto unchanged = [&](std::map<QString, EntryState> files) {
        std::erase_if(files, [&](const auto& entry) {
            return entry.first == bookData() || entry.first.endsWith(QLatin1String("D.CSV"));
        });
        return files;
    };
    EXPECT_EQ(differences(unchanged(stored), unchanged(treeState(bookData(), QString()))), QStringList());
}

// A request to end that arrives while the start-up reports an unreadable
// data file ends the run and leaves DATA as a save leaves it; the unreadable
// file stays as it was.
TEST_F(SessionEndOnDisplay, ATerminationDuringTheStartUpMessageEndsTheRun)
{
    const QString sales = bookData() + QStringLiteral("/SALESD.DAT");
    QFile file(sales);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray cut = file.readAll().chopped(2);
    file.close();
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(cut), cut.size());
    file.close();

    ASSERT_TRUE(display.start()) << display.error().toStdString();
    ASSERT_TRUE(program.start(executable, configHome.path(), display.name()));
    ASSERT_TRUE(waitUntil([&] { return program.ended() || !windowsOf(display.connection(), program).empty(); },
                          ProgramStartLimitMs))
        << "the program shows nothing";
    ASSERT_FALSE(program.ended()) << "the program ended with " << program.exitCode();
    const auto others = otherStoredFiles();
    end(Ending::Terminate);
    EXPECT_EQ(program.endingSignal(), SIGTERM);
    EXPECT_EQ(filesInData(), StoredFiles);
    EXPECT_EQ(differences(others, otherStoredFiles()), QStringList());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), cut);
}

// The record dialog's own event loop runs when the request to end arrives.
TEST_F(SessionEndOnDisplay, ATerminationWhileTheRecordDialogIsOpenWritesTheMark)
{
    startProgram();
    markFirstItem();
    keyClick(display.connection(), KeyF3); // 入庫
    ASSERT_TRUE(waitUntil([&] { return windowsOf(display.connection(), program).size() >= 2; }, WaitMs))
        << "the record dialog does not open";
    const auto others = otherStoredFiles();
    end(Ending::Terminate);
    EXPECT_EQ(program.endingSignal(), SIGTERM);
    EXPECT_EQ(filesInData(), StoredFiles);
    EXPECT_EQ(differences(others, otherStoredFiles()), QStringList());
    EXPECT_EQ(storedMark(), 1);
}

} // namespace
