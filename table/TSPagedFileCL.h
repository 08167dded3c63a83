#pragma once

#include "platform/sys/TempFile.h"

#include <array>
#include <cstdint>
#include <memory>

// A random-access byte store kept in a private temporary file and seen through
// a cache of four 16 KB pages with most-recently-used replacement, so that the
// texts of a table do not stay in memory. The file has no name in the
// temporary folder from the moment it exists, so it goes with the object or
// with the process, however that ends.
//
// Offsets are 64-bit; a negative offset or length is refused. An I/O error, or
// a file that could not be made, is remembered (Failed()) and never cleared:
// its owner must stop trusting the contents. Bytes never written read as zero.
class TSPagedFileCL {
public:
    static constexpr int32_t kPageSize = 16384;
    static constexpr int32_t kSlotCount = 4;

    TSPagedFileCL();
    ~TSPagedFileCL();
    TSPagedFileCL(const TSPagedFileCL&) = delete;
    TSPagedFileCL& operator=(const TSPagedFileCL&) = delete;

    // The bytes at offset, readable and writable in place until the next call.
    // A range is served from one or two adjacent pages; a range spanning more
    // than two pages (or a negative offset or length below 1) gives nullptr.
    uint8_t* Access(int64_t offset, int64_t length);

    // The bytes at offset when all `length` of them lie in one page (the
    // common case, served without a copy); nullptr otherwise.
    uint8_t* AccessInPage(int64_t offset, int64_t length)
    {
        if (offset < 0 || length < 0)
            return nullptr;
        const int64_t page = offset / kPageSize;
        const int64_t inPage = offset - page * kPageSize;
        if (inPage + length > kPageSize)
            return nullptr;
        const int32_t front = mru_[0];
        if (slotPages_[front] == page)
            return slotAddress(front) + inPage;
        return accessOnePage(page) + inPage;
    }

    // Block copies have no length limit: they go page by page.
    bool ReadBlock(void* destination, int64_t offset, int64_t length);
    bool WriteBlock(const void* source, int64_t offset, int64_t length);
    int32_t ReadInt(int64_t offset);
    bool WriteInt(int64_t offset, int32_t value);
    uint8_t ReadByte(int64_t offset);
    bool WriteByte(int64_t offset, uint8_t value);
    // Positioning is meaningless for positional I/O; kept for completeness.
    bool Seek(int64_t offset);

    // The four steps of Access, also usable on their own.
    int32_t FindSlot(int64_t page) const;      // slot holding page, or -1
    void TouchSlot(int32_t slot);              // moves slot to the front of the MRU order
    bool LoadPage(int32_t slot, int64_t page); // writes the slot back, reads page into it
    void SwapSlots(int32_t slot1, int32_t slot2);

    bool Failed() const { return failed_; }
    bool HasFile() const { return file_.isOpen(); }
    int32_t SlotPage(int32_t slot) const { return static_cast<int32_t>(slotPages_[slot]); }
    int32_t MruSlot(int32_t position) const { return mru_[position]; }

private:
    uint8_t* slotAddress(int32_t slot) const { return cache_.get() + static_cast<size_t>(slot) * kPageSize; }
    uint8_t* accessOnePage(int64_t page);
    uint8_t* accessTwoPages(int64_t firstPage);
    void placePage(int32_t slot, int64_t page);

    std::unique_ptr<uint8_t[]> cache_;
    TempFile file_;
    std::array<int32_t, kSlotCount> mru_{0, 1, 2, 3};
    std::array<int64_t, kSlotCount + 1> slotPages_{0, 1, 2, 3, -1}; // last entry: sentinel
    bool failed_ = false;
};
