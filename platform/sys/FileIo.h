#pragma once

#include <sys/types.h>

// The few POSIX file calls whose failures matter to callers that must never
// report a lost write as success. Tests replace them to inject failures that
// cannot be provoked for real (CI runs as root, so permissions prove nothing).
struct FileIoFunctions {
    ssize_t (*write)(int fd, const void* data, size_t length);
    ssize_t (*pwrite)(int fd, const void* data, size_t length, off_t offset);
    ssize_t (*pread)(int fd, void* data, size_t length, off_t offset);
    int (*fsync)(int fd);
    int (*close)(int fd);
    int (*rename)(const char* from, const char* to);
};

// The functions in use; the system's own unless a test replaced them.
const FileIoFunctions& fileIo();
const FileIoFunctions& systemFileIo();

// Replaces the functions for the lifetime of the object (tests only).
class ScopedFileIo {
public:
    explicit ScopedFileIo(const FileIoFunctions& functions);
    ~ScopedFileIo();
    ScopedFileIo(const ScopedFileIo&) = delete;
    ScopedFileIo& operator=(const ScopedFileIo&) = delete;

private:
    FileIoFunctions previous_;
};

// Writes all bytes, retrying short writes and EINTR; false on any failure.
bool writeAll(int fd, const void* data, size_t length);
bool pwriteAll(int fd, const void* data, size_t length, off_t offset);
// Reads up to length bytes at offset, retrying short reads until end of file;
// returns the bytes read, or -1 on an error.
ssize_t preadFully(int fd, void* data, size_t length, off_t offset);

// Opens a file for reading only when it is, after following links, a regular
// file. A pipe, socket or device is refused with EINVAL (a directory with
// EISDIR) without waiting on it or reading from it. Returns the descriptor,
// or -1 with errno set (ENOENT for a missing file).
int openRegularFile(const char* path);
