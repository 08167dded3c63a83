#pragma once

#include <string>
#include <string_view>

// Joins texts front to back. Written out as "text" + std::to_string(n), the
// standard library inserts at the front of the temporary, and GCC 12 warns of
// an overlapping copy that cannot happen.
template <class... Parts>
std::string joined(const Parts&... parts)
{
    std::string text;
    (text.append(std::string_view(parts)), ...);
    return text;
}
