/*
 * Replaces a file through rename. open() follows a symlink to its destination, checks write
 * permission, removes abandoned temporaries of the same destination, creates a new temporary in
 * its folder, locks it and gives it the old file's mode or the umask default. write() collects
 * small pieces in a 64 KiB buffer and writes large ones straight through, and any failure sets
 * failed_, which makes every later call fail. commit() flushes, fsyncs, closes and renames, then
 * syncs the folder; failure at any step goes through discard(). The lock held on each live
 * temporary is what lets RemoveLeftovers tell a working writer's temporary from an abandoned one.
 */
#include "platform/sys/AtomicFile.h"

#include "platform/sys/FileIo.h"

#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr size_t kBufferSize = 64 * 1024;

// The permission bits a newly created file would get: 0666 less the umask,
// read without changing the process's umask.
mode_t defaultFileMode()
{
    // The octal "Umask:" line of /proc/self/status is used, e.g. "Umask:\t0022" gives 0666 & ~022
    // = 0644. The fallback of 0644 applies when that file or line is missing.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Umask:", 0) == 0)
            return 0666 & ~static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
    }
    return 0644;
}

// A link is followed so that the file it names is replaced, not the link.
std::filesystem::path resolveDestination(const std::filesystem::path& target)
{
    std::error_code ec;
    // weakly_canonical resolves the whole chain of links. If it fails, the link path itself is
    // kept, and a path that is not a link is returned as given.
    if (std::filesystem::is_symlink(target, ec)) {
        const std::filesystem::path resolved = std::filesystem::weakly_canonical(target, ec);
        if (!ec)
            return resolved;
    }
    return target;
}

constexpr std::string_view kTempSuffix = ".tmp";
constexpr size_t kUniquePartLength = 6; // the XXXXXX that mkstemp fills

std::string tempPrefix(const std::filesystem::path& destination)
{
    // For destination "/d/report.txt" the prefix is ".report.txt.", so temporaries look like
    // ".report.txt.aB3x9Q.tmp".
    std::string prefix = ".";
    prefix += destination.filename().string();
    prefix += '.';
    return prefix;
}

bool isUniquePart(std::string_view part)
{
    if (part.size() != kUniquePartLength)
        return false;
    for (char c : part) {
        const bool alphanumeric = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!alphanumeric)
            return false;
    }
    return true;
}

bool isTempName(std::string_view name, std::string_view prefix)
{
    // The exact length keeps one target's cleanup off another's temporaries. Target "a" has prefix
    // ".a." and 13-character names, so ".a.b.XXXXXX.tmp", written for target "a.b", is 15
    // characters and is skipped.
    if (name.size() != prefix.size() + kUniquePartLength + kTempSuffix.size() || !name.starts_with(prefix)
        || !name.ends_with(kTempSuffix))
        return false;
    return isUniquePart(name.substr(prefix.size(), kUniquePartLength));
}

