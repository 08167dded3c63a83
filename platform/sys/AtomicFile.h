#pragma once

#include "platform/sys/TempFile.h"

#include <filesystem>
#include <string>
#include <string_view>

// Replaces a file only with complete new contents: the bytes go to a private
// temporary file in the target's folder, every write, the flush to disk and
// the close are checked, and only then is the temporary renamed over the
// target. On any failure the target keeps its old bytes (or stays absent) and
// the temporary is removed.
class AtomicFileWriter {
public:
    explicit AtomicFileWriter(std::filesystem::path target);
    ~AtomicFileWriter(); // discards what was not committed
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // Creates the temporary file; false when it cannot be made.
    bool open();
    // Appends bytes (buffered). A failure is sticky: later calls and commit()
    // return false.
    bool write(std::string_view bytes);
    // Flushes, syncs, closes and renames over the target. True only when the
    // target now holds exactly the written bytes.
    bool commit();
    // Drops the temporary file; the target is left alone.
    void discard();

    bool isOpen() const { return temp_.isOpen(); }
    bool failed() const { return failed_; }
    // The file that is replaced: the target, or where it links to.
    const std::filesystem::path& destination() const { return destination_; }

private:
    bool flushBuffer();

    std::filesystem::path target_;
    std::filesystem::path destination_;
    TempFile temp_;
    std::string buffer_;
    bool failed_ = false;
};
