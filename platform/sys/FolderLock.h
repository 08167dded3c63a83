#pragma once

#include <string>

// An exclusive claim on a folder for as long as the object holds it, so that
// two processes never work on the same folder at once. The claim is a flock
// on the opened folder itself: it puts no file into the folder, and the system
// drops it when the process ends, however it ends. The descriptor is closed
// on exec, so a program started from this process never inherits the claim.
// Two paths that lead to one folder (a link) claim the same folder.
class FolderLock {
public:
    enum class Result {
        Claimed,       // this object holds the folder now
        HeldElsewhere, // another claim (another process, or another object) holds it
        NoFolder,      // nothing to claim: the path is missing or not a folder
        Failed,        // the folder could not be opened or locked for another reason
    };

    FolderLock() = default;
    ~FolderLock();
    FolderLock(FolderLock&& other) noexcept;
    FolderLock& operator=(FolderLock&& other) noexcept;
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // Claims the folder without waiting; a claim this object held before is
    // given up first.
    Result claim(const std::string& folder);
    void release();
    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};
