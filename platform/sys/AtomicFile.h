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
//
// The temporary is named ".<target name>.XXXXXX.tmp" and locked while its
// writer lives. A process killed while writing leaves it behind; such
// leftovers (that pattern, unlocked) are removed before the next write of the
// same target, or by RemoveLeftovers.
//
// An existing target that the effective user may not write is never
// replaced: renaming over it would need only the folder's permission.
class AtomicFileWriter {
public:
    // False when the target exists and the effective user may not write it
    // (or its state cannot be checked); true for a target that does not exist.
    static bool MayReplace(const std::filesystem::path& target);
    // Removes the temporaries that dead writers of this target left in its
    // folder; the temporary of a writer still at work is kept.
    static void RemoveLeftovers(const std::filesystem::path& target);

    explicit AtomicFileWriter(std::filesystem::path target);
    ~AtomicFileWriter(); // discards what was not committed
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // Creates the temporary file; false when it cannot be made or the target
    // may not be replaced (errno EACCES then).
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
    void releaseLock();

    std::filesystem::path target_;
    std::filesystem::path destination_;
    TempFile temp_;
    std::string buffer_;
    bool failed_ = false;
    int lockHolder_ = -1; // keeps the temporary's lock up to the rename
};