// A temporary whose lock can be taken has no living writer: removes it,
// unless the name meanwhile stands for another file.
void removeIfAbandoned(int folderFd, const char* name)
{
    // O_NOFOLLOW refuses a link put under the name, and O_NONBLOCK keeps a FIFO from blocking the
    // open.
    const int fd = ::openat(folderFd, name, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return;
    struct stat opened {}, named {};
    // The file is removed only if it is regular and its lock can be taken at once, since a live
    // writer holds it, and only if the name still refers to the same inode and device that were
    // opened, so a file that took the name in between is not removed.
    if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0
        && ::fstatat(folderFd, name, &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_ino == opened.st_ino
        && named.st_dev == opened.st_dev)
        ::unlinkat(folderFd, name, 0);
    ::close(fd);
}

// Makes the rename itself durable; best effort, the new file is complete
// either way.
void syncFolder(const std::filesystem::path& folder)
{
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

bool AtomicFileWriter::MayReplace(const std::filesystem::path& target)
{
    const std::filesystem::path destination = resolveDestination(target);
    // AT_EACCESS checks with the effective ids. Only ENOENT, an absent target, counts as
    // replaceable; any other error gives false.
    if (::faccessat(AT_FDCWD, destination.c_str(), W_OK, AT_EACCESS) == 0)
        return true;
    return errno == ENOENT;
}

void AtomicFileWriter::RemoveLeftovers(const std::filesystem::path& target)
{
    const std::filesystem::path destination = resolveDestination(target);
    const std::filesystem::path folder = destination.parent_path().empty() ? "." : destination.parent_path();
    const std::string prefix = tempPrefix(destination);
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return;
    while (const dirent* entry = ::readdir(dir)) {
        if (isTempName(entry->d_name, prefix))
            removeIfAbandoned(::dirfd(dir), entry->d_name);
    }
    ::closedir(dir);
}

AtomicFileWriter::AtomicFileWriter(std::filesystem::path target) : target_(std::move(target)) {}

AtomicFileWriter::~AtomicFileWriter() { discard(); }

bool AtomicFileWriter::open()
{
    // open() may be called again: the earlier temporary, lock and buffer are dropped and the
    // sticky failure is cleared.
    discard();
    failed_ = false;
    destination_ = resolveDestination(target_);
    if (!MayReplace(destination_)) {
        errno = EACCES;
        failed_ = true;
        return false;
    }
    // This runs before this writer's own temporary exists, so the scan cannot match it.
    RemoveLeftovers(destination_);
    std::filesystem::path folder = destination_.parent_path();
    if (folder.empty())
        folder = ".";
    if (!temp_.create(folder, tempPrefix(destination_), kTempSuffix)) {
        failed_ = true;
        return false;
    }
    // Marks the temporary as in use until it is renamed or this process dies.
    ::flock(temp_.fd(), LOCK_EX | LOCK_NB);
    // flock belongs to the open file description, so this duplicate keeps the lock alive after
    // temp_ is closed in commit and until after the rename. Without it, a concurrent
    // RemoveLeftovers could delete the closed temporary before it is renamed. CLOEXEC keeps child
    // processes from inheriting the descriptor and holding the lock.
    lockHolder_ = ::fcntl(temp_.fd(), F_DUPFD_CLOEXEC, 0);
    struct stat old {};
    // The existing file's bits, special bits included (07777), carry over to the replacement. A
    // new file gets the umask default.
    const mode_t mode = ::stat(destination_.c_str(), &old) == 0 ? (old.st_mode & 07777) : defaultFileMode();
    ::fchmod(temp_.fd(), mode);
    buffer_.reserve(kBufferSize);
    return true;
}

bool AtomicFileWriter::write(std::string_view bytes)
{
    if (failed_ || !temp_.isOpen())
        return failed_ = true, false;
    // The buffer is flushed first whenever the new bytes would overflow it, so order is kept. With
    // 60 KiB buffered, a 10 KiB write flushes the 60 KiB and then buffers the 10 KiB; a 100 KiB
    // write flushes and then goes straight to the file.
    if (buffer_.size() + bytes.size() > kBufferSize && !flushBuffer())
        return false;
    if (bytes.size() >= kBufferSize) {
        if (!writeAll(temp_.fd(), bytes.data(), bytes.size()))
            return failed_ = true, false;
        return true;
    }
    buffer_.append(bytes);
    return true;
}

bool AtomicFileWriter::flushBuffer()
{
    // The buffer is emptied even when the write fails; failed_ alone records the failure.
    if (!buffer_.empty() && !writeAll(temp_.fd(), buffer_.data(), buffer_.size()))
        failed_ = true;
    buffer_.clear();
    return !failed_;
}

bool AtomicFileWriter::commit()
{
    // Flush, fsync and close all come before the rename, so the destination only ever shows
    // complete bytes already on disk.
    if (failed_ || !temp_.isOpen() || !flushBuffer() || fileIo().fsync(temp_.fd()) != 0 || !temp_.close()) {
        discard();
        failed_ = true;
        return false;
    }
    if (fileIo().rename(temp_.path().c_str(), destination_.c_str()) != 0) {
        discard();
        failed_ = true;
        return false;
    }
    temp_.release();
    // The lock is dropped only after the rename, so the file never looks abandoned while it still
    // bears a temporary's name.
    releaseLock();
    syncFolder(destination_.parent_path());
    return true;
}

void AtomicFileWriter::discard()
{
    temp_.remove();
    releaseLock();
    buffer_.clear();
}

void AtomicFileWriter::releaseLock()
{
    // Closing the duplicate ends the lock once temp_'s own descriptor is also closed, since the
    // lock lasts until every descriptor of the description is closed.
    if (lockHolder_ >= 0)
        ::close(lockHolder_);
    lockHolder_ = -1;
}
