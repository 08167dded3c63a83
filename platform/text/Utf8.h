#pragma once

#include <string>
#include <string_view>

// UTF-16 <-> UTF-8 for native paths. A lone surrogate or an invalid UTF-8
// sequence becomes U+FFFD.
std::string utf16ToUtf8(std::u16string_view text);
std::u16string utf8ToUtf16(std::string_view text);
