/*
 * Removes a folder tree in a way that can be undone. Each entry is first moved out of the tree,
 * with regular files going into a private backup folder under the temp folder, and each finished
 * move is logged. RemoveDir calls BackupTree, which checks the tree and then walks it children
 * first; it then removes the emptied top folder and discards the backups. Any failure after the
 * checks replays the log backwards, and keptBackupFolder_ names the copies still left on disk.
 */
#include "table/TSDirRemoverCL.h"

#include "platform/sys/FileOperations.h"
#include "platform/sys/TempFile.h"
#include "platform/text/Utf8.h"

#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <sys/stat.h>

namespace {

std::string withSlash(std::string folder)
{
    if (folder.empty() || folder.back() != '/')
        folder.push_back('/');
    return folder;
}

std::string withoutTrailingSlashes(std::string_view path)
{
    std::string p(path);
    // "/a/b//" becomes "/a/b", while "/" is kept.
    while (p.size() > 1 && p.back() == '/')
        p.pop_back();
    return p;
}

// The names in a folder, "." and ".." left out, in the order the system gives them.
bool listFolder(const std::string& folder, std::vector<std::string>& names)
{
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return false;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    ::closedir(dir);
    return true;
}

bool isSpecial(mode_t mode)
{
    return !S_ISREG(mode) && !S_ISDIR(mode) && !S_ISLNK(mode);
}

// True when the tree holds only folders, files and links, and can be listed.
bool treeIsRemovable(const std::string& folder)
{
    std::vector<std::string> names;
    if (!listFolder(folder, names))
        return false;
    for (const std::string& name : names) {
        const std::string path = folder + "/" + name;
        struct stat st {};
        // lstat does not follow links, so a link to a folder counts as a link and is not descended
        // into. A device, pipe or socket, or an entry that cannot be examined, refuses the whole
        // tree.
        if (::lstat(path.c_str(), &st) != 0 || isSpecial(st.st_mode))
            return false;
        if (S_ISDIR(st.st_mode) && !treeIsRemovable(path))
            return false;
    }
    return true;
}

std::string realPath(const std::string& path)
{
    char* real = ::realpath(path.c_str(), nullptr);
    if (!real)
        return {};
    std::string result = real;
    std::free(real);
    return result;
}

// The backups must not be part of the tree they save.
bool holdsFolder(const std::string& tree, const std::string& folder)
{
    const std::string a = realPath(tree);
    const std::string b = realPath(folder);
    if (a.empty() || b.empty())
        return false;
    // The added "/" keeps "/tmp/ab" from passing as inside "/tmp/a"; if either path fails to
    // resolve, the result is false.
    return b == a || a == "/" || b.compare(0, a.size() + 1, a + "/") == 0;
}

} // namespace

// The trailing slash lets the backup folder pattern be appended directly.
TSDirRemoverCL::TSDirRemoverCL() : tempFolder_(withSlash(tempDirectory().string())) {}

TSDirRemoverCL::TSDirRemoverCL(std::string tempFolder) : tempFolder_(withSlash(std::move(tempFolder))) {}

// A log left by BackupTree on its own still names the only copies of the
// removed files, so they are kept.
TSDirRemoverCL::~TSDirRemoverCL() = default;

bool TSDirRemoverCL::RemoveDir(std::u16string_view path)
{
    return RemoveDir(utf16ToUtf8(path));
}

bool TSDirRemoverCL::RemoveDir(std::string_view pathText)
{
    // Each call starts from a clean log and a clean backup folder state.
    log_.clear();
    backupFolder_.clear();
    keptBackupFolder_.clear();
    const std::string path = withoutTrailingSlashes(pathText);
    try {
        if (!BackupTree(path)) {
            // Refused means the checks failed before anything was moved, so there is nothing to
            // undo. Any other failure, of the backup or of removing the emptied top folder, falls
            // through to the undo.
            if (lastResult_ == TSDirRemoveResult::Refused)
                return false;
        } else if (fileOperations().removeDirectory(path)) {
            discardBackups();
            lastResult_ = TSDirRemoveResult::Removed;
            return true;
        }
        const bool restored = undoLog();
        lastResult_ = restored ? TSDirRemoveResult::RolledBack : TSDirRemoveResult::RollbackIncomplete;
        if (restored) {
            // Every entry came back, so the backup folder no longer holds copies.
            fileOperations().removeDirectory(backupFolder_);
            keptBackupFolder_.clear(); // nothing is kept: everything is back
        } else {
            keptBackupFolder_ = backupFolder_;
        }
        backupFolder_.clear();
        log_.clear();
        return false;
    } catch (...) {
        // Out of memory while logging: keep whatever backups exist.
        keptBackupFolder_ = backupFolder_;
        lastResult_ = TSDirRemoveResult::RollbackIncomplete;
        return false;
    }
}

