/*
 * Tests TempFile and AtomicFileWriter in a fresh mkdtemp folder per test. TempFile makes named
 * files with a given prefix and suffix and mode 0600, removed when the object ends unless
 * released, or unnamed files with no link at all, and its argument-less create follows the
 * tempDirectory() override. AtomicFileWriter writes to a temporary beside its target and replaces
 * the target only on commit, writing through a symlink. Opening first removes abandoned
 * temporaries of the same target, and a writer refuses a target its effective user may not write.
 */
#include "platform/sys/AtomicFile.h"
#include "platform/sys/TempFile.h"
#include "tests/support/ChildProcess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Reads the whole file as raw bytes, so the comparisons see exactly what was written.
std::string readBytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class TempFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (tempDirectory() / "tempfiletest-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    void TearDown() override { fs::remove_all(folder_); }
    fs::path folder_;
};

TEST_F(TempFolder, TempFilesAreUniquePrivateAndRemoved)
{
    fs::path kept;
    {
        TempFile a, b;
        ASSERT_TRUE(a.create(folder_, "pre", ".TMP"));
        ASSERT_TRUE(b.create(folder_, "pre", ".TMP"));
        // Two files with the same prefix and suffix still get distinct names.
        EXPECT_NE(a.path(), b.path());
        EXPECT_EQ(a.path().parent_path(), folder_);
        EXPECT_EQ(a.path().extension(), ".TMP");
        // rfind from position 0 can match only at the start, so this checks the prefix.
        EXPECT_EQ(a.path().filename().string().rfind("pre", 0), 0u);
        struct stat st {};
        ASSERT_EQ(::stat(a.path().c_str(), &st), 0);
        // Only the permission bits are compared, and 0600 gives access to the owner alone.
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        // After the move, a no longer owns the file, so its destructor must not remove what moved
        // now holds.
        TempFile moved = std::move(a);
        EXPECT_FALSE(a.isOpen());
        EXPECT_TRUE(moved.isOpen());
        TempFile c;
        ASSERT_TRUE(c.create(folder_));
        kept = c.path();
        // release keeps the file on disk after c is destroyed, and kept records its path for the
        // checks below.
        c.release();
    }
    EXPECT_TRUE(fs::exists(kept));
    fs::remove(kept);
    // With kept removed by hand, an empty folder shows that the other two files went when their
    // objects ended.
    EXPECT_TRUE(fs::is_empty(folder_));
}

TEST_F(TempFolder, AnUnnamedTempFileNeverAppearsInItsFolder)
{
    TempFile f;
    ASSERT_TRUE(f.createUnnamed(folder_));
    ASSERT_TRUE(f.isOpen());
    // An unnamed file has no path, and a link count of 0 shows that no directory entry names it,
    // yet its descriptor is writable.
    EXPECT_TRUE(f.path().empty());
    EXPECT_EQ(::write(f.fd(), "abc", 3), 3);
    struct stat st {};
    ASSERT_EQ(::fstat(f.fd(), &st), 0);
    EXPECT_EQ(st.st_nlink, 0u);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_TRUE(fs::is_empty(folder_));
    TempFile missing;
    // Creating an unnamed file in a folder that does not exist fails.
    EXPECT_FALSE(missing.createUnnamed(folder_ / "missing"));
}

TEST_F(TempFolder, TempDirectoryFollowsTheOverrideAndFailsCleanly)
{
    // With the override set, create() without arguments puts its file in folder_.
    setTempDirectoryOverride(folder_);
    EXPECT_EQ(tempDirectory(), folder_);
    TempFile f;
    EXPECT_TRUE(f.create());
    EXPECT_EQ(f.path().parent_path(), folder_);
    setTempDirectoryOverride(folder_ / "missing");
    TempFile g;
    // An override that names a missing folder makes create fail and leaves the object closed.
    EXPECT_FALSE(g.create());
    EXPECT_FALSE(g.isOpen());
    // An empty override restores the system temporary folder.
    setTempDirectoryOverride({});
    EXPECT_NE(tempDirectory(), folder_);
}

TEST_F(TempFolder, AtomicWriterReplacesOnlyOnCommit)
{
    const fs::path target = folder_ / "t.txt";
    std::ofstream(target) << "old";
    {
        AtomicFileWriter w(target);
        ASSERT_TRUE(w.open());
        EXPECT_TRUE(w.write("new "));
        // Data larger than the writer's buffer still must not reach the target before commit.
        EXPECT_TRUE(w.write(std::string(200000, 'n'))); // past the buffer
        EXPECT_EQ(readBytes(target), "old");
        // destroyed without commit: discarded
    }
    EXPECT_EQ(readBytes(target), "old");
    AtomicFileWriter w(target);
    ASSERT_TRUE(w.open());
    w.write("new");
    ASSERT_TRUE(w.commit());
    EXPECT_EQ(readBytes(target), "new");
    // Exactly one entry remains, so no temporary outlived the commit.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1);
}

