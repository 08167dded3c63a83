#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// A growable two-dimensional array of 32-bit values (0 = nothing stored),
// kept in blocks of 100 rows x 100 columns that exist only once a value is
// stored in them. A row map makes exchanging rows a constant-time change; the
// column map stays the identity.
//
// Inside a block the values of one column lie together and a block holds only
// the columns up to the highest one stored in it, so a table of 13 columns
// costs 4 bytes a cell, not 4 bytes for each of 100 columns.
class TSCellMatrixCL {
public:
    static constexpr uint32_t kRowsPerBlock = 100;
    static constexpr uint32_t kColsPerBlock = 100;

    TSCellMatrixCL() = default;
    TSCellMatrixCL(const TSCellMatrixCL&) = delete;
    TSCellMatrixCL& operator=(const TSCellMatrixCL&) = delete;

    // False only when memory runs out (nothing is changed then).
    bool Set(uint32_t row, uint32_t column, int32_t value);
    // 0 at or beyond the used rows or columns.
    int32_t Get(uint32_t row, uint32_t column) const
    {
        if (row >= usedRows_ || column >= usedCols_)
            return 0;
        const uint32_t pr = physicalRow(row);
        const uint32_t pc = colMap_[column];
        const std::vector<int32_t>& block = blocks_[BlockNumber(pr, pc)];
        const size_t index = static_cast<size_t>(pc % kColsPerBlock) * kRowsPerBlock + pr % kRowsPerBlock;
        return index < block.size() ? block[index] : 0;
    }
    bool SwapRows(uint32_t row1, uint32_t row2);
    // Moves row `first` to `last` (first <= last), the rows between moving up
    // by one: the same as swapping it down row by row, in one pass.
    bool MoveRowDown(uint32_t first, uint32_t last);
    // Makes the block table and the maps reach (row, column).
    bool Grow(uint32_t row, uint32_t column);
    bool Clear();

    uint32_t UsedRows() const { return usedRows_; }
    uint32_t UsedCols() const { return usedCols_; }
    uint32_t BlockRows() const { return blockRows_; }
    uint32_t BlockCols() const { return blockCols_; }
    // The block number of a physical position.
    uint32_t BlockNumber(uint32_t physicalRow, uint32_t physicalColumn) const
    {
        return (physicalRow / kRowsPerBlock) * blockCols_ + physicalColumn / kColsPerBlock;
    }
    // The address of a cell, storage made if needed; nullptr when out of memory.
    int32_t* CellAddress(uint32_t row, uint32_t column);
    // The memory the matrix holds: blocks, block table and maps.
    size_t AllocatedBytes() const
    {
        return blockBytes_ + blocks_.capacity() * sizeof(blocks_[0])
               + (colMap_.capacity() + rowMap_.capacity()) * sizeof(uint32_t);
    }

private:
    int32_t* slotFor(uint32_t row, uint32_t column);
    // The row map exists only once rows were swapped; until then it is the
    // identity and costs nothing.
    uint32_t physicalRow(uint32_t row) const { return rowMap_.empty() ? row : rowMap_[row]; }

    uint32_t usedRows_ = 0;
    uint32_t usedCols_ = 0;
    std::vector<std::vector<int32_t>> blocks_; // block rows x block columns, row by row
    uint32_t blockRows_ = 0;
    uint32_t blockCols_ = 0;
    std::vector<uint32_t> colMap_;
    std::vector<uint32_t> rowMap_;
    size_t blockBytes_ = 0; // the capacity of every block, in bytes
};
