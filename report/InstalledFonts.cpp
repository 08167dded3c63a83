/*
 * Finds the file of an installed font family through fontconfig, loads it as a TrueTypeFont and
 * keeps the result per family for the whole process. One mutex guards both the cache and a test
 * hook. While the hook is set, each call asks the hook and loads the font anew, bypassing the
 * cache.
 */
#include "report/InstalledFonts.h"

#include <fontconfig/fontconfig.h>

#include <cstring>
#include <map>
#include <mutex>

namespace {

std::mutex& fontsMutex()
{
    static std::mutex mutex;
    return mutex;
}

FontFileLookup& lookupOverride()
{
    static FontFileLookup lookup;
    return lookup;
}

// FcFontMatch returns the closest font even when the family is absent, so a match counts only if
// one of its family names equals the requested one exactly.
bool hasFamily(FcPattern* font, const std::string& family)
{
    FcChar8* name = nullptr;
    for (int i = 0; FcPatternGetString(font, FC_FAMILY, i, &name) == FcResultMatch; ++i)
        if (family == reinterpret_cast<const char*>(name))
            return true;
    return false;
}

FontFileLocation fontconfigLocation(const std::string& family)
{
    FontFileLocation location;
    FcPattern* pattern = FcPatternCreate();
    if (!pattern)
        return location;
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    // Fontconfig's configured and default substitutions have to be applied to the pattern before
    // it is matched.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* font = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!font)
        return location;
    FcChar8* file = nullptr;
    int index = 0;
    if (hasFamily(font, family) && FcPatternGetString(font, FC_FILE, 0, &file) == FcResultMatch) {
        location.path = reinterpret_cast<const char*>(file);
        // The face index stays 0 unless fontconfig gives a positive one.
        if (FcPatternGetInteger(font, FC_INDEX, 0, &index) == FcResultMatch && index > 0)
            location.faceIndex = unsigned(index);
    }
    FcPatternDestroy(font);
    return location;
}

std::shared_ptr<const TrueTypeFont> loadFont(const FontFileLocation& location)
{
    return location.path.empty() ? nullptr : TrueTypeFont::load(location.path, location.faceIndex);
}

} // namespace

std::shared_ptr<const TrueTypeFont> installedTrueTypeFont(const std::string& family)
{
    // Loading happens while the lock is held, so concurrent first calls for one family load it
    // only once.
    std::lock_guard<std::mutex> lock(fontsMutex());
    if (lookupOverride())
        return loadFont(lookupOverride()(family));
    // A family that is not installed stays remembered too: asking fontconfig
    // again would only cost time on every save.
    static std::map<std::string, std::shared_ptr<const TrueTypeFont>> loaded;
    const auto known = loaded.find(family);
    if (known != loaded.end())
        return known->second;
    return loaded[family] = loadFont(fontconfigLocation(family));
}

void setFontFileLookupOverride(FontFileLookup lookup)
{
    std::lock_guard<std::mutex> lock(fontsMutex());
    lookupOverride() = std::move(lookup);
}
