// Closing the main window writes the data sets that changed since their last
// load or save and leaves every other stored file as it is; the working
// copies of the data sets it did not write go when they are untouched. Data
// sets that could not be read hold their changes unsaved, and say so.
#include "MainCommandsSupport.h"

#include "app/SessionEnd.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <map>
#include <set>
#include <sys/stat.h>

using namespace commands_test;

namespace {

// A data file as it lies in DATA: a file written anew (the saves replace
// files by renaming) has a new inode, time or contents.
struct FileState {
    ino_t inode = 0;
    int64_t modifiedNs = 0;
    QByteArray bytes;
    bool operator==(const FileState&) const = default;
};

std::map<QString, FileState> dataFiles(const QString& folder)
{
    std::map<QString, FileState> files;
    for (const QString& name : QDir(folder).entryList(QDir::Files)) {
        const QString path = folder + QLatin1Char('/') + name;
        struct stat st {};
        EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        files[name] = {st.st_ino, int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec, f.readAll()};
    }
    return files;
}

// The data set a file of DATA belongs to.
std::string dataSetOf(const QString& file)
{
    if (file.startsWith(QLatin1String("STOCKD.")))
        return "stock";
    if (file.startsWith(QLatin1String("SALESD.")))
        return "sales";
    if (file.startsWith(QLatin1String("COSTD.")))
        return "cost";
    if (file == QLatin1String("INPST.CSV"))
        return "history";
    return file.toStdString();
}

// The files that hold a book between runs; the rest are working copies.
bool isStoredFile(const QString& name)
{
    return name.endsWith(QLatin1String(".DAT")) || name == QLatin1String("INPST.CSV");
}

// The data sets whose stored files were written, made or removed between the
// two states.
std::set<std::string> writtenSets(const std::map<QString, FileState>& before, const std::map<QString, FileState>& after)
{
    std::set<std::string> sets;
    for (const auto& [name, state] : before)
        if (isStoredFile(name) && (!after.contains(name) || after.at(name) != state))
            sets.insert(dataSetOf(name));
    for (const auto& [name, state] : after)
        if (isStoredFile(name) && !before.contains(name))
            sets.insert(dataSetOf(name));
    return sets;
}

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

const QString NameKey = QStringLiteral("TradeNameEdit");

} // namespace

class ClosingTest : public MainCommandsTest {
protected:
    // A book with its stock, sales and history stored (and its cost too when
    // asked), opened in the main window.
    void startOnStoredBook(bool withCost = true)
    {
        AddStock(stock(QStringLiteral("A-0001"), QStringLiteral("机"), QStringLiteral("2024/01/10")));
        AddSales(sale(QStringLiteral("A-0001"), QStringLiteral("2024/03/10"))); // sold in the month shown
        CostRecord cost;
        cost.Breakdown = QStringLiteral("送料");
        cost.Expense = 500;
        cost.PaymentDay = QStringLiteral("2024/02/02");
        CostData.push_back(cost);
        AddInputHistory(NameKey, QStringLiteral("机"));
        AddInputHistory(NameKey, QStringLiteral("椅子"));
        ASSERT_TRUE(SaveStockData());
        ASSERT_TRUE(SaveSalesData());
        if (withCost) {
            ASSERT_TRUE(SaveCostData());
        }
        ASSERT_TRUE(SaveInputHistory());
        resetStores();
        startActive();
        ASSERT_EQ(rowOf(QStringLiteral("A-0001")), 2);
    }

    QString dataFolder() const { return programDir.path() + QStringLiteral("/DATA"); }

    // The data sets that closing the window writes.
    std::set<std::string> writtenAtClose()
    {
        const auto before = dataFiles(dataFolder());
        EXPECT_TRUE(form->close());
        return writtenSets(before, dataFiles(dataFolder()));
    }

    QStringList filesInData() const { return QDir(dataFolder()).entryList(QDir::Files, QDir::Name); }

    const QStringList storedBook{QStringLiteral("COSTD.DAT"), QStringLiteral("INPST.CSV"), QStringLiteral("SALESD.DAT"),
                                 QStringLiteral("STOCKD.DAT")};
};

