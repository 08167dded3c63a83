/*
 * Tests the folder and file helpers against real trees built in a scratch folder. The trees are
 * compared through recursive snapshots. Copying takes the target as a parent when it exists and as
 * the new name when it does not. The plain copy refuses any conflict before it writes anything.
 * The quiet copy merges, overwrites and reports a partial result. Links, copies into the source
 * itself, moves that never replace a file, and the program folder's trailing separator are covered
 * too.
 */
#include "table/TSFileUtilCL.h"

#include "FileTreeFixture.h"
#include "platform/text/Utf8.h"
#include "platform/sys/ProgramFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Every test gets a fresh scratch folder; makeSource builds the same two-level tree, with one file
// at the top and one in a subfolder, so comparisons can be made against it.
class FileUtilTest : public ::testing::Test {
protected:
    ScratchFolder dir;
    void makeSource()
    {
        dir.write("src/a.txt", "alpha");
        dir.write("src/sub/b.txt", "beta");
    }
};

TEST_F(FileUtilTest, CopyFolderIntoAnExistingFolderLandsInsideIt)
{
    makeSource();
    // The target already exists, so the copy must appear as dst/src rather than replace dst.
    dir.mkdir("dst");
    EXPECT_TRUE(TSFileUtilCL::CopyFolder(dir.path("src"), dir.path("dst")));
    EXPECT_EQ(ScratchFolder::snapshot(dir.path("dst/src")), ScratchFolder::snapshot(dir.path("src")));
}

TEST_F(FileUtilTest, CopyFolderToAMissingPathBecomesTheCopy)
{
    makeSource();
    // The trailing slash on the source must not change the name of the copy; the missing target
    // "copy" becomes the copied folder itself.
    EXPECT_TRUE(TSFileUtilCL::CopyFolder(dir.path("src/"), dir.path("copy")));
    EXPECT_EQ(ScratchFolder::snapshot(dir.path("copy")), ScratchFolder::snapshot(dir.path("src")));
}

TEST_F(FileUtilTest, CopyFolderNeverOverwritesAndCopiesNothingOnAConflict)
{
    makeSource();
    dir.write("dst/src/a.txt", "mine");
    // One clash at dst/src/a.txt makes the whole copy fail before anything is written.
    EXPECT_FALSE(TSFileUtilCL::CopyFolder(dir.path("src"), dir.path("dst")));
    EXPECT_EQ(dir.read("dst/src/a.txt"), "mine");
    // The subfolder is absent, so nothing was copied even where no clash existed.
    EXPECT_FALSE(fs::exists(dir.path("dst/src/sub")));
}

TEST_F(FileUtilTest, CopyFolderQuietMergesAndOverwrites)
{
    makeSource();
    dir.write("dst/src/a.txt", "old");
    dir.write("dst/src/keep.txt", "kept");
    // The quiet form writes into the existing dst/src: a.txt is replaced, sub is added and
    // keep.txt, which has no source twin, is left alone.
    EXPECT_TRUE(TSFileUtilCL::CopyFolderQuiet(dir.path("src"), dir.path("dst")));
    EXPECT_EQ(dir.read("dst/src/a.txt"), "alpha");
    EXPECT_EQ(dir.read("dst/src/sub/b.txt"), "beta");
    EXPECT_EQ(dir.read("dst/src/keep.txt"), "kept");
}

TEST_F(FileUtilTest, CopyFolderQuietReportsAPartialCopy)
{
    makeSource();
    // A named pipe cannot be copied as a file, so the copy can only partly succeed.
    ASSERT_EQ(::mkfifo(dir.path("src/pipe").c_str(), 0600), 0);
    // The quiet form keeps going past the pipe but still reports the shortfall as false.
    EXPECT_FALSE(TSFileUtilCL::CopyFolderQuiet(dir.path("src"), dir.path("copy")));
}

