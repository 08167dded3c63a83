#pragma once

#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

// How the last RemoveDir ended.
enum class TSDirRemoveResult {
    None,               // nothing run yet
    Removed,            // the folder and everything in it are gone
    Refused,            // nothing was touched (not a folder, a special file inside, no backup place)
    RolledBack,         // a step failed and everything is back in place
    RollbackIncomplete, // a step failed and not everything could be put back:
                        // what is missing is kept in GetKeptBackupFolder()
};

// Deletes a folder tree and puts everything back when it cannot finish. Each
// file is first given a backup in a private folder (mode 0700, unique name)
// inside the temporary folder; symbolic links are removed as links and
// recreated on undo, never followed. Special files (pipes, sockets, devices)
// make the removal refuse before anything is deleted.
class TSDirRemoverCL {
public:
    TSDirRemoverCL();
    // Keeps backups under the given folder instead of the temporary folder.
    explicit TSDirRemoverCL(std::string tempFolder);
    ~TSDirRemoverCL();

    TSDirRemoverCL(const TSDirRemoverCL&) = delete;
    TSDirRemoverCL& operator=(const TSDirRemoverCL&) = delete;

    // Removes the folder with everything in it, or leaves it as it was.
    bool RemoveDir(std::string_view path);
    bool RemoveDir(std::u16string_view path);

    // The first stage of RemoveDir: empties the folder, backing up its files
    // and logging every step. Used on its own, the backups stay in
    // GetKeptBackupFolder() and the log stays until the next RemoveDir.
    bool BackupTree(std::string_view path);

    TSDirRemoveResult GetLastResult() const { return lastResult_; }
    // The backup folder left behind when undo could not restore everything
    // (or after BackupTree on its own); empty otherwise.
    const std::string& GetKeptBackupFolder() const { return keptBackupFolder_; }
    // The temporary folder, ending with '/'.
    const std::string& GetTempFolder() const { return tempFolder_; }
    size_t GetLogSize() const { return log_.size(); }

private:
    enum class EntryKind { Directory, File, Symlink };
    struct LogEntry {
        EntryKind kind;
        std::string path;
        std::string backupPath; // a file's backup, or a link's target
        mode_t mode;            // a folder's permission bits
    };

    bool prepareBackupFolder();
    bool backupFolder(const std::string& folder);
    bool backupItem(const std::string& path);
    bool undoLog();
    bool undoEntry(const LogEntry& entry);
    void discardBackups();

    std::string tempFolder_;
    std::vector<LogEntry> log_;
    std::string backupFolder_;
    std::string keptBackupFolder_;
    unsigned long backupCounter_ = 0;
    TSDirRemoveResult lastResult_ = TSDirRemoveResult::None;
};
