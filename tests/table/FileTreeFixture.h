/*
 * Gives each test its own temporary folder, made by mkdtemp in the constructor and deleted
 * recursively in the destructor, with helpers that write and read files by paths relative to it.
 * snapshot walks any folder without following links and maps each entry's relative path to its
 * mode bits and its content or link target, so two trees can be compared with a single map
 * equality.
 */
#pragma once

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <sys/stat.h>

// A private scratch folder per test, removed afterwards, with helpers to
// build small trees and to take a snapshot of a tree for exact comparison.
class ScratchFolder {
public:
    ScratchFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "mirevo-test-XXXXXX").string();
        // mkdtemp replaces the trailing XXXXXX of the pattern in place and creates the folder; if
        // it fails, root_ stays empty.
        root_ = ::mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~ScratchFolder()
    {
        std::error_code ec;
        // The error_code overload keeps a removal failure from throwing out of the destructor.
        std::filesystem::remove_all(root_, ec);
    }
    // Copying is deleted because two copies would both remove the same folder.
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    std::string path(const std::string& relative = {}) const
    {
        // An empty relative path gives the root itself, so path() names the scratch folder.
        return relative.empty() ? root_ : root_ + "/" + relative;
    }

    void write(const std::string& relative, const std::string& bytes) const
    {
        // Missing parent folders are created first, so write("tree/sub/c.txt", ...) builds the
        // whole chain.
        std::filesystem::create_directories(std::filesystem::path(path(relative)).parent_path());
        // The stream is a temporary, so the bytes are flushed and the file is closed at the end of
        // this statement.
        std::ofstream(path(relative), std::ios::binary) << bytes;
    }

    std::string read(const std::string& relative) const { return readFile(path(relative)); }

    void mkdir(const std::string& relative) const { std::filesystem::create_directories(path(relative)); }

    static std::string readFile(const std::string& p)
    {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // Every entry below a folder: kind, permission bits, and bytes or link target.
    static std::map<std::string, std::string> snapshot(const std::string& folder)
    {
        namespace fs = std::filesystem;
        std::map<std::string, std::string> result;
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            const std::string p = entry.path().string();
            struct stat st {};
            ::lstat(p.c_str(), &st);
            // Only the low twelve mode bits are kept, and to_string prints them in decimal: a file
            // set to 0640 gives "416:".
            std::string description = std::to_string(st.st_mode & 07777) + ":";
            if (entry.is_symlink())
                description += "link->" + fs::read_symlink(entry.path()).string();
            else if (entry.is_directory())
                description += "dir";
            else if (!entry.is_regular_file())
                description += "special";
            else
                description += "file:" + readFile(p);
            // Keys drop the folder prefix, so with folder "/t/tree" the entry "/t/tree/sub/c.txt"
            // becomes "/sub/c.txt", and snapshots of one tree taken at different times compare
            // equal.
            result[p.substr(folder.size())] = description;
        }
        return result;
    }

private:
    std::string root_;
};
