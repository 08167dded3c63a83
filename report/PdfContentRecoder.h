#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>

// The codes of a CP932 text as a font encoded Identity-H shows them: two
// bytes each, a double-byte code as it is and a single byte b as 00 b.
std::string twoByteCodes(std::string_view cp932);

// A page's content stream with every string that it shows in one of the given
// fonts (the names of the page's font resources, without the slash) written
// in two-byte codes; everything else stays as it is written. Empty when the
// content cannot be read.
std::optional<std::string> withTwoByteCodes(std::string_view content, const std::set<std::string>& fonts);
