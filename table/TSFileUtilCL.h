#pragma once

#include <string>
#include <string_view>

// File and folder operations of the table engine. Paths are native (UTF-8)
// bytes; the UTF-16 forms convert to UTF-8 first. Every operation reports
// failure as false and shows nothing.
class TSFileUtilCL {
public:
    // Copies a file or a folder tree. An existing destination folder receives
    // the copy under the source's own name; otherwise the destination becomes
    // the copy. Nothing is ever overwritten: when the copy's place is taken the
    // result is false and nothing is copied, and a copy that fails part-way is
    // removed again. A source that is a symbolic link is copied as the file
    // or folder it names (false when it names nothing); links inside a copied
    // folder stay links.
    static bool CopyFolder(std::string_view source, std::string_view destination);
    static bool CopyFolder(std::u16string_view source, std::u16string_view destination);

    // Like CopyFolder, but merges into existing folders and overwrites existing
    // files without asking. Any file that could not be copied makes it false.
    static bool CopyFolderQuiet(std::string_view source, std::string_view destination);
    static bool CopyFolderQuiet(std::u16string_view source, std::u16string_view destination);

    // Deletes a folder with everything in it (or a single file). A symbolic link
    // is removed as a link; its target is never touched. A missing path is false.
    static bool DeleteFolder(std::string_view path);

    // Creates one folder level: false when the parent is missing or the path exists.
    static bool CreateDir(std::string_view path);
    static bool CreateDir(std::u16string_view path);

    static bool FileExists(std::string_view path);
    static bool SetCurDir(std::string_view path);

    // Moves or renames a file or folder; never replaces an existing target. A
    // file moves across file systems by copying; a folder does not.
    static bool MoveFile(std::string_view source, std::string_view destination);
};

// The folder of the running program, without a trailing separator.
std::u16string GetExeDirectory();
