/*
 * Stores records in a TSPagedFileCL by appending only. Each record is a 4-byte length followed by
 * its bytes, its handle is the offset of that length, and nextFree_ marks the end of the last
 * record. Reset puts an empty-valued record at offset 0, so handle 0 never names stored data and
 * means "none". Record ends are kept at or below INT32_MAX so that handles fit in int32_t. Space
 * is given back only by Reset.
 */
#include "table/TSStrHeapCL.h"

#include <cstring>
#include <limits>

namespace {
constexpr int64_t kHeaderSize = 4;
constexpr int64_t kMaxEnd = std::numeric_limits<int32_t>::max();
} // namespace

TSStrHeapCL::TSStrHeapCL() { Reset(); }

void TSStrHeapCL::Reset()
{
    nextFree_ = 0;
    failed_ = false; // a damaged record is gone with the rest; I/O errors stay
    const uint32_t zero = 0;
    // A 4-byte record at offset 0 brings nextFree_ to 8, so the first real handle is 8.
    Store(sizeof zero, &zero);
}

int32_t TSStrHeapCL::Store(int64_t length, const void* bytes)
{
    // Written as a subtraction so that the check itself cannot overflow.
    if (length < 0 || length > kMaxEnd - kHeaderSize - nextFree_)
        return 0;
    const int64_t handle = nextFree_;
    const int32_t header = static_cast<int32_t>(length);
    // On failure nextFree_ does not move, so the next store writes over the partial record.
    if (!file_.WriteBlock(&header, handle, kHeaderSize) || !file_.WriteBlock(bytes, handle + kHeaderSize, length))
        return 0;
    nextFree_ = handle + kHeaderSize + length;
    return static_cast<int32_t>(handle);
}

int64_t TSStrHeapCL::recordLength(int32_t handle)
{
    // The handle must leave room for a header before nextFree_.
    if (handle <= 0 || handle > nextFree_ - kHeaderSize) {
        failed_ = true;
        return -1;
    }
    int32_t stored = 0;
    // Reads the header in place when it lies within one page; otherwise ReadInt assembles it
    // across two pages.
    if (const uint8_t* p = file_.AccessInPage(handle, kHeaderSize))
        std::memcpy(&stored, p, kHeaderSize);
    else
        stored = file_.ReadInt(handle);
    const int64_t n = stored;
    // A length that runs past nextFree_ means a damaged header.
    if (n < 0 || n > nextFree_ - handle - kHeaderSize) {
        failed_ = true;
        return -1;
    }
    return n;
}

bool TSStrHeapCL::Fetch(int32_t handle, typStrBuf& buf)
{
    if (handle == 0)
        return false;
    const int64_t n = recordLength(handle);
    if (n < 0 || !buf.Reserve(n))
        return false;
    buf.length = n;
    return file_.ReadBlock(buf.data.get(), handle + kHeaderSize, n);
}

bool TSStrHeapCL::FetchText(int32_t handle, std::string& text)
{
    if (handle == 0)
        return false;
    const int64_t n = recordLength(handle);
    // Text records always hold a trailing zero, so a length below 1 cannot be text; n - 1 leaves
    // that zero out.
    if (n < 1)
        return false;
    if (const uint8_t* p = file_.AccessInPage(handle + kHeaderSize, n - 1)) {
        text.assign(reinterpret_cast<const char*>(p), static_cast<size_t>(n - 1));
        return !file_.Failed();
    }
    text.resize(static_cast<size_t>(n - 1));
    return file_.ReadBlock(text.data(), handle + kHeaderSize, n - 1);
}

int32_t TSStrHeapCL::StoreText(std::string_view text)
{
    const auto length = static_cast<int64_t>(text.size()) + 1;
    if (length > kMaxEnd - kHeaderSize - nextFree_)
        return 0;
    const int64_t handle = nextFree_;
    const int32_t header = static_cast<int32_t>(length);
    // When the whole record fits in one page it is written there directly, without block copies.
    if (uint8_t* p = file_.AccessInPage(handle, kHeaderSize + length)) {
        std::memcpy(p, &header, kHeaderSize);
        if (!text.empty())
            std::memcpy(p + kHeaderSize, text.data(), text.size());
        p[kHeaderSize + length - 1] = 0;
        nextFree_ = handle + kHeaderSize + length;
        // nextFree_ moves even when the file has failed, but the result is then 0.
        return file_.Failed() ? 0 : static_cast<int32_t>(handle);
    }
    const char zero = 0;
    if (!file_.WriteBlock(&header, handle, kHeaderSize) || !file_.WriteBlock(text.data(), handle + kHeaderSize, length - 1)
        || !file_.WriteBlock(&zero, handle + kHeaderSize + length - 1, 1))
        return 0;
    nextFree_ = handle + kHeaderSize + length;
    return static_cast<int32_t>(handle);
}

bool TSStrHeapCL::Free(int32_t) { return true; }

int64_t TSStrHeapCL::Alloc(int64_t n)
{
    // Reserves bytes with no length header and returns their offset, or -1 when the end would pass
    // INT32_MAX.
    if (n < 0 || n > kMaxEnd - nextFree_)
        return -1;
    const int64_t offset = nextFree_;
    nextFree_ += n;
    return offset;
}
