/*
 * Carries out TSFileUtilCL's operations with std::filesystem and POSIX calls, catching exceptions
 * so that each one reports failure only as false. Both copy entry points go through copyTree,
 * which normalizes the paths, resolves a source that is a link, chooses the target, refuses a copy
 * into the source itself, and removes a partial copy only if it created the target. The UTF-16
 * overloads convert to UTF-8 and forward.
 */
#include "table/TSFileUtilCL.h"

#include "platform/sys/FileOperations.h"
#include "platform/text/Utf8.h"
#include "platform/sys/ProgramFolder.h"

#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Without a trailing separator, so that filename() names the last element.
fs::path cleanPath(std::string_view text)
{
    // lexically_normal keeps a trailing separator as an empty last element ("a/b/" stays "a/b/"),
    // so it is dropped to reach "a/b"; a root such as "/" is kept.
    fs::path p = fs::path(std::string(text)).lexically_normal();
    if (!p.has_filename() && p.has_parent_path() && p != p.root_path())
        p = p.parent_path();
    return p;
}

bool pathExists(const fs::path& p)
{
    std::error_code ec;
    // symlink_status does not follow links, so a dangling link still counts as existing; any error
    // counts as missing.
    return fs::symlink_status(p, ec).type() != fs::file_type::not_found && !ec;
}

bool isDirectory(const fs::path& p)
{
    std::error_code ec;
    // status follows links, so a link that names a folder counts as a folder.
    return fs::is_directory(fs::status(p, ec));
}

// Where the copy of source goes: inside an existing destination folder, or the
// destination itself.
fs::path copyTarget(const fs::path& source, const fs::path& destination)
{
    return isDirectory(destination) ? destination / source.filename() : destination;
}

// A folder copied into itself would grow without end.
bool isInside(const fs::path& inner, const fs::path& outer)
{
    std::error_code ec;
    const fs::path a = fs::weakly_canonical(inner, ec);
    if (ec)
        return false;
    const fs::path b = fs::weakly_canonical(outer, ec);
    if (ec)
        return false;
    // Compares whole components, so "/x/a/b" is inside "/x/a" but "/x/ab" is not; equal paths
    // count as inside.
    auto ai = a.begin();
    for (auto bi = b.begin(); bi != b.end(); ++bi, ++ai) {
        if (ai == a.end() || *ai != *bi)
            return false;
    }
    return true;
}

bool copyTree(std::string_view sourceText, std::string_view destinationText, bool quiet)
{
    if (sourceText.empty() || destinationText.empty())
        return false;
    const fs::path source = cleanPath(sourceText);
    const fs::path destination = cleanPath(destinationText);
    // An empty filename is left only for a root such as "/", which is refused.
    if (!pathExists(source) || source.filename().empty())
        return false;
    // A source reached through a link is copied as what the link names, as a
    // real file or folder; links inside a folder are copied as links.
    std::error_code ec;
    // canonical resolves every link and fails for a dangling one, which makes the copy false.
    const fs::path real = fs::is_symlink(source, ec) ? fs::canonical(source, ec) : source;
    if (ec)
        return false;
    const fs::path target = copyTarget(source, destination);
    // Example: copying /d into its own subfolder /d/sub gives the target /d/sub/d, which lies
    // inside /d and is refused.
    if (isInside(target, real))
        return false;
    const bool targetExisted = pathExists(target);
    // In the normal mode an existing target is refused before anything is copied.
    if (targetExisted && !quiet)
        return false;

    auto options = fs::copy_options::recursive | fs::copy_options::copy_symlinks;
    if (quiet)
        options |= fs::copy_options::overwrite_existing;
    fs::copy(real, target, options, ec);
    // Only a target this call created is removed, so a quiet merge into existing content never
    // deletes what was there before.
    if (ec && !targetExisted) {
        std::error_code ignored;
        fs::remove_all(target, ignored);
    }
    return !ec;
}

} // namespace

bool TSFileUtilCL::CopyFolder(std::string_view source, std::string_view destination)
{
    try {
        return copyTree(source, destination, false);
    } catch (...) {
        return false;
    }
}

bool TSFileUtilCL::CopyFolder(std::u16string_view source, std::u16string_view destination)
{
    return CopyFolder(utf16ToUtf8(source), utf16ToUtf8(destination));
}

bool TSFileUtilCL::CopyFolderQuiet(std::string_view source, std::string_view destination)
{
    try {
        return copyTree(source, destination, true);
    } catch (...) {
        return false;
    }
}

bool TSFileUtilCL::CopyFolderQuiet(std::u16string_view source, std::u16string_view destination)
{
    return CopyFolderQuiet(utf16ToUtf8(source), utf16ToUtf8(destination));
}

bool TSFileUtilCL::DeleteFolder(std::string_view path)
{
    if (path.empty())
        return false;
    try {
        const fs::path p = cleanPath(path);
        if (!pathExists(p))
            return false;
        std::error_code ec;
        // remove_all removes a link itself, not what it names.
        fs::remove_all(p, ec);
        return !ec;
    } catch (...) {
        return false;
    }
}

bool TSFileUtilCL::CreateDir(std::string_view path)
{
    return !path.empty() && fileOperations().makeDirectory(std::string(path));
}

bool TSFileUtilCL::CreateDir(std::u16string_view path)
{
    return CreateDir(utf16ToUtf8(path));
}

bool TSFileUtilCL::FileExists(std::string_view path)
{
    // access follows links, so a dangling link reports false.
    return !path.empty() && ::access(std::string(path).c_str(), F_OK) == 0;
}

bool TSFileUtilCL::SetCurDir(std::string_view path)
{
    return !path.empty() && ::chdir(std::string(path).c_str()) == 0;
}

bool TSFileUtilCL::MoveFile(std::string_view source, std::string_view destination)
{
    if (source.empty() || destination.empty())
        return false;
    return fileOperations().moveNoReplace(std::string(source), std::string(destination));
}

std::u16string GetExeDirectory()
{
    std::string folder = programFolder();
    // Removes trailing separators but keeps a lone "/".
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return utf8ToUtf16(folder);
}
