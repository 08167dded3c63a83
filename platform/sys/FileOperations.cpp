/*
 * Implements the single-file primitives directly on POSIX calls. A process-wide pointer, when set,
 * makes fileOperations() return a test's own subclass instead of the real object. moveNoReplace is
 * the one composite: it tries a no-replace rename, falls back to a hard link and unlink where the
 * file system rejects that flag, and on EXDEV calls copyThenRemove. copyThenRemove calls back
 * through the same FileOperations object, so an overriding subclass can fail its link, copy or
 * removal steps. copyFile writes through this file's own writeAll, which calls ::write directly.
 */
#include "platform/sys/FileOperations.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

FileOperations*& overrideOperations()
{
    static FileOperations* operations = nullptr;
    return operations;
}

bool writeAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool copyBytes(int in, int out)
{
    // Copies in 64 KiB chunks; a read that returns zero is end of file and ends the copy with
    // success.
    std::vector<char> buffer(1 << 16);
    for (;;) {
        const ssize_t n = ::read(in, buffer.data(), buffer.size());
        if (n == 0)
            return true;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (!writeAll(out, buffer.data(), static_cast<size_t>(n)))
            return false;
    }
}

// Moves across file systems: a copy that never replaces, then removal of the source.
bool copyThenRemove(FileOperations& ops, const std::string& from, const std::string& to)
{
    struct stat st {};
    // lstat makes a link at from move as a link rather than as its target; any other type, such as
    // a folder or a device, leaves copied false and touches nothing.
    if (::lstat(from.c_str(), &st) != 0)
        return false;
    bool copied = false;
    if (S_ISLNK(st.st_mode)) {
        std::string target;
        copied = readSymlinkTarget(from, target) && ops.makeSymlink(target, to);
    } else if (S_ISREG(st.st_mode)) {
        copied = ops.copyFile(from, to);
    }
    if (!copied)
        return false;
    // If the source cannot be removed, the new copy is removed too, so the file does not end up
    // under two names; the source stays as it was.
    if (!ops.removeFile(from)) {
        ops.removeFile(to);
        return false;
    }
    return true;
}

} // namespace

bool FileOperations::removeFile(const std::string& path)
{
    return ::unlink(path.c_str()) == 0;
}

bool FileOperations::removeDirectory(const std::string& path)
{
    return ::rmdir(path.c_str()) == 0;
}

bool FileOperations::makeDirectory(const std::string& path, unsigned mode)
{
    return ::mkdir(path.c_str(), static_cast<mode_t>(mode)) == 0;
}

bool FileOperations::linkFile(const std::string& existing, const std::string& newPath)
{
    return ::link(existing.c_str(), newPath.c_str()) == 0;
}

bool FileOperations::copyFile(const std::string& from, const std::string& to)
{
    // O_NOFOLLOW makes the open fail at a symbolic link, and fstat on the opened descriptor then
    // refuses anything but a regular file.
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (in < 0)
        return false;
    struct stat st {};
    if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(in);
        return false;
    }
    // O_EXCL fails when anything, even a dangling link, already exists at to, so nothing is
    // replaced; the mode given here is reduced by the umask, which the fchmod below undoes.
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, st.st_mode & 07777);
    if (out < 0) {
        ::close(in);
        return false;
    }
    bool ok = copyBytes(in, out);
    // Each step runs even after an earlier one failed, so the output is always closed; any failure
    // removes the partial copy.
    ok = (::fchmod(out, st.st_mode & 07777) == 0) && ok;
    ok = (::close(out) == 0) && ok;
    ::close(in);
    if (!ok)
        ::unlink(to.c_str());
    return ok;
}

bool FileOperations::makeSymlink(const std::string& target, const std::string& path)
{
    return ::symlink(target.c_str(), path.c_str()) == 0;
}

bool FileOperations::moveNoReplace(const std::string& from, const std::string& to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    // EXDEV means the two paths are on different file systems, which a rename cannot cross.
    if (errno == EXDEV)
        return copyThenRemove(*this, from, to);
    if (errno == EINVAL) {
        // A file system without no-replace renames: a hard link never replaces
        // either, and removing the old name completes the move.
        if (::link(from.c_str(), to.c_str()) != 0)
            return false;
        // If the old name cannot be removed, the new link is removed, so the file keeps its single
        // original name.
        if (::unlink(from.c_str()) != 0) {
            ::unlink(to.c_str());
            return false;
        }
        return true;
    }
    return false;
}

FileOperations& fileOperations()
{
    static FileOperations real;
    // The override is not owned, so its object must outlive its installation until nullptr is set
    // again.
    return overrideOperations() ? *overrideOperations() : real;
}

void setFileOperationsOverride(FileOperations* operations)
{
    overrideOperations() = operations;
}

bool readSymlinkTarget(const std::string& path, std::string& target)
{
    std::vector<char> buffer(256);
    for (;;) {
        const ssize_t n = ::readlink(path.c_str(), buffer.data(), buffer.size());
        if (n < 0)
            return false;
        // readlink neither terminates nor reports truncation, so a result that fills the buffer
        // may be cut short; the buffer doubles (256, 512, and so on) until the target fits with
        // room to spare.
        if (static_cast<size_t>(n) < buffer.size()) {
            target.assign(buffer.data(), static_cast<size_t>(n));
            return true;
        }
        buffer.resize(buffer.size() * 2);
    }
}
