/*
 * Tests TSCellMatrixCL, a growable grid of integer cells. The cases cover growth in whole blocks
 * of rows and columns, unset cells reading as zero, Clear, and row swaps and row moves that must
 * keep each value with its logical row while the grid grows. A long random run compares every read
 * with a map that follows each row through the moves.
 */
#include "table/TSCellMatrixCL.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <utility>

namespace {

TEST(TSCellMatrixCL, GrowsByBlocksAndKeepsValues)
{
    TSCellMatrixCL m;
    EXPECT_EQ(m.Get(0, 0), 0);
    ASSERT_TRUE(m.Set(250, 5, 7));
    // Row 250 needs three row blocks and column 5 a single column block; the used sizes are the
    // highest index plus one, 251 and 6.
    EXPECT_EQ(m.BlockRows(), 3u);
    EXPECT_EQ(m.BlockCols(), 1u);
    EXPECT_EQ(m.UsedRows(), 251u);
    EXPECT_EQ(m.UsedCols(), 6u);
    EXPECT_EQ(m.Get(250, 5), 7);
    EXPECT_EQ(m.Get(251, 5), 0);
    ASSERT_TRUE(m.Set(0, 150, 9));
    // Column 150 adds a second column block without disturbing the cell set earlier.
    EXPECT_EQ(m.BlockCols(), 2u);
    EXPECT_EQ(m.Get(250, 5), 7);
    EXPECT_EQ(m.Get(0, 150), 9);
    m.Clear();
    EXPECT_EQ(m.Get(250, 5), 0);
    EXPECT_EQ(m.UsedRows(), 0u);
}

TEST(TSCellMatrixCL, SwapsSurviveGrowthAndUndoThemselves)
{
    TSCellMatrixCL m;
    for (uint32_t c = 0; c < 5; ++c) {
        m.Set(1, c, 10 + static_cast<int32_t>(c));
        m.Set(2, c, 20 + static_cast<int32_t>(c));
    }
    ASSERT_TRUE(m.SwapRows(1, 2));
    // The swapped rows must keep their new order after the grid grows.
    m.Set(999, 250, 1); // grows both ways
    for (uint32_t c = 0; c < 5; ++c) {
        EXPECT_EQ(m.Get(1, c), 20 + static_cast<int32_t>(c));
        EXPECT_EQ(m.Get(2, c), 10 + static_cast<int32_t>(c));
    }
    // Swapping the same pair again restores the original rows.
    m.SwapRows(1, 2);
    EXPECT_EQ(m.Get(1, 0), 10);
    EXPECT_EQ(m.Get(2, 0), 20);
}

// Random sets, swaps and reads against a map of logical positions.
TEST(TSCellMatrixCL, MatchesAReferenceUnderRandomOperations)
{
    TSCellMatrixCL m;
    std::map<std::pair<uint32_t, uint32_t>, int32_t> model;
    std::vector<uint32_t> rowOf(800); // logical row -> model row
    for (uint32_t i = 0; i < rowOf.size(); ++i)
        rowOf[i] = i;
    m.Set(799, 229, 1); // every position below is within the used rows and columns
    model[{799, 229}] = 1;
    std::mt19937 rng(7);
    for (int step = 0; step < 20000; ++step) {
        // The first 10000 steps stay below column 30, so sets, moves and reads hit the same cells
        // often; later steps range up to column 229.
        const uint32_t row = rng() % 800, col = rng() % (step < 10000 ? 30 : 230);
        switch (rng() % 4) {
        case 0: {
            const auto value = static_cast<int32_t>(rng());
            ASSERT_TRUE(m.Set(row, col, value));
            // The model is keyed by the row the value belongs to, so later moves only change
            // rowOf.
            model[{rowOf[row], col}] = value;
            break;
        }
        case 1: {
            const uint32_t other = rng() % 800;
            if (step % 2) {
                ASSERT_TRUE(m.SwapRows(row, other));
                std::swap(rowOf[row], rowOf[other]);
            } else {
                const uint32_t first = std::min(row, other), last = std::max(row, other);
                // MoveRowDown is modelled as a left rotation of rowOf over first..last: with first
                // 2 and last 5, row 2's content lands at 5 and rows 3 to 5 move up by one.
                ASSERT_TRUE(m.MoveRowDown(first, last));
                std::rotate(rowOf.begin() + first, rowOf.begin() + first + 1, rowOf.begin() + last + 1);
            }
            break;
        }
        default: {
            const auto it = model.find({rowOf[row], col});
            // Cells never set must read as zero.
            ASSERT_EQ(m.Get(row, col), it == model.end() ? 0 : it->second) << "step " << step;
        }
        }
    }
}

} // namespace
