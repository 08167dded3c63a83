/*
 * Tests the paged byte store, a growable byte space that keeps a few pages in memory slots and
 * evicts the rest to a temporary file. Reads of any page never written give zeros. Ranges may
 * straddle pages. Access hands out a pointer for a range of up to two pages, which are assembled
 * in adjacent slots. A random run checks the store against a plain vector. Other tests check that
 * the backing files are anonymous, and that a missing folder or a failed write is recorded and
 * later reported.
 */
#include "table/TSPagedFileCL.h"

#include "platform/sys/FileIo.h"
#include "platform/sys/TempFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <random>
#include <sys/stat.h>
#include <vector>

namespace {

constexpr int64_t kPage = TSPagedFileCL::kPageSize;

// Bytes vary with position (seed + 7·i, modulo 256), so a shifted or misplaced copy does not
// compare equal.
std::vector<uint8_t> pattern(size_t length, uint8_t seed)
{
    std::vector<uint8_t> bytes(length);
    for (size_t i = 0; i < length; ++i)
        bytes[i] = static_cast<uint8_t>(seed + i * 7);
    return bytes;
}

std::vector<uint8_t> readBack(TSPagedFileCL& file, int64_t offset, size_t length)
{
    std::vector<uint8_t> bytes(length);
    // EXPECT rather than ASSERT, so a failed read still returns the buffer for the caller's
    // comparison.
    EXPECT_TRUE(file.ReadBlock(bytes.data(), offset, static_cast<int64_t>(length)));
    return bytes;
}

TEST(TSPagedFileCL, NewStoreReadsZerosEverywhere)
{
    TSPagedFileCL file;
    // 65536 bytes spans several pages, and the offset 10·kPage − 3 reads across a page edge, all
    // in a store never written.
    EXPECT_EQ(readBack(file, 0, 65536), std::vector<uint8_t>(65536, 0));
    EXPECT_EQ(readBack(file, 10 * kPage - 3, 6), std::vector<uint8_t>(6, 0));
}

TEST(TSPagedFileCL, PagesNeverWrittenReadAsZerosNotAsStaleSlotBytes)
{
    TSPagedFileCL file;
    const std::vector<uint8_t> ones(kPage, 0xFF);
    // Writes whole pages 0 to 3 with 0xFF, so reused slots would show stale bytes if a new page
    // were not zeroed.
    for (int64_t page = 0; page < 4; ++page) // every slot holds written bytes
        file.WriteBlock(ones.data(), page * kPage, kPage);
    // A page far past anything written must read as zeros, not as the bytes of the slot it is
    // loaded into.
    EXPECT_EQ(readBack(file, 20 * kPage, kPage), std::vector<uint8_t>(kPage, 0)); // beyond the end of the file
    EXPECT_EQ(readBack(file, 2 * kPage, kPage), ones);
}

TEST(TSPagedFileCL, StraddlingRangesSurviveEvictionAndReassembly)
{
    TSPagedFileCL file;
    // The int at 16382 and the block starting one byte before page 3 both cross page edges.
    ASSERT_TRUE(file.WriteInt(16382, 0x11223344));
    const auto longBlock = pattern(16385, 3);
    ASSERT_TRUE(file.WriteBlock(longBlock.data(), 3 * kPage - 1, 16385));
    for (int64_t page = 10; page < 16; ++page) // push everything out of the cache
        file.WriteByte(page * kPage, static_cast<uint8_t>(page));
    // After eviction, Access must reload both pages holding the int and join them into one
    // contiguous run.
    uint8_t* p = file.Access(16382, 4);
    ASSERT_NE(p, nullptr);
    int32_t viaPointer;
    std::memcpy(&viaPointer, p, 4);
    EXPECT_EQ(viaPointer, 0x11223344);
    // MruSlot shows the two pages sit in adjacent slots 0 and 1, which is what makes one pointer
    // valid across them.
    EXPECT_EQ(file.MruSlot(0), 0); // assembled in slots 0 and 1
    EXPECT_EQ(file.MruSlot(1), 1);
    EXPECT_EQ(file.ReadInt(16382), 0x11223344);
    EXPECT_EQ(readBack(file, 3 * kPage - 1, 16385), longBlock);
}

TEST(TSPagedFileCL, AccessRefusesRangesBeyondTwoPagesAndNegativeOffsets)
{
    TSPagedFileCL file;
    // 2·kPage bytes starting at offset 100 touch three pages, one more than Access can join.
    EXPECT_EQ(file.Access(100, 2 * kPage), nullptr); // spans three pages
    EXPECT_EQ(file.Access(-1, 1), nullptr);
    // A zero length gives nullptr as well, while exactly two whole pages starting at 0 are
    // accepted.
    EXPECT_EQ(file.Access(0, 0), nullptr);
    EXPECT_NE(file.Access(0, 2 * kPage), nullptr);
    uint8_t b = 0;
    EXPECT_FALSE(file.ReadBlock(&b, -5, 1));
    EXPECT_FALSE(file.WriteBlock(&b, -5, 1));
}

TEST(TSPagedFileCL, LongBlocksAndFarOffsetsRoundTrip)
{
    TSPagedFileCL file;
    const auto big = pattern(50000, 9);
    ASSERT_TRUE(file.WriteBlock(big.data(), 16000, 50000));
    // 3·2^31 is 6442450944, past what a 32-bit offset can hold.
    const int64_t far = int64_t{3} << 31; // beyond 32-bit offsets
    ASSERT_TRUE(file.WriteInt(far, -7));
    // Six far pages force the earlier pages out to the file before they are read back.
    for (int64_t page = 100; page < 106; ++page)
        file.WriteByte(page * kPage, 1);
    EXPECT_EQ(readBack(file, 16000, 50000), big);
    EXPECT_EQ(file.ReadInt(far), -7);
}

// Random reads and writes, many straddling pages, against a plain byte vector.
TEST(TSPagedFileCL, MatchesAPlainReferenceUnderRandomAccess)
{
    TSPagedFileCL file;
    constexpr size_t kSize = 12 * kPage;
    std::vector<uint8_t> model(kSize, 0);
    // A fixed seed makes every run take the same steps.
    std::mt19937 rng(20261212);
    for (int step = 0; step < 3000; ++step) {
        // Every tenth step uses a length of up to 40000 bytes to span several pages; the others
        // stay small. The offset keeps the range inside the reference vector.
        const size_t length = 1 + rng() % (step % 10 == 0 ? 40000 : 64);
        const size_t offset = rng() % (kSize - length);
        const int kind = static_cast<int>(rng() % 3);
        if (kind == 0) {
            const auto bytes = pattern(length, static_cast<uint8_t>(step));
            ASSERT_TRUE(file.WriteBlock(bytes.data(), static_cast<int64_t>(offset), static_cast<int64_t>(length)));
            std::copy(bytes.begin(), bytes.end(), model.begin() + static_cast<std::ptrdiff_t>(offset));
        } else if (kind == 1 && (offset % kPage) + std::min<size_t>(length, 64) <= 2 * kPage) {
            const size_t n = std::min<size_t>(length, 64);
            uint8_t* p = file.Access(static_cast<int64_t>(offset), static_cast<int64_t>(n));
            ASSERT_NE(p, nullptr);
            ASSERT_EQ(0, std::memcmp(p, model.data() + offset, n)) << "step " << step;
            // Writing through the pointer must change the store too; the reference vector gets the
            // same byte.
            p[0] = static_cast<uint8_t>(step);
            model[offset] = static_cast<uint8_t>(step);
        } else {
            ASSERT_EQ(readBack(file, static_cast<int64_t>(offset), length),
                      std::vector<uint8_t>(model.begin() + static_cast<std::ptrdiff_t>(offset),
                                           model.begin() + static_cast<std::ptrdiff_t>(offset + length)))
                << "step " << step;
        }
    }
    EXPECT_FALSE(file.Failed());
}

TEST(TSPagedFileCL, StoresKeepSeparateFilesThatNeverHaveANameInTheTempFolder)
{
    std::string folderName = (tempDirectory() / "pagedfile-XXXXXX").string();
    ASSERT_NE(::mkdtemp(folderName.data()), nullptr);
    const std::filesystem::path folder = folderName;
    // The override sends new backing files into the fresh empty folder; it is lifted right after
    // construction, so the files are opened when the stores are built.
    setTempDirectoryOverride(folder);
    {
        TSPagedFileCL a, b;
        setTempDirectoryOverride({});
        ASSERT_TRUE(a.HasFile());
        ASSERT_TRUE(b.HasFile());
        const auto bytesA = pattern(3 * kPage, 1), bytesB = pattern(3 * kPage, 2);
        // Pages 0, 3 and 6, three pages each, give nine pages per store, more than stays in
        // memory.
        for (int64_t page = 0; page < 8; page += 3) { // spill both to their files
            a.WriteBlock(bytesA.data(), page * kPage, 3 * kPage);
            b.WriteBlock(bytesB.data(), page * kPage, 3 * kPage);
        }
        EXPECT_EQ(readBack(a, 0, 3 * kPage), bytesA);
        EXPECT_EQ(readBack(b, 0, 3 * kPage), bytesB);
        // The folder stays empty while both stores hold data, so their files have no name in it.
        EXPECT_TRUE(std::filesystem::is_empty(folder)); // a killed process leaves nothing here
        EXPECT_FALSE(a.Failed());
    }
    EXPECT_TRUE(std::filesystem::is_empty(folder));
    std::filesystem::remove(folder);
}

TEST(TSPagedFileCL, AMissingTempFolderIsAFailureNotACrash)
{
    setTempDirectoryOverride("/nonexistent-folder-for-tests");
    TSPagedFileCL file;
    setTempDirectoryOverride({});
    EXPECT_FALSE(file.HasFile());
    EXPECT_TRUE(file.Failed());
    // The write itself lands in memory, but the store already failed, so false is returned.
    EXPECT_FALSE(file.WriteBlock("abc", 0, 3)); // served from the cache, but reported
    for (int64_t page = 0; page < 6; ++page)
        file.WriteByte(page * kPage, 1);
    EXPECT_TRUE(file.Failed());
}

// Stands in for pwrite and always fails as a full disk would.
ssize_t failingPwrite(int, const void*, size_t, off_t)
{
    errno = ENOSPC;
    return -1;
}

TEST(TSPagedFileCL, AFailedEvictionIsRemembered)
{
    TSPagedFileCL file;
    FileIoFunctions io = systemFileIo();
    io.pwrite = failingPwrite;
    {
        // The replacement applies only inside this scope; the six writes trigger at least one
        // eviction through it.
        ScopedFileIo scoped(io);
        for (int64_t page = 0; page < 6; ++page)
            file.WriteByte(page * kPage, 1);
    }
    EXPECT_TRUE(file.Failed());
    uint8_t b;
    // After a failed eviction, even a read of an early page reports failure.
    EXPECT_FALSE(file.ReadBlock(&b, 0, 1));
}

} // namespace