// Each working copy is still the copy its load made, or the empty one made
// where nothing was stored: DATA is left as a save leaves it.
TEST_F(ClosingTest, ABookWithoutChangesIsNotWrittenAndLeavesNoWorkingCopy)
{
    startOnStoredBook(false);
    const QStringList opened = filesInData();
    for (const char* name : {"STOCKD.CSV", "SALESD.CSV", "COSTD.CSV"})
        EXPECT_TRUE(opened.contains(QLatin1String(name))) << name;
    EXPECT_EQ(writtenAtClose(), std::set<std::string>{});
    EXPECT_EQ(filesInData(), (QStringList{QStringLiteral("INPST.CSV"), QStringLiteral("SALESD.DAT"),
                                          QStringLiteral("STOCKD.DAT")}));
}

TEST_F(ClosingTest, AStocktakingMarkWritesTheStockDataSetOnly)
{
    startOnStoredBook();
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, pointAt(Mark, 2));
    ASSERT_EQ(grid()->GetCellStr(2, Mark), QStringLiteral("1"));
    EXPECT_EQ(writtenAtClose(), std::set<std::string>{"stock"});
    EXPECT_EQ(filesInData(), storedBook);
    StockRecord r;
    ASSERT_TRUE(storedStock(QStringLiteral("A-0001"), r));
    EXPECT_EQ(r.Stocktaking, 1);
}

TEST_F(ClosingTest, AHistoryEntryDeletedInTheRecordDialogWritesTheHistoryOnly)
{
    startOnStoredBook();
    dialogs->expect(QStringLiteral("WarehousingForm"), [&](StyledForm&) {
        record->HistoryEdit = record->TradeNameEdit;
        record->HistoryText = QStringLiteral("椅子");
        boxes->expectYesNo(QStringLiteral("項目[椅子]を削除してもよろしいですか。"), 0);
        record->UDelMenu->trigger();
        record->CancelBtn->click();
    });
    press(Qt::Key_F3);
    ASSERT_TRUE(dialogs->allStepsUsed());
    EXPECT_EQ(writtenAtClose(), std::set<std::string>{"history"});
    EXPECT_EQ(filesInData(), storedBook);
    ASSERT_TRUE(LoadInputHistory());
    QStringList names;
    GetInputHistory(NameKey, names);
    EXPECT_EQ(names, QStringList{QStringLiteral("机")});
}

// A change committed in the record dialog is saved at once, with every data
// set; closing then has nothing left to write.
TEST_F(ClosingTest, AChangeCommittedInTheRecordDialogLeavesNothingToWriteAtClose)
{
    startOnStoredBook();
    selectRow(2);
    dialogs->expect(QStringLiteral("WarehousingForm"), [&](StyledForm&) {
        record->NoteEdit->SetText(QStringLiteral("傷あり"));
        boxes->expectYesNo(QStringLiteral("品番[A-0001]の在庫情報変更してもよろしいですか"), 0);
        record->ChangeStockBtn->click();
    });
    press(Qt::Key_F4);
    ASSERT_TRUE(dialogs->allStepsUsed());
    EXPECT_EQ(writtenAtClose(), std::set<std::string>{});
    EXPECT_EQ(filesInData(), storedBook);
    StockRecord r;
    ASSERT_TRUE(storedStock(QStringLiteral("A-0001"), r));
    EXPECT_EQ(r.Note, QStringLiteral("傷あり"));
}

// A working .CSV edited by hand while the program ran is not the .DAT's copy
// any more: it stays, and the next start reads it.
TEST_F(ClosingTest, AWorkingCopyEditedByHandStaysAndIsReadNext)
{
    startOnStoredBook();
    const QByteArray salesDat = bytesOf(GetSalesDataPath(true));
    QByteArray edited = bytesOf(GetSalesDataPath(false));
    edited.replace("2024/03/10", "2024/03/12");
    writeBytes(GetSalesDataPath(false), edited);
    EXPECT_EQ(writtenAtClose(), std::set<std::string>{});
    EXPECT_EQ(bytesOf(GetSalesDataPath(false)), edited);
    EXPECT_EQ(bytesOf(GetSalesDataPath(true)), salesDat);
    EXPECT_FALSE(QFile::exists(GetStockDataPath(false)));
    resetStores();
    ASSERT_TRUE(LoadSalesData());
    EXPECT_EQ(GetDataLoadSource(DataSet::Sales), GetSalesDataPath(false));
    ASSERT_EQ(SalesData.size(), 1u);
    EXPECT_EQ(SalesData[0].SalesDay, QStringLiteral("2024/03/12"));
}

