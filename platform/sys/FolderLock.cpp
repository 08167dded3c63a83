/*
 * Holds a folder claim as one open descriptor on the folder with an exclusive, non-blocking flock
 * on it; fd_ is -1 while nothing is held. claim, move assignment and the destructor release first,
 * so an object never keeps a descriptor it held before.
 */
#include "platform/sys/FolderLock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <utility>

FolderLock::~FolderLock()
{
    release();
}

FolderLock::FolderLock(FolderLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept
{
    if (this != &other) {
        release();
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

FolderLock::Result FolderLock::claim(const std::string& folder)
{
    release();
    int fd;
    do {
        fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return errno == ENOENT || errno == ENOTDIR ? Result::NoFolder : Result::Failed;
    int locked;
    do {
        locked = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        const int error = errno;
        ::close(fd);
        // With LOCK_NB, EWOULDBLOCK means another open descriptor holds the lock, even one in this
        // same process.
        return error == EWOULDBLOCK ? Result::HeldElsewhere : Result::Failed;
    }
    fd_ = fd;
    return Result::Claimed;
}

// Closing the descriptor drops the lock with it.
void FolderLock::release()
{
    if (fd_ >= 0)
        ::close(std::exchange(fd_, -1));
}
