/*
 * Reads a whole text file into one buffer at Open, applies the text mode to it, and hands out
 * lines by moving position_ through that buffer; writing goes through an AtomicFileWriter that
 * Close commits and Abandon discards. mode_ guards every call: Open works only from Closed, the
 * ReadLine forms only in Reading, and the writes only in Writing. openError_, readFailed_,
 * lineEnded_ and fileBytes_ describe the latest Open and are reset at each one.
 */
#include "table/TSFileStreamCL.h"

#include "platform/sys/FileIo.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

TSFileStreamCL::~TSFileStreamCL() { Close(); }

bool TSFileStreamCL::Open(std::string_view path, int32_t mode)
{
    if (mode_ != Closed)
        return false;
    // Cleared so that results from an earlier open do not show through this one.
    openError_ = 0;
    readFailed_ = false;
    lineEnded_ = true;
    fileBytes_ = 0;
    const std::string native(path);
    if (mode == Reading) {
        if (!openForReading(native))
            return false;
        mode_ = Reading;
        return true;
    }
    writer_ = std::make_unique<AtomicFileWriter>(native);
    if (!writer_->open()) {
        // Falls back to EIO when errno is 0, so OpenError() is never 0 after a failed Open.
        openError_ = errno ? errno : EIO;
        writer_.reset();
        return false;
    }
    mode_ = Writing;
    return true;
}

bool TSFileStreamCL::openForReading(const std::string& path)
{
    const int fd = openRegularFile(path.c_str());
    if (fd < 0) {
        openError_ = errno;
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        openError_ = errno;
        ::close(fd);
        return false;
    }
    try {
        buffer_.clear();
        // One byte more than the file for the zero written after the text; a negative st_size
        // counts as 0. Example: a 10-byte file gets an 11-byte buffer.
        buffer_.resize(static_cast<size_t>(std::max<off_t>(st.st_size, 0)) + 1);
        size_t used = 0;
        for (;;) {
            // The buffer fits the size the file had when opened; a probe into a
            // small block finds out whether it grew since, without doubling it.
            char probe[4096];
            // Full when only the terminator byte is left. For a 10-byte file, once used is 10 the
            // next read goes to the probe, and a result of 0 ends the loop without growing the
            // buffer.
            const bool full = used + 1 >= buffer_.size();
            char* target = full ? probe : buffer_.data() + used;
            const size_t room = full ? sizeof probe : buffer_.size() - 1 - used;
            const ssize_t n = ::read(fd, target, room);
            // An interrupted read is retried, not counted as a failure.
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                openError_ = errno;
                readFailed_ = true;
                break;
            }
            if (n == 0)
                break;
            if (full) {
                // Doubles, or grows to fit what the probe got if that is more. Example: size 11,
                // used 10, n 4096 gives max(22, 4107) = 4107.
                buffer_.resize(std::max(buffer_.size() * 2, used + static_cast<size_t>(n) + 1));
                std::memcpy(buffer_.data() + used, probe, static_cast<size_t>(n));
            }
            used += static_cast<size_t>(n);
        }
        ::close(fd);
        // mode_ is still Closed here, so a failed read leaves a closed stream with no buffer.
        if (readFailed_) {
            buffer_ = {};
            return false;
        }
        // fileBytes_ keeps the raw count; size_ may shrink in applyTextMode.
        size_ = fileBytes_ = static_cast<int64_t>(used);
    } catch (const std::bad_alloc&) {
        ::close(fd);
        buffer_ = {};
        openError_ = ENOMEM;
        readFailed_ = true;
        return false;
    }
    applyTextMode();
    // size_ never exceeds used, so this index stays inside the buffer; the zero also gives the
    // in-place ReadLine room to end a last line that has no LF.
    buffer_[static_cast<size_t>(size_)] = '\0';
    position_ = 0;
    return true;
}

