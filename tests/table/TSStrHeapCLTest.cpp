/*
 * Tests the string heap, which stores length-prefixed records in a byte space and hands back their
 * start offsets as handles. A record takes 4 bytes of length plus its bytes, and the first handle
 * is 8, so 0 is never a valid handle. StoreText adds a terminating zero. Fetch copies into a
 * reusable buffer and refuses handles outside the heap or lengths that do not fit. Reset rewinds
 * the heap and clears the failure flag.
 */
#include "table/TSStrHeapCL.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

std::string fetched(TSStrHeapCL& heap, int32_t handle)
{
    typStrBuf buf;
    if (!heap.Fetch(handle, buf))
        return "<none>";
    // The buffer's length, not a terminator, decides how many bytes come back.
    return std::string(buf.data.get(), static_cast<size_t>(buf.length));
}

TEST(TSStrHeapCL, HandlesStartAfterTheReservedRecord)
{
    TSStrHeapCL heap;
    const int32_t first = heap.Store(3, "ab");
    EXPECT_EQ(first, 8);
    // Record "ab" with its zero is 3 bytes at handle 8, so the next starts at 8 + 4 + 3 = 15.
    EXPECT_EQ(heap.Store(1, ""), 8 + 4 + 3);
    EXPECT_EQ(fetched(heap, first), std::string("ab\0", 3));
    const int32_t empty = heap.StoreText("");
    EXPECT_NE(empty, 0);
    // An empty text still stores its terminator, so its record has length 1.
    EXPECT_EQ(fetched(heap, empty), std::string("\0", 1));
}

TEST(TSStrHeapCL, HandleZeroLeavesTheBufferAlone)
{
    TSStrHeapCL heap;
    typStrBuf buf;
    buf.Reserve(20);
    buf.length = 5;
    // A failed fetch changes neither the length nor the capacity of the buffer.
    EXPECT_FALSE(heap.Fetch(0, buf));
    EXPECT_EQ(buf.length, 5);
    EXPECT_EQ(buf.capacity, 20);
    heap.Store(10, "0123456789");
    EXPECT_TRUE(heap.Fetch(8, buf));
    // Ten bytes fit the reserved 20, so the buffer is reused, not shrunk or reallocated.
    EXPECT_EQ(buf.capacity, 20);
    EXPECT_EQ(buf.length, 10);
}

TEST(TSStrHeapCL, RecordsOfAnyLengthRoundTrip)
{
    TSStrHeapCL heap;
    // A 16370-byte record at handle 8 ends at 16382, so the following records start near a page
    // edge.
    heap.Store(16370, std::string(16370, 'x').data()); // next record straddles a page
    for (size_t length : {size_t{4}, size_t{16385}, size_t{100000}}) {
        std::string text(length, '\0');
        for (size_t i = 0; i < length; ++i)
            text[i] = static_cast<char>('a' + i % 26);
        const int32_t h = heap.StoreText(text);
        ASSERT_NE(h, 0);
        std::string back;
        ASSERT_TRUE(heap.FetchText(h, back));
        EXPECT_EQ(back, text) << length;
    }
}

TEST(TSStrHeapCL, ResetRewindsAndNewRecordsWin)
{
    TSStrHeapCL heap;
    const int32_t h = heap.StoreText("old text");
    heap.Reset();
    // After Reset the next record gets the first handle again, and it overwrites the old bytes.
    EXPECT_EQ(heap.StoreText("new"), h);
    std::string back;
    ASSERT_TRUE(heap.FetchText(h, back));
    EXPECT_EQ(back, "new");
}

TEST(TSStrHeapCL, RefusesHandlesOutsideTheHeapAndDamagedLengths)
{
    TSStrHeapCL heap;
    const int32_t h = heap.StoreText("abc");
    typStrBuf buf;
    EXPECT_FALSE(heap.Fetch(-8, buf));
    EXPECT_FALSE(heap.Fetch(1000000, buf));
    // Refusing an out-of-range handle also marks the heap as failed, until Reset clears it.
    EXPECT_TRUE(heap.Failed());
    heap.Reset();
    EXPECT_FALSE(heap.Failed());
    const int32_t h2 = heap.StoreText("abc");
    ASSERT_EQ(h, h2);
    // A handle into the middle of a record reads a "length" made of text bytes.
    EXPECT_FALSE(heap.Fetch(h2 + 1, buf));
    EXPECT_TRUE(heap.Failed());
}

} // namespace
