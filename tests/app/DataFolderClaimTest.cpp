// One book, one program: the program entry claims the DATA folder before it
// reads anything, and a program that finds the folder in use says so.
#include "app/DataFolderClaim.h"
#include "platform/sys/FolderLock.h"
#include "platform/ui/MessageBoxResponder.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/IsolatedBookTest.h"

#include <QDir>

namespace {

class DataFolderClaimTest : public IsolatedBookTest {
protected:
    void SetUp() override
    {
        isolateBook({.photoFolder = false, .fixedClock = false});
        boxes.onFailure = [](const QString& m) { ADD_FAILURE() << m.toStdString(); };
    }
    void TearDown() override
    {
        EXPECT_TRUE(boxes.allAnswered());
        restoreBook();
    }

    std::string dataFolder() const { return QFile::encodeName(programDir.path() + QStringLiteral("/DATA")).toStdString(); }

    ScriptedMessageBoxResponder boxes;
};

TEST_F(DataFolderClaimTest, AFolderInUseIsNamedAndRefused)
{
    FolderLock otherProgram;
    ASSERT_EQ(otherProgram.claim(dataFolder()), FolderLock::Result::Claimed);
    boxes.expectError(QStringLiteral("データフォルダ[%1/DATA]は、すでに起動している別のプログラムが使用しています。\n"
                                     "プログラムを終了します。")
                          .arg(GetExeDir()));
    FolderLock claim;
    EXPECT_FALSE(ClaimDataFolder(claim));
    EXPECT_FALSE(claim.held());

    // Once the other program has ended, the book is free.
    otherProgram.release();
    EXPECT_TRUE(ClaimDataFolder(claim));
    EXPECT_TRUE(claim.held());
    EXPECT_EQ(childprocess::exitCode(childprocess::runInChild([&] { return int(FolderLock().claim(dataFolder())); })),
              int(FolderLock::Result::HeldElsewhere));
}

// Without a DATA folder there is nothing to claim: the program starts and the
// loads report the missing folder as before.
TEST_F(DataFolderClaimTest, AMissingFolderIsNoReasonToEnd)
{
    ASSERT_TRUE(QDir(programDir.path() + QStringLiteral("/DATA")).removeRecursively());
    FolderLock claim;
    EXPECT_TRUE(ClaimDataFolder(claim));
    EXPECT_FALSE(claim.held());
}

} // namespace
