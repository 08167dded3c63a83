/*
 * Grows a text buffer to exactly the size asked for, freeing the old block first so its bytes are
 * lost, and releases it.
 */
#include "table/typStrBuf.h"

#include <new>

bool typStrBuf::Reserve(int64_t size)
{
    if (size <= capacity)
        return true;
    data.reset();
    capacity = 0;
    data.reset(new (std::nothrow) char[static_cast<size_t>(size)]);
    if (!data)
        return false;
    capacity = size;
    return true;
}

void typStrBuf::Free()
{
    data.reset();
    capacity = 0;
    length = 0;
}
