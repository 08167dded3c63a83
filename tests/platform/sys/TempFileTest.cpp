#include "platform/sys/AtomicFile.h"
#include "platform/sys/TempFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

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
        EXPECT_NE(a.path(), b.path());
        EXPECT_EQ(a.path().parent_path(), folder_);
        EXPECT_EQ(a.path().extension(), ".TMP");
        EXPECT_EQ(a.path().filename().string().rfind("pre", 0), 0u);
        struct stat st {};
        ASSERT_EQ(::stat(a.path().c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        TempFile moved = std::move(a);
        EXPECT_FALSE(a.isOpen());
        EXPECT_TRUE(moved.isOpen());
        TempFile c;
        ASSERT_TRUE(c.create(folder_));
        kept = c.path();
        c.release();
    }
    EXPECT_TRUE(fs::exists(kept));
    fs::remove(kept);
    EXPECT_TRUE(fs::is_empty(folder_));
}

TEST_F(TempFolder, TempDirectoryFollowsTheOverrideAndFailsCleanly)
{
    setTempDirectoryOverride(folder_);
    EXPECT_EQ(tempDirectory(), folder_);
    TempFile f;
    EXPECT_TRUE(f.create());
    EXPECT_EQ(f.path().parent_path(), folder_);
    setTempDirectoryOverride(folder_ / "missing");
    TempFile g;
    EXPECT_FALSE(g.create());
    EXPECT_FALSE(g.isOpen());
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
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(readBytes(real), "new");
}

TEST_F(TempFolder, AtomicWriterFailsForAMissingFolder)
{
    AtomicFileWriter w(folder_ / "no" / "t.txt");
    EXPECT_FALSE(w.open());
    EXPECT_FALSE(w.write("x"));
    EXPECT_FALSE(w.commit());
}

} // namespace
