#pragma once

#include "platform/sys/AtomicFile.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// A text file read whole into memory and handed out line by line, or written
// line by line. The Windows text mode of the stored files is emulated: on
// reading every CR byte is dropped and a 0x1A byte ends the content; on
// writing every LF becomes CR LF.
//
// Writing never touches the target until Close(): the lines go to a private
// temporary file in the target's folder that replaces the target only when
// every write, the flush and the close succeeded.
class TSFileStreamCL {
public:
    enum Mode : int32_t { Closed = 0, Reading = 1, Writing = 2 };

    TSFileStreamCL() = default;
    ~TSFileStreamCL(); // as Close()
    TSFileStreamCL(const TSFileStreamCL&) = delete;
    TSFileStreamCL& operator=(const TSFileStreamCL&) = delete;

    // Mode 1 reads the whole file (native path); only a regular file is read
    // (a link is followed), anything else fails with EINVAL. Any other mode
    // writes.
    bool Open(std::string_view path, int32_t mode);
    // The next line without its line end, into buffer (at most size - 1
    // bytes and a zero byte; the rest of a longer line is skipped).
    bool ReadLine(char* buffer, int32_t size);
    bool ReadLine(std::string& line);
    // The next line in place, inside the stream's buffer, followed by a zero
    // byte; the bytes may be changed (split in place) until the next call.
    bool ReadLine(char*& line, size_t& length);
    // Writes the text; the caller supplies the line end (LF, written CR LF).
    bool WriteLine(std::string_view text);
    // Writes bytes exactly as given (line ends already CR LF).
    bool WriteText(std::string_view bytes);
    // Ends reading, or commits the written file. False when not open or when
    // the written file could not be completed (the target is then unchanged).
    bool Close();
    // Ends writing without replacing the target.
    void Abandon();

    static const char* ClassName() { return "TSFileStreamCL"; }

    int32_t GetMode() const { return mode_; }
    // errno of a failed Open (ENOENT for a missing file), 0 otherwise.
    int OpenError() const { return openError_; }
    // True when reading failed after the file was opened.
    bool ReadFailed() const { return readFailed_; }
    // The bytes read from the file, before the text mode dropped any.
    int64_t FileSize() const { return fileBytes_; }
    // False when the line last read has no line end: the content stops
    // inside it (at the end of the file or at a 0x1A).
    bool LineEnded() const { return lineEnded_; }

private:
    bool openForReading(const std::string& path);
    void applyTextMode();
    bool nextLine(size_t& start, size_t& length);

    int32_t mode_ = Closed;
    int64_t size_ = 0;
    int64_t position_ = 0;
    int64_t fileBytes_ = 0;
    std::vector<char> buffer_;
    std::unique_ptr<AtomicFileWriter> writer_;
    int openError_ = 0;
    bool readFailed_ = false;
    bool lineEnded_ = true;
};
