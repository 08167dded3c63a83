/*
 * Tests TSDirRemoverCL, which removes a folder tree while keeping backups in a separate folder so
 * that a failure can be rolled back. A FailingOperations object is installed through
 * setFileOperationsOverride for each test. It passes calls to the real FileOperations but can make
 * the n-th file or folder removal fail, or every link or move. The fixture builds a small tree
 * with files, a relative link, an empty folder and non-default permissions. After a failed removal
 * the tree's snapshot must match the one taken before, and the backup folder must end up empty, or
 * be kept and reported when the undo itself fails.
 */
#include "table/TSDirRemoverCL.h"

#include "FileTreeFixture.h"
#include "platform/sys/FileOperations.h"

#include <gtest/gtest.h>
#include <set>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// Real file operations, except that the n-th call of a chosen kind fails.
class FailingOperations : public FileOperations {
public:
    int failRemoveFileAt = 0;  // 1-based; 0 never
    int failRemoveDirAt = 0;
    bool failMoves = false;
    bool failLinks = false;   // as when the temporary folder is on another file system
    // The number of removal calls so far, including any that were made to fail.
    int removeFileCalls = 0;
    int removeDirCalls = 0;

    bool removeFile(const std::string& path) override
    {
        // The counter is raised before the comparison, so failRemoveFileAt 1 fails the first call
        // and 0 never matches; a call made to fail never reaches the real removal.
        return ++removeFileCalls != failRemoveFileAt && FileOperations::removeFile(path);
    }
    bool removeDirectory(const std::string& path) override
    {
        return ++removeDirCalls != failRemoveDirAt && FileOperations::removeDirectory(path);
    }
    bool linkFile(const std::string& existing, const std::string& newPath) override
    {
        return !failLinks && FileOperations::linkFile(existing, newPath);
    }
    bool moveNoReplace(const std::string& from, const std::string& to) override
    {
        return !failMoves && FileOperations::moveNoReplace(from, to);
    }
};

class DirRemoverTest : public ::testing::Test {
protected:
    ScratchFolder dir;
    FailingOperations ops;

    void SetUp() override
    {
        dir.mkdir("temp");
        dir.write("tree/a.txt", "alpha");
        dir.write("tree/b.bin", std::string("\0\x01\xff", 3));
        dir.write("tree/sub/c.txt", "gamma");
        dir.write("tree/sub/deeper/d.txt", "delta");
        dir.mkdir("tree/empty");
        ::chmod(dir.path("tree/sub/c.txt").c_str(), 0640);
        ::chmod(dir.path("tree/sub/deeper").c_str(), 0750);
        // The target is relative, so a restore must recreate the link text itself, which snapshot
        // compares.
        fs::create_symlink("a.txt", dir.path("tree/sub/rel-link"));
        // Every file operation now goes through ops; TearDown uninstalls it so that no later test
        // reaches this fixture's object.
        setFileOperationsOverride(&ops);
    }
    void TearDown() override { setFileOperationsOverride(nullptr); }

    bool tempIsEmpty() const { return fs::is_empty(dir.path("temp")); }
};

TEST_F(DirRemoverTest, RemovesATreeAndLeavesNoBackups)
{
    TSDirRemoverCL remover(dir.path("temp"));
    EXPECT_TRUE(remover.RemoveDir(dir.path("tree")));
    EXPECT_EQ(remover.GetLastResult(), TSDirRemoveResult::Removed);
    EXPECT_FALSE(fs::exists(dir.path("tree")));
    EXPECT_TRUE(tempIsEmpty());
    // A clean removal leaves nothing in the log.
    EXPECT_EQ(remover.GetLogSize(), 0u);
}

TEST_F(DirRemoverTest, RemovesAnEmptyFolder)
{
    TSDirRemoverCL remover(dir.path("temp"));
    EXPECT_TRUE(remover.RemoveDir(dir.path("tree/empty")));
    EXPECT_FALSE(fs::exists(dir.path("tree/empty")));
    // A second call fails because the folder no longer exists.
    EXPECT_FALSE(remover.RemoveDir(dir.path("tree/empty")));
}

TEST_F(DirRemoverTest, AFailureAtAnyStepRestoresTheTreeByteForByte)
{
    const auto before = ScratchFolder::snapshot(dir.path("tree"));
    for (int k = 1; k <= 5; ++k) {   // four files and one link are removed
        SCOPED_TRACE(k);
        // Reassigning resets the counters while ops keeps its address, so the installed override
        // stays valid.
        ops = FailingOperations();
        ops.failRemoveFileAt = k;
        ops.failLinks = k % 2 == 0;   // backups by copying as well as by linking
        TSDirRemoverCL remover(dir.path("temp"));
        // The k-th file removal fails after k-1 entries are already gone, and all of them must
        // come back.
        EXPECT_FALSE(remover.RemoveDir(dir.path("tree")));
        EXPECT_EQ(remover.GetLastResult(), TSDirRemoveResult::RolledBack);
        EXPECT_EQ(remover.GetKeptBackupFolder(), ""); // the backup folder is gone with the rollback
        EXPECT_EQ(ScratchFolder::snapshot(dir.path("tree")), before);
        EXPECT_TRUE(tempIsEmpty());
    }
    for (int k = 1; k <= 4; ++k) {   // three subfolders, then the tree itself
        SCOPED_TRACE(k);
        ops = FailingOperations();
        // Folder removals come after the files are gone, so a failure here means the files must be
        // rebuilt from backups.
        ops.failRemoveDirAt = k;
        TSDirRemoverCL remover(dir.path("temp"));
        EXPECT_FALSE(remover.RemoveDir(dir.path("tree")));
        EXPECT_EQ(remover.GetKeptBackupFolder(), "");
        EXPECT_EQ(ScratchFolder::snapshot(dir.path("tree")), before);
        EXPECT_TRUE(tempIsEmpty());
    }
}

