// Closing the main window writes the data sets that changed since their last
// load or save, and leaves every other data file as it is.
#include "MainCommandsSupport.h"

#include <QDir>
#include <QFile>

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

// The data sets whose files were written, made or removed between the two states.
std::set<std::string> writtenSets(const std::map<QString, FileState>& before, const std::map<QString, FileState>& after)
{
    std::set<std::string> sets;
    for (const auto& [name, state] : before)
        if (!after.contains(name) || after.at(name) != state)
            sets.insert(dataSetOf(name));
    for (const auto& [name, state] : after)
        if (!before.contains(name))
            sets.insert(dataSetOf(name));
    return sets;
}

const QString NameKey = QStringLiteral("TradeNameEdit");

} // namespace

class ClosingTest : public MainCommandsTest {
protected:
    // A book with all four data sets stored, opened in the main window.
    void startOnStoredBook()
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
        ASSERT_TRUE(SaveCostData());
        ASSERT_TRUE(SaveInputHistory());
        resetStores();
        startActive();
        ASSERT_EQ(rowOf(QStringLiteral("A-0001")), 2);
    }

    // The data sets that closing the window writes.
    std::set<std::string> writtenAtClose()
    {
        const QString folder = programDir.path() + QStringLiteral("/DATA");
        const auto before = dataFiles(folder);
        EXPECT_TRUE(form->close());
        return writtenSets(before, dataFiles(folder));
    }
};

TEST_F(ClosingTest, ABookWithoutChangesIsNotWrittenAndKeepsItsWorkingCopies)
{
    startOnStoredBook();
    const auto opened = dataFiles(programDir.path() + QStringLiteral("/DATA"));
    EXPECT_EQ(writtenAtClose(), std::set<std::string>{});
    for (const QString& name : {QStringLiteral("STOCKD.CSV"), QStringLiteral("SALESD.CSV"), QStringLiteral("COSTD.CSV")})
        EXPECT_TRUE(opened.contains(name)) << name.toStdString();
}

TEST_F(ClosingTest, AStocktakingMarkWritesTheStockDataSetOnly)
{
    startOnStoredBook();
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, pointAt(Mark, 2));
    ASSERT_EQ(grid()->GetCellStr(2, Mark), QStringLiteral("1"));
    EXPECT_EQ(writtenAtClose(), std::set<std::string>{"stock"});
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
    StockRecord r;
    ASSERT_TRUE(storedStock(QStringLiteral("A-0001"), r));
    EXPECT_EQ(r.Note, QStringLiteral("傷あり"));
}
