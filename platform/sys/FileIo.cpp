/*
 * Routes six POSIX calls (write, pwrite, pread, fsync, close and rename) through one table of
 * function pointers that tests can replace, and builds loops over that table to finish partial
 * transfers. current() keeps the table in force, copied from the system calls on first use.
 * ScopedFileIo swaps in a table and restores the previous one when destroyed, so nested
 * replacements unwind in reverse order. The loops look up fileIo() on every iteration, so a
 * replacement takes effect at the next call. openRegularFile uses stat, open and fstat directly,
 * outside the table.
 */
#include "platform/sys/FileIo.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Returns true when the file must be refused, after setting errno to EISDIR for a folder and to
// EINVAL for any other non-regular type; a regular file returns false and leaves errno untouched.
bool refuseUnlessRegular(const struct stat& st)
{
    if (S_ISREG(st.st_mode))
        return false;
    errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    return true;
}

const FileIoFunctions kSystem = {::write, ::pwrite, ::pread, ::fsync, ::close, ::rename};

FileIoFunctions& current()
{
    // Tests overwrite this copy, while systemFileIo keeps returning the untouched kSystem
    // originals.
    static FileIoFunctions functions = kSystem;
    return functions;
}

} // namespace

const FileIoFunctions& fileIo() { return current(); }
const FileIoFunctions& systemFileIo() { return kSystem; }

// previous_ is copied before the assignment, so the destructor restores whatever table was in
// force, including one installed by an outer ScopedFileIo.
ScopedFileIo::ScopedFileIo(const FileIoFunctions& functions) : previous_(current()) { current() = functions; }
ScopedFileIo::~ScopedFileIo() { current() = previous_; }

bool writeAll(int fd, const void* data, size_t length)
{
    const char* p = static_cast<const char*>(data);
    while (length > 0) {
        const ssize_t n = fileIo().write(fd, p, length);
        // An interrupted call transferred nothing, so it is retried with the same pointer and
        // length.
        if (n < 0 && errno == EINTR)
            continue;
        // A zero return for a nonzero length would make no progress, so it counts as failure;
        // errno is whatever the call left.
        if (n <= 0)
            return false;
        p += n;
        length -= static_cast<size_t>(n);
    }
    return true;
}

bool pwriteAll(int fd, const void* data, size_t length, off_t offset)
{
    const char* p = static_cast<const char*>(data);
    while (length > 0) {
        const ssize_t n = fileIo().pwrite(fd, p, length, offset);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        // The offset advances with the pointer: a short write of 100 of 300 bytes at offset 1000
        // resumes with 200 bytes at offset 1100.
        offset += n;
        length -= static_cast<size_t>(n);
    }
    return true;
}

ssize_t preadFully(int fd, void* data, size_t length, off_t offset)
{
    char* p = static_cast<char*>(data);
    size_t done = 0;
    while (done < length) {
        const ssize_t n = fileIo().pread(fd, p + done, length - done, offset + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        // At end of file the short count is returned; for example, a 100-byte request made 40
        // bytes before the end returns 40.
        if (n == 0)
            break;
        done += static_cast<size_t>(n);
    }
    return static_cast<ssize_t>(done);
}

int openRegularFile(const char* path)
{
    // The type is checked before opening, so that a device is never opened,
    // and again on the open file, in case the name changed in between; the
    // open does not wait for a pipe's writer.
    struct stat st {};
    if (::stat(path, &st) != 0 || refuseUnlessRegular(st))
        return -1;
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return -1;
    if (::fstat(fd, &st) != 0 || refuseUnlessRegular(st)) {
        // close can overwrite errno, so the refusal's errno is kept and put back for the caller.
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}