TEST_F(DirRemoverTest, LinksAreRemovedAsLinksNeverFollowed)
{
    dir.write("outside/precious.txt", "keep");
    fs::create_directory_symlink(dir.path("outside"), dir.path("tree/to-outside"));
    TSDirRemoverCL remover(dir.path("temp"));
    // Removal deletes the link itself and leaves the folder it points to untouched.
    EXPECT_TRUE(remover.RemoveDir(dir.path("tree")));
    EXPECT_EQ(dir.read("outside/precious.txt"), "keep");
}

TEST_F(DirRemoverTest, SpecialFilesAreRefusedBeforeAnythingIsTouched)
{
    // A named pipe is neither a regular file nor a folder, so the whole tree is refused.
    ASSERT_EQ(::mkfifo(dir.path("tree/sub/pipe").c_str(), 0600), 0);
    const auto before = ScratchFolder::snapshot(dir.path("tree"));
    TSDirRemoverCL remover(dir.path("temp"));
    EXPECT_FALSE(remover.RemoveDir(dir.path("tree")));
    EXPECT_EQ(remover.GetLastResult(), TSDirRemoveResult::Refused);
    EXPECT_EQ(ScratchFolder::snapshot(dir.path("tree")), before);
    // No removal was even attempted.
    EXPECT_EQ(ops.removeFileCalls, 0);
}

TEST_F(DirRemoverTest, AnIncompleteUndoKeepsTheBackupsAndSaysSo)
{
    // The third removal fails, and the moves that would put backups back also fail, so the undo
    // cannot finish.
    ops.failRemoveFileAt = 3;
    ops.failMoves = true;
    TSDirRemoverCL remover(dir.path("temp"));
    EXPECT_FALSE(remover.RemoveDir(dir.path("tree")));
    EXPECT_EQ(remover.GetLastResult(), TSDirRemoveResult::RollbackIncomplete);
    const std::string kept = remover.GetKeptBackupFolder();
    ASSERT_FALSE(kept.empty());
    // The kept folder is open to its owner only.
    EXPECT_EQ(fs::status(kept).permissions() & fs::perms::all, fs::perms::owner_all);
    // Every file missing from the tree survives, byte for byte, among the backups.
    std::multiset<std::string> backups;
    // Backup names are not fixed, so contents are compared as multisets, which also allows for two
    // files with equal bytes.
    for (const auto& entry : fs::directory_iterator(kept))
        backups.insert(ScratchFolder::readFile(entry.path().string()));
    std::multiset<std::string> missing;
    const std::pair<const char*, std::string> files[] = {{"tree/a.txt", "alpha"},
        {"tree/b.bin", std::string("\0\x01\xff", 3)}, {"tree/sub/c.txt", "gamma"}, {"tree/sub/deeper/d.txt", "delta"}};
    for (const auto& [name, bytes] : files) {
        // Which files are gone depends on the remover's order, so only the missing ones are
        // expected among the backups.
        if (!fs::exists(dir.path(name)))
            missing.insert(bytes);
    }
    EXPECT_FALSE(missing.empty());
    EXPECT_EQ(backups, missing);
}

TEST_F(DirRemoverTest, ATreeHoldingTheBackupPlaceIsRefused)
{
    const auto before = ScratchFolder::snapshot(dir.path());
    TSDirRemoverCL remover(dir.path("temp"));
    // The scratch root holds the temp folder, so removing it would take the backup place with it.
    EXPECT_FALSE(remover.RemoveDir(dir.path()));
    EXPECT_EQ(remover.GetLastResult(), TSDirRemoveResult::Refused);
    // Backups here would live inside the tree being removed, and the trailing slash must not hide
    // that.
    TSDirRemoverCL inside(dir.path("tree/sub/"));
    EXPECT_FALSE(inside.RemoveDir(dir.path("tree")));
    // Neither refusal changed anything under the root.
    EXPECT_EQ(ScratchFolder::snapshot(dir.path()), before);
}

TEST_F(DirRemoverTest, APathThatIsNotAFolderIsRefused)
{
    TSDirRemoverCL remover(dir.path("temp"));
    EXPECT_FALSE(remover.RemoveDir(dir.path("tree/a.txt")));
    EXPECT_FALSE(remover.RemoveDir(dir.path("missing")));
    fs::create_directory_symlink(dir.path("tree/sub"), dir.path("link-to-sub"));
    // A link to a folder is refused rather than treated as the folder, and its target keeps its
    // files.
    EXPECT_FALSE(remover.RemoveDir(dir.path("link-to-sub")));
    EXPECT_TRUE(fs::exists(dir.path("tree/sub/c.txt")));
}

} // namespace
