/*
 * Owns one temporary file as a descriptor plus, for a named file, its path; an empty path_ means
 * there is no name to unlink. create and createUnnamed call remove first, so reusing an object
 * drops its earlier file. remove closes and unlinks, release closes but leaves the file on disk,
 * and close only drops the descriptor. Of these, only close goes through the replaceable fileIo()
 * table.
 */
#include "platform/sys/TempFile.h"

#include "platform/sys/FileIo.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace {

std::filesystem::path& overrideDirectory()
{
    static std::filesystem::path folder;
    return folder;
}

} // namespace

std::filesystem::path tempDirectory()
{
    if (!overrideDirectory().empty())
        return overrideDirectory();
    if (const char* env = std::getenv("TMPDIR"); env && *env)
        return env;
    return "/tmp";
}

void setTempDirectoryOverride(const std::filesystem::path& folder) { overrideDirectory() = folder; }

TempFile::~TempFile() { remove(); }

TempFile::TempFile(TempFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_))
{
    // The moved-from path is cleared so that the source's destructor cannot unlink the file this
    // object now owns.
    other.path_.clear();
}

TempFile& TempFile::operator=(TempFile&& other) noexcept
{
    if (this != &other) {
        remove();
        fd_ = std::exchange(other.fd_, -1);
        path_ = std::move(other.path_);
        other.path_.clear();
    }
    return *this;
}

bool TempFile::create(const std::filesystem::path& folder, std::string_view prefix, std::string_view suffix)
{
    remove();
    const std::filesystem::path dir = folder.empty() ? tempDirectory() : folder;
    std::string name = (dir / std::string(prefix)).string();
    name += "XXXXXX";
    name += suffix;
    // mkostemps fills the six X characters of name in place, and its second argument counts the
    // suffix bytes after them: prefix "db" and suffix ".TMP" in /tmp give "/tmp/dbXXXXXX.TMP" with
    // a suffix length of 4.
    const int fd = ::mkostemps(name.data(), static_cast<int>(suffix.size()), O_CLOEXEC);
    if (fd < 0)
        return false;
    fd_ = fd;
    path_ = name;
    return true;
}

bool TempFile::createUnnamed(const std::filesystem::path& folder)
{
    remove();
    const std::filesystem::path dir = folder.empty() ? tempDirectory() : folder;
    int fd = ::open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    // These errors are taken to mean that O_TMPFILE is unavailable here, so a named file is made
    // and unlinked at once, which keeps the descriptor but leaves no name.
    if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
        std::string name = (dir / "XXXXXX").string();
        fd = ::mkostemp(name.data(), O_CLOEXEC);
        if (fd >= 0)
            ::unlink(name.c_str());
    }
    if (fd < 0)
        return false;
    fd_ = fd;
    return true;
}

std::filesystem::path TempFile::openPath() const
{
    // For a named file, or when no file is open, path_ is returned, and it may be empty.
    if (!path_.empty() || fd_ < 0)
        return path_;
    return std::filesystem::path("/proc/self/fd") / std::to_string(fd_);
}

bool TempFile::close()
{
    if (fd_ < 0)
        return true;
    // The descriptor is cleared before the result is known, so a failed close is never retried on
    // a number that may have been reused.
    const int rc = fileIo().close(std::exchange(fd_, -1));
    return rc == 0;
}

void TempFile::remove()
{
    if (fd_ >= 0)
        ::close(std::exchange(fd_, -1));
    if (!path_.empty()) {
        ::unlink(path_.c_str());
        path_.clear();
    }
}

void TempFile::release()
{
    if (fd_ >= 0)
        ::close(std::exchange(fd_, -1));
    path_.clear();
}