TEST_F(TempFolder, AtomicWriterReplacesTheFileALinkNames)
{
    const fs::path real = folder_ / "real.txt", link = folder_ / "link.txt";
    std::ofstream(real) << "old";
    fs::create_symlink(real, link);
    AtomicFileWriter w(link);
    ASSERT_TRUE(w.open());
    w.write("new");
    ASSERT_TRUE(w.commit());
    // The link stays a link and the file it names gets the new content, so the writer replaces the
    // link's target, not the link.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(readBytes(real), "new");
}

TEST_F(TempFolder, AtomicWriterFailsForAMissingFolder)
{
    // The parent folder is missing, so open fails, and write and commit fail after it.
    AtomicFileWriter w(folder_ / "no" / "t.txt");
    EXPECT_FALSE(w.open());
    EXPECT_FALSE(w.write("x"));
    EXPECT_FALSE(w.commit());
}

TEST_F(TempFolder, AtomicWriterRemovesOnlyTheAbandonedTemporariesOfItsTarget)
{
    const fs::path target = folder_ / "t.csv";
    // Regular files named dot, target name, dot, six letters or digits, then .tmp are leftovers to
    // remove. Each name in others differs from that form in one way and must stay.
    const char* const leftovers[] = {".t.csv.Ab3xY9.tmp", ".t.csv.000000.tmp"};
    const char* const others[] = {
        ".t.csv.Ab3xY9.tmp.bak", // longer
        ".t.csv.Ab3xY.tmp",      // unique part too short
        ".t.csv.Ab-xY9.tmp",     // not a name mkstemp makes
        "t.csv.Ab3xY9.tmp",      // without the dot
        ".u.csv.Ab3xY9.tmp",     // another target's
        ".t.csv.Ab3xY9.TMP",
        "t.csv",
    };
    for (const char* name : leftovers)
        std::ofstream(folder_ / name) << "partial";
    for (const char* name : others)
        std::ofstream(folder_ / name) << "keep";
    // A directory and a symlink that match the pattern are kept, so only regular files are
    // removed.
    fs::create_directory(folder_ / ".t.csv.dir123.tmp");
    fs::create_symlink(folder_ / "t.csv", folder_ / ".t.csv.lnk123.tmp");

    // living opens first, so w's cleanup runs while living's temporary exists. That temporary must
    // survive, as living's later commit shows.
    AtomicFileWriter living(target); // a writer still at work keeps its temporary
    ASSERT_TRUE(living.open());
    AtomicFileWriter w(target);
    ASSERT_TRUE(w.open());
    for (const char* name : leftovers)
        EXPECT_FALSE(fs::exists(folder_ / name)) << name;
    for (const char* name : others)
        EXPECT_EQ(readBytes(folder_ / name), "keep") << name;
    EXPECT_TRUE(fs::is_directory(folder_ / ".t.csv.dir123.tmp"));
    EXPECT_TRUE(fs::is_symlink(folder_ / ".t.csv.lnk123.tmp"));

    ASSERT_TRUE(living.write("first") && living.commit());
    // Both writers commit, and the later commit decides the final content.
    ASSERT_TRUE(w.write("second") && w.commit());
    EXPECT_EQ(readBytes(target), "second");

    // Abandoned again (as by a killed process): the static form finds it too.
    std::ofstream(folder_ / ".t.csv.Zz9Zz9.tmp") << "partial";
    // The static form removes leftovers without opening a writer.
    AtomicFileWriter::RemoveLeftovers(target);
    EXPECT_FALSE(fs::exists(folder_ / ".t.csv.Zz9Zz9.tmp"));
}

// The writer decides for the effective user, who here is an ordinary one
// (CI runs as root, whom permission bits do not bind).
TEST_F(TempFolder, AtomicWriterNeverReplacesAFileItsUserMayNotWrite)
{
    // locked is made read-only below, open stays writable, and fresh does not exist yet.
    const fs::path locked = folder_ / "locked.txt", open = folder_ / "open.txt", fresh = folder_ / "fresh.txt";
    std::ofstream(locked) << "old";
    std::ofstream(open) << "old";
    fs::permissions(locked, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // The folder and files are handed to the unprivileged user, so only the permission bits decide
    // what that user may do.
    for (const fs::path& p : {folder_, open, locked})
        ASSERT_TRUE(childprocess::giveToUnprivilegedUser(p));

    // The child drops its privileges first. Each return code names the step that failed.
    const int status = childprocess::runInChild([&] {
        if (!childprocess::dropToUnprivilegedUser())
            return 10;
        AtomicFileWriter refused(locked);
        // Both MayReplace and open must refuse the read-only file, and open must leave EACCES in
        // errno.
        if (AtomicFileWriter::MayReplace(locked) || refused.open() || errno != EACCES)
            return 11;
        for (const fs::path& p : {open, fresh}) {
            AtomicFileWriter w(p);
            if (!AtomicFileWriter::MayReplace(p) || !w.open() || !w.write("new") || !w.commit())
                return 12;
        }
        return 0;
    });
    EXPECT_EQ(childprocess::exitCode(status), 0);
    EXPECT_EQ(readBytes(locked), "old");
    EXPECT_EQ(readBytes(open), "new");
    EXPECT_EQ(readBytes(fresh), "new");
    // Three entries remain, so no temporaries were left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 3);
}

} // namespace
