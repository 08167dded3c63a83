#pragma once

#include <cstdint>
#include <memory>

// A growable byte buffer that texts are fetched into. It only grows, to
// exactly the size asked for, and growing does not keep the old content.
struct typStrBuf {
    std::unique_ptr<char[]> data;
    int64_t capacity = 0;
    int64_t length = 0;

    // Makes room for at least `size` bytes; false when memory runs out.
    bool Reserve(int64_t size);
    void Free();
};