// The content ends at the first 0x1A; every CR is dropped.
void TSFileStreamCL::applyTextMode()
{
    char* data = buffer_.data();
    if (const void* eof = std::memchr(data, 0x1A, static_cast<size_t>(size_)))
        size_ = static_cast<const char*>(eof) - data;
    char* cr = static_cast<char*>(std::memchr(data, '\r', static_cast<size_t>(size_)));
    if (!cr)
        return;
    // Compaction starts at the first CR because the bytes before it are already in place. Example:
    // "a\r\nb" becomes "a\nb" and size_ goes from 4 to 3.
    char* out = cr;
    const char* in = cr;
    const char* end = data + size_;
    while (in < end) {
        if (*in != '\r')
            *out++ = *in;
        ++in;
    }
    size_ = out - data;
}

bool TSFileStreamCL::nextLine(size_t& start, size_t& length)
{
    if (mode_ != Reading || position_ >= size_)
        return false;
    start = static_cast<size_t>(position_);
    const char* begin = buffer_.data() + start;
    const void* lf = std::memchr(begin, '\n', static_cast<size_t>(size_ - position_));
    // A last line without LF runs to size_.
    length = lf ? static_cast<size_t>(static_cast<const char*>(lf) - begin) : static_cast<size_t>(size_ - position_);
    // Steps over the LF so that the next call starts on the following line.
    position_ += static_cast<int64_t>(length) + (lf ? 1 : 0);
    lineEnded_ = lf != nullptr;
    return true;
}

bool TSFileStreamCL::ReadLine(char*& line, size_t& length)
{
    size_t start = 0;
    if (!nextLine(start, length))
        return false;
    line = buffer_.data() + start;
    // Writes over the LF, or over the terminator at size_, so the line ends in place.
    line[length] = '\0';
    return true;
}

bool TSFileStreamCL::ReadLine(std::string& line)
{
    size_t start = 0, length = 0;
    if (!nextLine(start, length))
        return false;
    line.assign(buffer_.data() + start, length);
    return true;
}

bool TSFileStreamCL::ReadLine(char* buffer, int32_t size)
{
    size_t start = 0, length = 0;
    if (size < 1 || !nextLine(start, length))
        return false;
    // size - 1 leaves room for the zero. Example: size 5 and line "abcdefg" give "abcd"; the rest
    // is skipped because nextLine has already moved past the whole line.
    const size_t copied = std::min(length, static_cast<size_t>(size - 1));
    std::memcpy(buffer, buffer_.data() + start, copied);
    buffer[copied] = '\0';
    return true;
}

bool TSFileStreamCL::WriteLine(std::string_view text)
{
    if (mode_ != Writing || !writer_)
        return false;
    // Each LF is written as CR LF and the text after the last LF is written as it is; empty text
    // writes nothing and only reports the writer's state.
    while (!text.empty()) {
        const size_t lf = text.find('\n');
        if (lf == std::string_view::npos)
            return writer_->write(text);
        if (!writer_->write(text.substr(0, lf)) || !writer_->write("\r\n"))
            return false;
        text.remove_prefix(lf + 1);
    }
    return !writer_->failed();
}

bool TSFileStreamCL::WriteText(std::string_view bytes)
{
    return mode_ == Writing && writer_ && writer_->write(bytes);
}

bool TSFileStreamCL::Close()
{
    // Marked Closed first, so the stream is closed whatever the outcome and a second Close returns
    // false.
    const int32_t mode = mode_;
    mode_ = Closed;
    if (mode == Reading) {
        buffer_ = {};
        size_ = position_ = 0;
        return true;
    }
    if (mode == Writing) {
        // The writer is dropped after both a successful and a failed commit.
        const bool ok = writer_ && writer_->commit();
        writer_.reset();
        return ok;
    }
    return false;
}

void TSFileStreamCL::Abandon()
{
    if (mode_ == Writing && writer_)
        writer_->discard();
    writer_.reset();
    mode_ = Closed;
}
