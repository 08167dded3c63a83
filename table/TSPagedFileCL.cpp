/*
 * Keeps four page slots in one allocation; slotPages_ records which file page each slot holds and
 * mru_ orders the slots from most to least recently used. Each access goes through accessOnePage
 * or accessTwoPages, which either find the page in a slot or reuse the least recently used slot;
 * LoadPage writes the old page back before reading the new one. A range that crosses a page border
 * needs its two pages in adjacent slots, so accessTwoPages puts them in slots 0 and 1 by swapping
 * or loading. failed_ is set on any I/O error and is never cleared.
 */
#include "table/TSPagedFileCL.h"

#include "platform/sys/FileIo.h"

#include <algorithm>
#include <cstring>

// The trailing () zeroes the cache, which matches the slots starting out as pages 0 to 3 that have
// never been written.
TSPagedFileCL::TSPagedFileCL() : cache_(new uint8_t[static_cast<size_t>(kPageSize) * kSlotCount]())
{
    // The file has no name, so that a killed process leaves nothing behind.
    if (!file_.createUnnamed())
        failed_ = true;
}

TSPagedFileCL::~TSPagedFileCL() = default; // closing the file frees its space

int32_t TSPagedFileCL::FindSlot(int64_t page) const
{
    for (int32_t i = 0; i < kSlotCount; ++i)
        if (slotPages_[i] == page)
            return i;
    return -1;
}

void TSPagedFileCL::TouchSlot(int32_t slot)
{
    auto it = std::find(mru_.begin(), mru_.end(), slot);
    // rotate brings the slot to the front and shifts the ones before it back by one. Example:
    // {2,0,3,1} with slot 3 touched becomes {3,2,0,1}.
    if (it != mru_.end())
        std::rotate(mru_.begin(), it, it + 1);
}

bool TSPagedFileCL::LoadPage(int32_t slot, int64_t page)
{
    uint8_t* address = slotAddress(slot);
    // There is no dirty flag, so every eviction writes the old page back whether or not it
    // changed.
    const off_t oldOffset = static_cast<off_t>(slotPages_[slot]) * kPageSize;
    if (!file_.isOpen() || !pwriteAll(file_.fd(), address, kPageSize, oldOffset))
        failed_ = true;
    ssize_t got = file_.isOpen() ? preadFully(file_.fd(), address, kPageSize, static_cast<off_t>(page) * kPageSize) : -1;
    if (got < 0) {
        failed_ = true;
        got = 0;
    }
    // Past the end of the file the page has never been written: zeros, not
    // the bytes of the page that was here before.
    std::memset(address + got, 0, static_cast<size_t>(kPageSize - got));
    slotPages_[slot] = page;
    // Returns the sticky flag, so an earlier failure makes this false even when this load worked.
    return !failed_;
}

void TSPagedFileCL::SwapSlots(int32_t slot1, int32_t slot2)
{
    if (slot1 == slot2)
        return;
    uint8_t temp[kPageSize];
    std::memcpy(temp, slotAddress(slot1), kPageSize);
    std::memcpy(slotAddress(slot1), slotAddress(slot2), kPageSize);
    std::memcpy(slotAddress(slot2), temp, kPageSize);
    std::swap(slotPages_[slot1], slotPages_[slot2]);
}

uint8_t* TSPagedFileCL::accessOnePage(int64_t page)
{
    const int32_t front = mru_[0];
    if (slotPages_[front] == page)
        return slotAddress(front);
    for (int32_t i = 1; i < kSlotCount; ++i) {
        const int32_t slot = mru_[i];
        if (slotPages_[slot] == page) {
            TouchSlot(slot);
            return slotAddress(slot);
        }
    }
    // The last entry of mru_ is the least recently used slot.
    const int32_t victim = mru_[kSlotCount - 1];
    LoadPage(victim, page);
    TouchSlot(victim);
    return slotAddress(victim);
}

