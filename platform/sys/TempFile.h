#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// The folder for temporary files: $TMPDIR or /tmp, unless a test set another.
std::filesystem::path tempDirectory();
// Replaces the temporary folder for tests; an empty path restores the real one.
void setTempDirectoryOverride(const std::filesystem::path& folder);

// A new file with a unique name, created exclusively with mode 0600 (no other
// user can read it and no existing file or link is ever reused), open for
// reading and writing. The file is closed and removed when the object dies,
// unless release() handed it over.
class TempFile {
public:
    TempFile() = default;
    ~TempFile();
    TempFile(TempFile&& other) noexcept;
    TempFile& operator=(TempFile&& other) noexcept;
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    // Creates the file as <folder>/<prefix>XXXXXX<suffix>; an empty folder
    // means tempDirectory(). False (and errno set) when it cannot be made.
    bool create(const std::filesystem::path& folder = {}, std::string_view prefix = "", std::string_view suffix = ".TMP");
    // Creates a file that has no name from the moment it exists (O_TMPFILE,
    // or a name removed at once where the file system lacks it), so nothing
    // is left behind even when the process is killed. path() stays empty.
    bool createUnnamed(const std::filesystem::path& folder = {});

    bool isOpen() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    const std::filesystem::path& path() const { return path_; }
    // A path that opens this very file while it is open: its name, or for an
    // unnamed file the descriptor's entry under /proc/self/fd.
    std::filesystem::path openPath() const;

    // Closes the descriptor; false when the close reported an error (a write
    // that the system buffered may only fail here). The file stays.
    bool close();
    // Closes and removes the file.
    void remove();
    // Forgets the file without removing it (it was renamed or handed on).
    void release();

private:
    int fd_ = -1;
    std::filesystem::path path_;
};