// A relative link copied as a link would dangle at once in its new place.
TEST_F(FileUtilTest, ASourceReachedThroughALinkIsCopiedAsTheRealFolder)
{
    makeSource();
    // A relative link to a file; copying it must give the file's bytes.
    fs::create_symlink("src/sub/b.txt", dir.path("file-link"));
    fs::create_symlink("sub", dir.path("src/inner-link")); // a link inside stays a link
    fs::create_directory_symlink("src", dir.path("link"));
    dir.mkdir("dst");
    // Snapshot of the real folder that every copy made through the link must match.
    const auto source = ScratchFolder::snapshot(dir.path("src"));
    for (const bool quiet : {false, true}) {
        SCOPED_TRACE(quiet);
        const std::string into = quiet ? "quiet" : "plain";
        dir.mkdir("dst/" + into);
        using Copy = bool (*)(std::string_view, std::string_view);
        // One function pointer lets the plain and quiet copies run the same checks; SCOPED_TRACE
        // labels which one failed.
        const Copy copy = quiet ? Copy(&TSFileUtilCL::CopyFolderQuiet) : Copy(&TSFileUtilCL::CopyFolder);
        EXPECT_TRUE(copy(dir.path("link"), dir.path("dst/" + into)));
        // Copied into an existing folder, the copy takes the link's name, "link", but it is a real
        // folder.
        EXPECT_FALSE(fs::is_symlink(dir.path("dst/" + into + "/link")));
        EXPECT_EQ(ScratchFolder::snapshot(dir.path("dst/" + into + "/link")), source);
        // "link/" with a missing target: the target becomes the copy, as with a real folder.
        EXPECT_TRUE(copy(dir.path("link/"), dir.path("dst/" + into + "/named")));
        EXPECT_EQ(ScratchFolder::snapshot(dir.path("dst/" + into + "/named")), source);
        EXPECT_TRUE(copy(dir.path("file-link"), dir.path("dst/" + into + "/b.txt")));
        EXPECT_FALSE(fs::is_symlink(dir.path("dst/" + into + "/b.txt")));
        EXPECT_EQ(dir.read("dst/" + into + "/b.txt"), "beta");
    }
    fs::create_symlink("nowhere", dir.path("dangling"));
    // A link that resolves to nothing is refused.
    EXPECT_FALSE(TSFileUtilCL::CopyFolder(dir.path("dangling"), dir.path("dst/d")));
    // symlink_status is used so that even a stray link left at dst/d would count.
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir.path("dst/d"))));
    EXPECT_FALSE(TSFileUtilCL::CopyFolder(dir.path("link"), dir.path("src/sub"))); // into itself, through the link
}

TEST_F(FileUtilTest, CopyIntoItselfIsRefused)
{
    makeSource();
    EXPECT_FALSE(TSFileUtilCL::CopyFolder(dir.path("src"), dir.path("src/sub")));
    // dir.path("") is the scratch root, which already exists, so the copy would land at root/src,
    // which is src itself; that is refused too.
    EXPECT_FALSE(TSFileUtilCL::CopyFolderQuiet(dir.path("src"), dir.path("")));
    // Checks that the refused plain copy wrote nothing into its own subfolder.
    EXPECT_FALSE(fs::exists(dir.path("src/sub/src")));
}

TEST_F(FileUtilTest, CopyFolderWideFormTakesUtf16Paths)
{
    dir.write("在庫/a.txt", "x");
    // The UTF-16 overloads must reach the same files as the UTF-8 paths written by the fixture.
    EXPECT_TRUE(TSFileUtilCL::CopyFolder(utf8ToUtf16(dir.path("在庫")), utf8ToUtf16(dir.path("写し"))));
    EXPECT_EQ(dir.read("写し/a.txt"), "x");
}

TEST_F(FileUtilTest, DeleteFolderRemovesATreeButNeverALinksTarget)
{
    makeSource();
    dir.write("outside/precious.txt", "keep");
    // The link inside src points at a folder outside the tree.
    fs::create_directory_symlink(dir.path("outside"), dir.path("src/link"));
    // Only the link is removed; the folder it points at must survive.
    EXPECT_TRUE(TSFileUtilCL::DeleteFolder(dir.path("src")));
    EXPECT_FALSE(fs::exists(dir.path("src")));
    EXPECT_EQ(dir.read("outside/precious.txt"), "keep");
    // A second delete finds nothing and returns false, as does an empty path.
    EXPECT_FALSE(TSFileUtilCL::DeleteFolder(dir.path("src")));
    EXPECT_FALSE(TSFileUtilCL::DeleteFolder(""));
}