TEST_F(ClosingTest, ADatPutBackAfterACleanCloseIsWhatTheNextStartReads)
{
    AddStock(stock(QStringLiteral("B-0009"), QStringLiteral("棚"), QStringLiteral("2023/12/01")));
    ASSERT_TRUE(SaveStockData());
    const QByteArray backup = bytesOf(GetStockDataPath(true));
    resetStores();
    startOnStoredBook();
    EXPECT_EQ(writtenAtClose(), std::set<std::string>{});
    writeBytes(GetStockDataPath(true), backup);
    resetStores();
    ASSERT_TRUE(LoadStockData());
    ASSERT_EQ(StockData.Records.size(), 1u);
    EXPECT_EQ(StockData.Records[0].ItemNumber, QStringLiteral("B-0009"));
}

// Changes made to a data set that could not be read (its file damaged, or
// the DATA folder missing) are not saved, and both saving and closing say so;
// the file itself is never touched. Without changes, both stay silent.
TEST_F(ClosingTest, ChangesToAnUnreadDataSetAreReportedAsNotSaved)
{
    struct Case {
        const char* name;
        bool folderMissing;
    };
    for (const Case c : {Case{"a damaged .DAT", false}, Case{"no DATA folder", true}}) {
        SCOPED_TRACE(c.name);
        const QString dat = GetStockDataPath(true);
        QByteArray cut;
        if (c.folderMissing) {
            ASSERT_TRUE(QDir(dataFolder()).removeRecursively());
            boxes->expectError(
                QStringLiteral("データフォルダ[%1/DATA]が存在しません。\nデータの読込みと保存は行えません。").arg(GetExeDir()));
        } else {
            AddStock(stock(QStringLiteral("A-0001"), QStringLiteral("机"), QStringLiteral("2024/01/10")));
            ASSERT_TRUE(SaveStockData());
            resetStores();
            cut = bytesOf(dat).chopped(2); // its last CR LF lost
            writeBytes(dat, cut);
            boxes->expectError(
                QStringLiteral("データファイル[%1]を読み込めませんでした。\nこのデータは保存されません。").arg(dat));
        }
        startActive();
        press(Qt::Key_S, Qt::ControlModifier); // nothing changed: nothing said
        ASSERT_TRUE(boxes->allAnswered());

        ASSERT_TRUE(AddStock(stock(QStringLiteral("C-0001"), QStringLiteral("椅子"), QStringLiteral("2024/03/01"))));
        boxes->expectError(QStringLiteral("データファイル[%1]の保存に失敗しました。").arg(dat));
        press(Qt::Key_S, Qt::ControlModifier);
        ASSERT_TRUE(boxes->allAnswered());
        const QString question =
            QStringLiteral("データファイル[%1]の保存に失敗しました。\n保存せずに終了してもよろしいですか").arg(dat);
        boxes->expectYesNo(question, 1);
        EXPECT_FALSE(form->close());
        EXPECT_TRUE(form->isVisible());
        boxes->expectYesNo(question, 0);
        EXPECT_TRUE(form->close());
        if (c.folderMissing) {
            EXPECT_FALSE(QFileInfo::exists(dataFolder()));
            ASSERT_TRUE(QDir(programDir.path()).mkdir(QStringLiteral("DATA")));
        } else {
            EXPECT_EQ(bytesOf(dat), cut);
            EXPECT_FALSE(QFile::exists(GetStockDataPath(false)));
            ASSERT_TRUE(QFile::remove(dat));
        }
        form.reset();
        MainForm = nullptr;
        StartupDone = false;
        resetStores();
    }
}

// The session manager asks for the changes before a logout, which may still
// be cancelled: they are written without a question, and the run goes on.
TEST_F(ClosingTest, TheLogoutRequestWritesTheChangesAndTheRunGoesOn)
{
    startOnStoredBook();
    SessionEnd sessionEnd([this] { form->WriteChangesWithoutAsking(); });
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, pointAt(Mark, 2));
    const auto before = dataFiles(dataFolder());
    sessionEnd.CommitData();
    EXPECT_EQ(writtenSets(before, dataFiles(dataFolder())), std::set<std::string>{"stock"});
    EXPECT_EQ(filesInData(), storedBook);
    EXPECT_TRUE(form->isVisible());

    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, pointAt(Mark, 2)); // the mark taken back
    ASSERT_EQ(grid()->GetCellStr(2, Mark), QString());
    EXPECT_EQ(writtenAtClose(), std::set<std::string>{"stock"});
    StockRecord r;
    ASSERT_TRUE(storedStock(QStringLiteral("A-0001"), r));
    EXPECT_EQ(r.Stocktaking, NOVALUE_LONG);
}
