#pragma once

#include "table/TSPagedFileCL.h"
#include "table/typStrBuf.h"

#include <cstdint>
#include <string>
#include <string_view>

// An append-only heap of length-prefixed records in a paged temporary file.
// A handle is the offset of a record's 4-byte length; handle 0 is a reserved
// record and stands for "no text", so the first real handle is 8. Space is
// never reused: freeing does nothing and Reset empties the whole heap.
//
// Handles are 32-bit (a table keeps 4 bytes per cell), so a heap holds at most
// 2 GiB; a record that would not fit is refused with handle 0. A handle that
// does not name a stored record, or a damaged length, is refused as well and
// marks the heap as failed, so the table stops trusting it.
class TSStrHeapCL {
public:
    TSStrHeapCL();
    TSStrHeapCL(const TSStrHeapCL&) = delete;
    TSStrHeapCL& operator=(const TSStrHeapCL&) = delete;

    // Appends one record; 0 when it cannot be stored.
    int32_t Store(int64_t length, const void* bytes);
    // Appends text plus a terminating zero byte as one record.
    int32_t StoreText(std::string_view text);
    // Copies the record into buf (growing it when too small) and sets its
    // length; false for handle 0 (buf untouched) or a handle that is invalid.
    bool Fetch(int32_t handle, typStrBuf& buf);
    // The record's bytes without the last one (the terminating zero the table
    // stores with every text); false for handle 0 or an invalid handle.
    bool FetchText(int32_t handle, std::string& text);
    bool Free(int32_t handle);
    void Reset();
    // Reserves n bytes without writing them; returns their offset, or -1.
    int64_t Alloc(int64_t n);

    int64_t NextFree() const { return nextFree_; }
    bool Failed() const { return failed_ || file_.Failed(); }

private:
    // The record length at handle, or -1 when the handle is not a record.
    int64_t recordLength(int32_t handle);

    TSPagedFileCL file_;
    int64_t nextFree_ = 0;
    bool failed_ = false;
};