bool TSDirRemoverCL::BackupTree(std::string_view pathText)
{
    const std::string path = withoutTrailingSlashes(pathText);
    struct stat st {};
    // lstat makes a link to a folder fail the folder test; a tree holding the temp folder would
    // swallow its own backups.
    if (path.empty() || ::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || holdsFolder(path, tempFolder_)
        || !treeIsRemovable(path) || !prepareBackupFolder()) {
        lastResult_ = TSDirRemoveResult::Refused;
        return false;
    }
    lastResult_ = TSDirRemoveResult::None;
    const bool ok = backupFolder(path);
    // This is set even on failure, so a caller using BackupTree alone learns where the moved files
    // are.
    keptBackupFolder_ = backupFolder_;
    return ok;
}

bool TSDirRemoverCL::prepareBackupFolder()
{
    if (!backupFolder_.empty())
        return true;
    // mkdtemp replaces the XXXXXX with a unique suffix and creates the folder.
    std::string pattern = tempFolder_ + "mirevo-rmdir-XXXXXX";
    if (!::mkdtemp(pattern.data()))
        return false;
    backupFolder_ = pattern;
    return true;
}

bool TSDirRemoverCL::backupFolder(const std::string& folder)
{
    std::vector<std::string> names;
    if (!listFolder(folder, names))
        return false;
    // The first failure stops the walk; the entries already logged are put back by the undo.
    for (const std::string& name : names) {
        if (!backupItem(folder + "/" + name))
            return false;
    }
    return true;
}

// Each step is logged only once it is complete, so undo replays exactly what
// happened.
bool TSDirRemoverCL::backupItem(const std::string& path)
{
    FileOperations& ops = fileOperations();
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        return false;
    if (S_ISDIR(st.st_mode)) {
        // Contents go first and the folder is logged after them, so a backward replay recreates
        // the folder before putting its contents back.
        if (!backupFolder(path) || !ops.removeDirectory(path))
            return false;
        log_.push_back({EntryKind::Directory, path, {}, st.st_mode & 07777});
        return true;
    }
    if (S_ISLNK(st.st_mode)) {
        std::string target;
        if (!readSymlinkTarget(path, target) || !ops.removeFile(path))
            return false;
        log_.push_back({EntryKind::Symlink, path, target, 0});
        return true;
    }
    if (!S_ISREG(st.st_mode))
        return false;
    char name[32];
    // Backups are numbered in order, so the first one is "/00000001" in the backup folder.
    std::snprintf(name, sizeof name, "/%08lu", ++backupCounter_);
    const std::string backup = backupFolder_ + name;
    // A hard link avoids copying the data; a copy is the fallback, for example across file
    // systems.
    if (!ops.linkFile(path, backup) && !ops.copyFile(path, backup))
        return false;
    if (!ops.removeFile(path)) {
        // Nothing is logged for this file, so its backup must not stay behind.
        ops.removeFile(backup);
        return false;
    }
    log_.push_back({EntryKind::File, path, backup, 0});
    return true;
}

bool TSDirRemoverCL::undoLog()
{
    // Every entry is tried even after a failure, so as much as possible comes back.
    bool all = true;
    std::vector<const LogEntry*> recreatedFolders;
    for (auto it = log_.rbegin(); it != log_.rend(); ++it) {
        if (!undoEntry(*it))
            all = false;
        else if (it->kind == EntryKind::Directory)
            recreatedFolders.push_back(&*it);
    }
    // Folder permissions last: a read-only folder must first take its files back.
    for (const LogEntry* entry : recreatedFolders)
        ::chmod(entry->path.c_str(), entry->mode);
    return all;
}

bool TSDirRemoverCL::undoEntry(const LogEntry& entry)
{
    FileOperations& ops = fileOperations();
    switch (entry.kind) {
    case EntryKind::Directory:
        // Mode 0700 lets the owner restore contents into a folder whose logged mode might not
        // allow it.
        return ops.makeDirectory(entry.path, 0700);
    case EntryKind::Symlink:
        return ops.makeSymlink(entry.backupPath, entry.path);
    case EntryKind::File:
        return ops.moveNoReplace(entry.backupPath, entry.path);
    }
    return false;
}

void TSDirRemoverCL::discardBackups()
{
    FileOperations& ops = fileOperations();
    // Only files have copies to delete; folders and links exist in the log alone.
    for (auto it = log_.rbegin(); it != log_.rend(); ++it) {
        if (it->kind == EntryKind::File)
            ops.removeFile(it->backupPath);
    }
    if (!backupFolder_.empty())
        ops.removeDirectory(backupFolder_);
    log_.clear();
    backupFolder_.clear();
    keptBackupFolder_.clear();
}