TEST_F(FileUtilTest, CreateDirMakesOneLevelOnly)
{
    // The parent is missing and is not created.
    EXPECT_FALSE(TSFileUtilCL::CreateDir(dir.path("missing/child")));
    EXPECT_TRUE(TSFileUtilCL::CreateDir(dir.path("new")));
    // Creating a folder that already exists counts as a failure.
    EXPECT_FALSE(TSFileUtilCL::CreateDir(dir.path("new")));
    EXPECT_TRUE(TSFileUtilCL::CreateDir(utf8ToUtf16(dir.path("写真"))));
    EXPECT_TRUE(fs::is_directory(dir.path("写真")));
}

TEST_F(FileUtilTest, FileExistsAndSetCurDir)
{
    dir.write("f.txt", "");
    EXPECT_TRUE(TSFileUtilCL::FileExists(dir.path("f.txt")));
    EXPECT_FALSE(TSFileUtilCL::FileExists(dir.path("nope")));
    const fs::path before = fs::current_path();
    EXPECT_FALSE(TSFileUtilCL::SetCurDir(dir.path("nope")));
    EXPECT_TRUE(TSFileUtilCL::SetCurDir(dir.path()));
    EXPECT_EQ(fs::current_path(), fs::path(dir.path()));
    // Restores the working directory so later tests are not run from the scratch folder.
    fs::current_path(before);
}

TEST_F(FileUtilTest, MoveFileNeverReplacesATarget)
{
    dir.write("a.txt", "A");
    dir.write("b.txt", "B");
    // The target exists, so the move fails and both files keep their contents.
    EXPECT_FALSE(TSFileUtilCL::MoveFile(dir.path("a.txt"), dir.path("b.txt")));
    EXPECT_EQ(dir.read("a.txt"), "A");
    EXPECT_EQ(dir.read("b.txt"), "B");
    EXPECT_TRUE(TSFileUtilCL::MoveFile(dir.path("a.txt"), dir.path("c.txt")));
    EXPECT_EQ(dir.read("c.txt"), "A");
    EXPECT_FALSE(fs::exists(dir.path("a.txt")));
    makeSource();
    // Folders move too, with their contents.
    EXPECT_TRUE(TSFileUtilCL::MoveFile(dir.path("src"), dir.path("moved")));
    EXPECT_EQ(dir.read("moved/sub/b.txt"), "beta");
}

TEST_F(FileUtilTest, MoveFileAcrossFileSystemsCopiesWithoutReplacing)
{
    struct stat here {}, shm {};
    // Different st_dev values mean /dev/shm is another file system, so the move cannot be a simple
    // rename; without it the test is skipped.
    if (::stat(dir.path().c_str(), &here) != 0 || ::stat("/dev/shm", &shm) != 0 || here.st_dev == shm.st_dev)
        GTEST_SKIP() << "no second file system";
    char pattern[] = "/dev/shm/mirevo-move-XXXXXX";
    // mkdtemp fills in the X's to make a fresh, unique folder.
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::string other = pattern;
    dir.write("a.txt", "A");
    dir.write("b.txt", "B");
    EXPECT_TRUE(TSFileUtilCL::MoveFile(dir.path("a.txt"), other + "/a.txt"));
    EXPECT_EQ(ScratchFolder::readFile(other + "/a.txt"), "A");
    EXPECT_FALSE(fs::exists(dir.path("a.txt")));
    // The cross-device path also refuses to replace an existing target, and it keeps the source.
    EXPECT_FALSE(TSFileUtilCL::MoveFile(dir.path("b.txt"), other + "/a.txt"));
    EXPECT_EQ(ScratchFolder::readFile(other + "/a.txt"), "A");
    EXPECT_EQ(dir.read("b.txt"), "B");
    // The second file system sits outside the scratch folder, so it is removed by hand.
    fs::remove_all(other);
}

TEST(GetExeDirectory, HasNoTrailingSeparator)
{
    const std::u16string real = GetExeDirectory();
    ASSERT_FALSE(real.empty());
    EXPECT_NE(real.back(), u'/');
    // The override's trailing slash is trimmed, but the root "/" is kept as it is; the empty
    // override at the end restores the real folder.
    setProgramFolderOverride("/tmp/x/");
    EXPECT_EQ(GetExeDirectory(), u"/tmp/x");
    setProgramFolderOverride("/");
    EXPECT_EQ(GetExeDirectory(), u"/");
    setProgramFolderOverride("");
}

} // namespace
