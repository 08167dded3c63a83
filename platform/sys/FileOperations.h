#pragma once

#include <string>

// The single-file primitives that folder operations are built from, on native
// (UTF-8) paths. None of them follows a symbolic link at the path it acts on,
// and none replaces an existing target. The set is replaceable so that tests
// can make one step fail part-way (permissions prove nothing when the tests
// run as root, and Linux lets anyone unlink an open file).
class FileOperations {
public:
    virtual ~FileOperations() = default;

    // Removes a file or a symbolic link (never the link's target).
    virtual bool removeFile(const std::string& path);
    // Removes an empty folder.
    virtual bool removeDirectory(const std::string& path);
    // Creates one folder level; false when the path exists or the parent is missing.
    virtual bool makeDirectory(const std::string& path, unsigned mode = 0777);
    // Gives an existing file a second name (a hard link) on the same file system.
    virtual bool linkFile(const std::string& existing, const std::string& newPath);
    // Copies a regular file's bytes and permission bits to a new file.
    virtual bool copyFile(const std::string& from, const std::string& to);
    virtual bool makeSymlink(const std::string& target, const std::string& path);
    // Renames without replacing an existing target; a file or link on another
    // file system is copied and then removed. A folder does not cross file systems.
    virtual bool moveNoReplace(const std::string& from, const std::string& to);
};

// The operations in force: the real ones unless a test installed its own.
FileOperations& fileOperations();
// Installs replacement operations (not owned); nullptr restores the real ones.
void setFileOperationsOverride(FileOperations* operations);

// Reads a symbolic link's target; false when the path is not a link.
bool readSymlinkTarget(const std::string& path, std::string& target);
