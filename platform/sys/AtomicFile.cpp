#include "platform/sys/AtomicFile.h"

#include "platform/sys/FileIo.h"

#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr size_t kBufferSize = 64 * 1024;

// The permission bits a newly created file would get: 0666 less the umask,
// read without changing the process's umask.
mode_t defaultFileMode()
{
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
    if (std::filesystem::is_symlink(target, ec)) {
        const std::filesystem::path resolved = std::filesystem::weakly_canonical(target, ec);
        if (!ec)
            return resolved;
    }
    return target;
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

AtomicFileWriter::AtomicFileWriter(std::filesystem::path target) : target_(std::move(target)) {}

AtomicFileWriter::~AtomicFileWriter() { discard(); }

bool AtomicFileWriter::open()
{
    discard();
    failed_ = false;
    destination_ = resolveDestination(target_);
    std::filesystem::path folder = destination_.parent_path();
    if (folder.empty())
        folder = ".";
    std::string prefix(1, '.');
    prefix += destination_.filename().string();
    prefix.push_back('.');
    if (!temp_.create(folder, prefix, ".tmp")) {
        failed_ = true;
        return false;
    }
    struct stat old {};
    const mode_t mode = ::stat(destination_.c_str(), &old) == 0 ? (old.st_mode & 07777) : defaultFileMode();
    ::fchmod(temp_.fd(), mode);
    buffer_.reserve(kBufferSize);
    return true;
}

bool AtomicFileWriter::write(std::string_view bytes)
{
    if (failed_ || !temp_.isOpen())
        return failed_ = true, false;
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
    if (!buffer_.empty() && !writeAll(temp_.fd(), buffer_.data(), buffer_.size()))
        failed_ = true;
    buffer_.clear();
    return !failed_;
}

bool AtomicFileWriter::commit()
{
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
    syncFolder(destination_.parent_path());
    return true;
}

void AtomicFileWriter::discard()
{
    temp_.remove();
    buffer_.clear();
}
