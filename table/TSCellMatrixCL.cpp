/*
 * Stores a sparse grid of int32 values in 100 x 100 blocks, kept in a row-major block table. Each
 * block is a column-major vector that grows one 100-row column at a time. Grow widens the table
 * and the maps, slotFor finds or makes one cell's storage, and Set raises the used extents that
 * Get checks. Row swaps and moves only permute the row map, which becomes a full identity on the
 * first such call.
 */
#include "table/TSCellMatrixCL.h"

#include <algorithm>
#include <new>
#include <numeric>
#include <stdexcept>
#include <utility>

namespace {

void extendIdentity(std::vector<uint32_t>& map, size_t size)
{
    // Appends old, old+1 and so on, so a map growing from 200 to 300 entries maps each new row to
    // itself.
    const size_t old = map.size();
    if (size <= old)
        return;
    map.resize(size);
    std::iota(map.begin() + static_cast<std::ptrdiff_t>(old), map.end(), static_cast<uint32_t>(old));
}

} // namespace

bool TSCellMatrixCL::Grow(uint32_t row, uint32_t column)
{
    const uint64_t neededRows = row / kRowsPerBlock + 1;
    const uint64_t neededCols = column / kColsPerBlock + 1;
    if (neededRows <= blockRows_ && neededCols <= blockCols_)
        return true;
    try {
        const auto newRows = static_cast<uint32_t>(std::max<uint64_t>(blockRows_, neededRows));
        const auto newCols = static_cast<uint32_t>(std::max<uint64_t>(blockCols_, neededCols));
        // An empty row map stays empty, because physicalRow treats empty as the identity.
        if (!rowMap_.empty())
            extendIdentity(rowMap_, static_cast<size_t>(newRows) * kRowsPerBlock);
        extendIdentity(colMap_, static_cast<size_t>(newCols) * kColsPerBlock);
        if (newCols == blockCols_) {
            // The table is stored row by row: more block rows are appended.
            blocks_.resize(static_cast<size_t>(newRows) * newCols);
        } else {
            // A new column count changes the stride, so block (j, k) moves from j * old columns +
            // k to j * new columns + k: with 1 column growing to 2, block (1, 0) goes from 1 to 2.
            std::vector<std::vector<int32_t>> table(static_cast<size_t>(newRows) * newCols);
            for (uint32_t j = 0; j < blockRows_; ++j)
                for (uint32_t k = 0; k < blockCols_; ++k)
                    table[static_cast<size_t>(j) * newCols + k] = std::move(blocks_[static_cast<size_t>(j) * blockCols_ + k]);
            blocks_ = std::move(table);
        }
        blockRows_ = newRows;
        blockCols_ = newCols;
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
}

int32_t* TSCellMatrixCL::slotFor(uint32_t row, uint32_t column)
{
    if ((row / kRowsPerBlock >= blockRows_ || column / kColsPerBlock >= blockCols_) && !Grow(row, column))
        return nullptr;
    const uint32_t pr = physicalRow(row);
    const uint32_t pc = colMap_[column];
    std::vector<int32_t>& block = blocks_[BlockNumber(pr, pc)];
    // Physical cell (37, 205) is slot 5 * 100 + 37 = 537 of its block, and the resize below makes
    // that block 600 long, covering its columns 0 to 5.
    const size_t index = static_cast<size_t>(pc % kColsPerBlock) * kRowsPerBlock + pr % kRowsPerBlock;
    if (index >= block.size()) {
        const size_t oldCapacity = block.capacity();
        try {
            if (block.capacity() == 0) {
                // Most blocks end as wide as the columns in use: allocate that once.
                const uint32_t firstCol = (pc / kColsPerBlock) * kColsPerBlock;
                // With 213 columns in use, the block starting at column 200 reserves 13 columns,
                // which is 1300 values.
                const uint32_t width = std::clamp<uint32_t>(std::max(usedCols_, column + 1) - firstCol, 1, kColsPerBlock);
                block.reserve(static_cast<size_t>(width) * kRowsPerBlock);
            }
            block.resize((index / kRowsPerBlock + 1) * kRowsPerBlock, 0);
        } catch (const std::bad_alloc&) {
            // The reserve may have succeeded before resize threw, so the grown capacity is still
            // counted.
            blockBytes_ += (block.capacity() - oldCapacity) * sizeof(int32_t);
            return nullptr;
        }
        blockBytes_ += (block.capacity() - oldCapacity) * sizeof(int32_t);
    }
    return &block[index];
}

bool TSCellMatrixCL::Set(uint32_t row, uint32_t column, int32_t value)
{
    int32_t* slot = slotFor(row, column);
    if (!slot)
        return false;
    *slot = value;
    // Only Set raises the used extents; CellAddress leaves them alone, so Get answers 0 past them.
    usedRows_ = std::max(usedRows_, row + 1);
    usedCols_ = std::max(usedCols_, column + 1);
    return true;
}

int32_t* TSCellMatrixCL::CellAddress(uint32_t row, uint32_t column) { return slotFor(row, column); }

bool TSCellMatrixCL::SwapRows(uint32_t row1, uint32_t row2)
{
    // Both rows need block rows before the row map can cover them, even when the two rows are
    // equal.
    if (!Grow(row1, 0) || !Grow(row2, 0))
        return false;
    if (row1 == row2)
        return true;
    try {
        // The first swap turns the lazy identity into a real map over every block row, and Grow
        // keeps it that long from then on.
        extendIdentity(rowMap_, static_cast<size_t>(blockRows_) * kRowsPerBlock);
    } catch (const std::bad_alloc&) {
        return false;
    }
    std::swap(rowMap_[row1], rowMap_[row2]);
    return true;
}

bool TSCellMatrixCL::MoveRowDown(uint32_t first, uint32_t last)
{
    if (first >= last)
        return first == last;
    if (!Grow(last, 0))
        return false;
    try {
        extendIdentity(rowMap_, static_cast<size_t>(blockRows_) * kRowsPerBlock);
    } catch (const std::bad_alloc&) {
        return false;
    }
    // This is a left rotation by one over [first, last]: for first 2 and last 5, the map entries
    // 2,3,4,5 become 3,4,5,2.
    std::rotate(rowMap_.begin() + first, rowMap_.begin() + first + 1, rowMap_.begin() + last + 1);
    return true;
}

bool TSCellMatrixCL::Clear()
{
    blocks_.clear();
    // Capacity is released too, and the byte count is reset to match; an empty row map is again
    // the identity.
    blocks_.shrink_to_fit();
    rowMap_.clear();
    rowMap_.shrink_to_fit();
    colMap_.clear();
    colMap_.shrink_to_fit();
    usedRows_ = usedCols_ = blockRows_ = blockCols_ = 0;
    blockBytes_ = 0;
    return true;
}
