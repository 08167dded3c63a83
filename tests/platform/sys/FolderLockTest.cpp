/*
 * Tests that a folder claim is exclusive between FolderLock objects in one process and between
 * processes, that it adds no entry to the folder, that it follows a symlink to the folder it
 * names, that it refuses missing folders and plain files, and that it ends with its object or its
 * process. Each test works in a fresh mkdtemp folder under tempDirectory() that holds a DATA
 * subfolder with one file, and teardown removes that folder. Cross-process cases claim in a child
 * through childprocess and read the Result back as the exit code, so each Result value must fit in
 * an exit status.
 */
#include "platform/sys/FolderLock.h"
#include "platform/sys/TempFile.h"
#include "tests/support/ChildProcess.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Result = FolderLock::Result;

// Keeps only the names of the folder's direct entries. Two snapshots then compare equal exactly
// when nothing was added or removed, whatever the iteration order.
std::set<fs::path> entriesOf(const fs::path& folder)
{
    std::set<fs::path> names;
    for (const fs::directory_entry& e : fs::directory_iterator(folder))
        names.insert(e.path().filename());
    return names;
}

// The claim another process gets on the folder, as its exit code.
int claimInChild(const fs::path& folder)
{
    // runInChild gives a wait status, and exitCode pulls out the lambda's return value, which is
    // the Result cast to int. The temporary FolderLock ends together with the child.
    return childprocess::exitCode(
        childprocess::runInChild([&] { return int(FolderLock().claim(folder.string())); }));
}

class FolderLockTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp rewrites the six X's in place, so the pattern must live in a writable buffer;
        // std::string::data() is writable since C++17.
        std::string pattern = (tempDirectory() / "folderlocktest-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        // The claimed folder holds a file, so the tests check a non-empty folder whose entries
        // must stay the same.
        book_ = root_ / "DATA";
        fs::create_directory(book_);
        std::ofstream(book_ / "STOCKD.DAT") << "x";
    }
    void TearDown() override { fs::remove_all(root_); }

    fs::path root_;
    fs::path book_;
};

TEST_F(FolderLockTest, OneClaimAtATimeInTheProcessAndNothingWrittenToTheFolder)
{
    // This snapshot is taken before any claim, so the later comparisons show that claim and
    // release add no lock file or other entry.
    const std::set<fs::path> before = entriesOf(book_);
    {
        FolderLock first;
        ASSERT_EQ(first.claim(book_.string()), Result::Claimed);
        EXPECT_TRUE(first.held());
        // A second object in the same process is refused, so the claim is exclusive between
        // objects as well as between processes.
        FolderLock second;
        EXPECT_EQ(second.claim(book_.string()), Result::HeldElsewhere);
        EXPECT_FALSE(second.held());
        EXPECT_EQ(entriesOf(book_), before);

        // Once released, the folder can be claimed again by the object that was refused.
        first.release();
        EXPECT_FALSE(first.held());
        EXPECT_EQ(second.claim(book_.string()), Result::Claimed);

        // The move carries the claim into moved. The first object released its claim earlier, and
        // it is now refused because moved still holds the folder.
        FolderLock moved = std::move(second);
        EXPECT_TRUE(moved.held());
        EXPECT_EQ(first.claim(book_.string()), Result::HeldElsewhere);
    }
    // Every claim ended with its object.
    EXPECT_EQ(FolderLock().claim(book_.string()), Result::Claimed);
    // After every object has left scope, the entries still match the snapshot.
    EXPECT_EQ(entriesOf(book_), before);
}

TEST_F(FolderLockTest, AnotherProcessIsRefusedWhileTheClaimIsHeld)
{
    FolderLock lock;
    ASSERT_EQ(lock.claim(book_.string()), Result::Claimed);
    // The child is refused while this process holds the claim and succeeds once the claim is
    // released.
    EXPECT_EQ(claimInChild(book_), int(Result::HeldElsewhere));
    lock.release();
    EXPECT_EQ(claimInChild(book_), int(Result::Claimed));
}

