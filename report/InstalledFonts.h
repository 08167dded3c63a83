#pragma once

#include "report/TrueTypeFont.h"

#include <functional>
#include <memory>
#include <string>

// Where a font family's file is: its path and the face's index in it; an
// empty path when there is none.
struct FontFileLocation {
    std::string path;
    unsigned faceIndex = 0;
};
using FontFileLookup = std::function<FontFileLocation(const std::string& family)>;

// The installed TrueType font of a family, found through fontconfig (only a
// font of exactly that family counts, never a fallback) and loaded once for
// the process. Null when there is none.
std::shared_ptr<const TrueTypeFont> installedTrueTypeFont(const std::string& family);

// For tests: the families' files come from `lookup`, and nothing is cached;
// an empty function goes back to fontconfig.
void setFontFileLookupOverride(FontFileLookup lookup);
