#pragma once

#include <string>
#include <string_view>

// Native text is UTF-8: file paths and the database driver's SQL and values.
// Malformed input never stops a conversion: a bad sequence or a lone
// surrogate becomes U+FFFD and the rest of the text follows.
std::string utf16ToNative(std::u16string_view text);
std::u16string nativeToUtf16(std::string_view text);