// A process that ends, whether it exits or is killed, leaves no claim behind.
TEST_F(FolderLockTest, TheClaimEndsWithItsProcess)
{
    // Runs once with _exit and once with SIGKILL. Neither path runs the destructor, so the claim
    // must end with the process itself.
    for (const bool killed : {false, true}) {
        SCOPED_TRACE(killed ? "killed" : "exited");
        const int status = childprocess::runInChild([&] {
            FolderLock lock;
            if (lock.claim(book_.string()) != Result::Claimed)
                return 1;
            if (killed)
                ::raise(SIGKILL);
            ::_exit(0); // no destructor runs: the claim is never released by hand
        });
        if (killed)
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        else
            ASSERT_EQ(childprocess::exitCode(status), 0);
        // The parent claims after each child, which shows that no claim outlived the child.
        EXPECT_EQ(FolderLock().claim(book_.string()), Result::Claimed);
    }
}

TEST_F(FolderLockTest, DifferentFoldersAreClaimedSideBySideAndALinkLeadsToItsFolder)
{
    const fs::path otherBook = root_ / "other";
    fs::create_directory(otherBook);
    FolderLock first;
    FolderLock second;
    ASSERT_EQ(first.claim(book_.string()), Result::Claimed);
    // Claims on two distinct folders do not interfere with each other.
    EXPECT_EQ(second.claim(otherBook.string()), Result::Claimed);

    const fs::path link = root_ / "link";
    fs::create_directory_symlink(book_, link);
    // The link resolves to book_, which the first object still holds, so a claim through the link
    // is refused.
    EXPECT_EQ(FolderLock().claim(link.string()), Result::HeldElsewhere);
}

TEST_F(FolderLockTest, AMissingFolderOrAFileHasNothingToClaim)
{
    FolderLock lock;
    // A missing path and a regular file both give NoFolder. The lock stays unheld, and the missing
    // path is not created.
    EXPECT_EQ(lock.claim((root_ / "missing").string()), Result::NoFolder);
    EXPECT_EQ(lock.claim((book_ / "STOCKD.DAT").string()), Result::NoFolder);
    EXPECT_FALSE(lock.held());
    EXPECT_FALSE(fs::exists(root_ / "missing"));
}

// A program started while the folder is claimed (a help viewer, say) must not
// keep the folder claimed once this process lets it go.
TEST_F(FolderLockTest, ProgramsStartedMeanwhileDoNotInheritTheClaim)
{
    FolderLock lock;
    ASSERT_EQ(lock.claim(book_.string()), Result::Claimed);
    int input[2];
    int started[2]; // ends at the child's exec, which closes its write side
    // Both pipes are close-on-exec, so the exec'd cat keeps only the stdin copy that dup2 makes.
    ASSERT_EQ(::pipe2(input, O_CLOEXEC), 0);
    ASSERT_EQ(::pipe2(started, O_CLOEXEC), 0);
    // fork copies every open descriptor. Only close-on-exec keeps the lock's descriptors out of
    // cat after exec.
    const pid_t program = ::fork();
    ASSERT_GE(program, 0);
    if (program == 0) {
        ::dup2(input[0], STDIN_FILENO); // cat runs until its input ends
        ::execlp("cat", "cat", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(input[0]);
    ::close(started[1]);
    // read returns 0 once exec has closed the child's write end of started, which proves cat is
    // already running. A read cut short by EINTR is retried.
    char byte;
    while (::read(started[0], &byte, 1) < 0 && errno == EINTR) {
    }
    ::close(started[0]);

    // cat is still running here, so reclaiming after release succeeds only if cat did not inherit
    // the claim.
    lock.release();
    EXPECT_EQ(FolderLock().claim(book_.string()), Result::Claimed);

    ::close(input[1]);
    int status = 0;
    // Closing the write end of input gave cat end of input, so it exits with 0 and is reaped here.
    ASSERT_EQ(::waitpid(program, &status, 0), program);
    EXPECT_EQ(childprocess::exitCode(status), 0);
}

} // namespace
