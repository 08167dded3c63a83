/*
 * Finds the program folder from the /proc/self/exe link and caches it for the life of the process,
 * unless a test has set an override. The override is checked on every call, so it can be set or
 * cleared at any time.
 */
#include "platform/sys/ProgramFolder.h"

#include <climits>
#include <unistd.h>

namespace {

std::string& overrideFolder()
{
    static std::string folder;
    return folder;
}

std::string withTrailingSlash(std::string path)
{
    if (path.empty() || path.back() != '/')
        path.push_back('/');
    return path;
}

std::string executableFolder()
{
    std::string buf(PATH_MAX, '\0');
    const ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size());
    // When readlink fails, "./" is returned; readlink does not terminate its result, so the buffer
    // is cut to n bytes.
    if (n <= 0)
        return "./";
    buf.resize(static_cast<size_t>(n));
    const size_t slash = buf.rfind('/');
    return slash == std::string::npos ? std::string("./") : buf.substr(0, slash + 1);
}

} // namespace

std::string programFolder()
{
    if (!overrideFolder().empty())
        return overrideFolder();
    static const std::string folder = executableFolder();
    return folder;
}

void setProgramFolderOverride(const std::string& folder)
{
    // The override is stored with a trailing slash, in the same form as the real folder.
    overrideFolder() = folder.empty() ? std::string() : withTrailingSlash(folder);
}