// Brings page into slot, by exchanging with the slot that holds it or by
// loading it from the file.
void TSPagedFileCL::placePage(int32_t slot, int64_t page)
{
    const int32_t holder = FindSlot(page);
    if (holder == slot)
        return;
    if (holder >= 0)
        SwapSlots(holder, slot);
    else
        LoadPage(slot, page);
}

uint8_t* TSPagedFileCL::accessTwoPages(int64_t firstPage)
{
    for (int32_t i = 0; i < kSlotCount; ++i) {
        const int32_t slot = mru_[i];
        // For slot 3, slot + 1 reads the sentinel -1, which matches no page, so the check stays
        // inside the array.
        if (slotPages_[slot] == firstPage && slotPages_[slot + 1] == firstPage + 1) {
            TouchSlot(slot);
            return slotAddress(slot);
        }
    }
    // Once slot 0 holds firstPage, firstPage + 1 cannot be in slot 0, so the second placement
    // never moves the first page away.
    placePage(0, firstPage);
    placePage(1, firstPage + 1);
    // Touched in this order so that slot 0 ends up first and slot 1 second.
    TouchSlot(1);
    TouchSlot(0);
    return slotAddress(0);
}

uint8_t* TSPagedFileCL::Access(int64_t offset, int64_t length)
{
    if (offset < 0 || length < 1 || length > 2 * static_cast<int64_t>(kPageSize))
        return nullptr;
    // Example: offset 16380 and length 8 give first 0, last 1 and inPage 16380, so two pages are
    // needed.
    const int64_t first = offset / kPageSize;
    const int64_t last = (offset + length - 1) / kPageSize;
    const int64_t inPage = offset - first * kPageSize;
    if (last == first)
        return accessOnePage(first) + inPage;
    if (last == first + 1)
        return accessTwoPages(first) + inPage;
    // Reached when the range touches three pages. Example: offset 1 and length 32768 give last =
    // 2.
    return nullptr;
}

bool TSPagedFileCL::ReadBlock(void* destination, int64_t offset, int64_t length)
{
    if (offset < 0 || length < 0)
        return false;
    auto* out = static_cast<uint8_t*>(destination);
    while (length > 0) {
        const int64_t page = offset / kPageSize;
        const int64_t inPage = offset - page * kPageSize;
        // Each chunk stops at the end of its page.
        const int64_t chunk = std::min<int64_t>(length, kPageSize - inPage);
        std::memcpy(out, accessOnePage(page) + inPage, static_cast<size_t>(chunk));
        out += chunk;
        offset += chunk;
        length -= chunk;
    }
    return !failed_;
}

bool TSPagedFileCL::WriteBlock(const void* source, int64_t offset, int64_t length)
{
    if (offset < 0 || length < 0)
        return false;
    const auto* in = static_cast<const uint8_t*>(source);
    while (length > 0) {
        const int64_t page = offset / kPageSize;
        const int64_t inPage = offset - page * kPageSize;
        const int64_t chunk = std::min<int64_t>(length, kPageSize - inPage);
        std::memcpy(accessOnePage(page) + inPage, in, static_cast<size_t>(chunk));
        in += chunk;
        offset += chunk;
        length -= chunk;
    }
    return !failed_;
}

int32_t TSPagedFileCL::ReadInt(int64_t offset)
{
    int32_t value = 0;
    // The value is returned even after a failure; callers check Failed().
    ReadBlock(&value, offset, sizeof value);
    return value;
}

bool TSPagedFileCL::WriteInt(int64_t offset, int32_t value) { return WriteBlock(&value, offset, sizeof value); }

uint8_t TSPagedFileCL::ReadByte(int64_t offset)
{
    uint8_t value = 0;
    ReadBlock(&value, offset, 1);
    return value;
}

bool TSPagedFileCL::WriteByte(int64_t offset, uint8_t value) { return WriteBlock(&value, offset, 1); }

// Only reports whether the offset and the file are usable; no position is kept.
bool TSPagedFileCL::Seek(int64_t offset) { return offset >= 0 && file_.isOpen() && !failed_; }
